/*
 * Checks StationLogic::create and the polling timers through StationFixture's temporary home and
 * fake UI. create fills the code tables, resets the toolbar and controls, and makes the working
 * folders and the TestVent flag file. Timer1 acts on a CIP given on the command line. Timer3 reads
 * the flag ('1' shows the window, '3' ends) or decides the role through expandir on its first
 * tick. Timer4 starts Timer3 once the window is visible, and destroy writes '2' to hand control
 * back.
 */
#include "StationFixture.h"

#include <QFileInfo>
#include <QTest>

// Creation of the main window, the code tables and the hand-off polling.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void codeTables();
    void substitutionListsInOrder();
    void initialWindowState();
    void workingFoldersExistingOrNot();
    void commandLineCip_data();
    void commandLineCip();
    void finUserEndsAtFirstTick();
    void flagThreeEndsAfterAnsweringZero();
    void flagOneShowsPrescriptionMode();
    void flagOneWaitsWhileSelling();
    void firstTickWithoutFlagDecidesRole_data();
    void firstTickWithoutFlagDecidesRole();
    void missingFlagFileKeepsPolling();
    void destructionHandsBack();
    void pollingWaitsForVisibleWindow();
};

void TestStartup::codeTables()
{
    StationFixture f;
    f.logic.create(QString());
    const StationState &s = f.state();
    // Spot checks of the tables create fills, including slots that stay empty, such as
    // OperationTitles[3][0] and ReasonCodes[4][0][0].
    QCOMPARE(s.ServiceErrorTexts[3], QStringLiteral("Servicio Web no disponible o sin conexión"));
    QCOMPARE(s.ServiceErrorTexts[4], QStringLiteral("Usuario o Clave vacios"));
    QCOMPARE(s.OperationTitles[3][0], QString());
    QCOMPARE(s.OperationTitles[4][1], QStringLiteral("fechas"));
    QCOMPARE(s.OperationTitles[6][1], QStringLiteral("fechas"));
    QCOMPARE(s.OperationTitles[5][1], QString());
    QCOMPARE(
        s.ResultCodes[7][1], QStringLiteral("Formato del parámetro XmlInput inválido (no cumple el esquema .xsd)"));
    QCOMPARE(s.ResultCodes[8][0], QStringLiteral("SESCAM_GLOBAL_001"));
    QCOMPARE(s.PatientRegimes[1][2], QStringLiteral("1"));
    QCOMPARE(s.ReasonCodes[1][4][1], QStringLiteral("Medicamento sustituído inexistente"));
    QCOMPARE(s.ReasonCodes[3][1][0], QStringLiteral("ANU_NOVALIDA_002"));
    QCOMPARE(s.ReasonCodes[4][0][0], QString());
}

void TestStartup::substitutionListsInOrder()
{
    StationFixture f;
    f.logic.create(QString());
    // Both substitution lists must keep the order they were filled in.
    QCOMPARE(f.state().List4[1].items(),
        (QStringList { QStringLiteral("STOCK sin existencias"), QStringLiteral("GENER Sustituido por Generico") }));
    QCOMPARE(f.state().List4[0].items(),
        (QStringList { QStringLiteral("SUSTITUCION_MOTIVO_001"), QStringLiteral("SUSTITUCION_MOTIVO_002") }));
}

void TestStartup::initialWindowState()
{
    StationFixture f;
    f.logic.create(QString());
    StationState &s = f.state();
    // Buttons 1 to 9 start disabled, which is why the dispatcher tests call enableAll first.
    for (int b = 1; b <= 9; ++b)
        QVERIFY2(!s.Toolbar1[b].enabled, qPrintable(QString::number(b)));
    QVERIFY(!s.Toolbar1[10].visible);
    for (int b = 22; b <= 26; ++b)
        QVERIFY(!s.Toolbar1[b].visible);
    QVERIFY(s.Toolbar1[4].separator && s.Toolbar1[8].separator);
    QCOMPARE(s.Toolbar1[16].toolTip, QStringLiteral("Cncargo"));
    QCOMPARE(s.Toolbar1[9].caption, QStringLiteral("F9-Médi"));
    // The idle prompt starts with a space, while a flag '1' tick sets it without one.
    QCOMPARE(s.control(Control::CIPX).text, QStringLiteral(" Teclee un CIP o lea la Tarjeta Sanitaria"));
    QVERIFY(!s.control(Control::EntDatos).visible);
    QVERIFY(!s.control(Control::opciones).visible);
    QVERIFY(!s.control(Control::stc).visible);
    QCOMPARE(s.SSTab1, 0);
    QVERIFY(QFileInfo::exists(f.home.path() + QStringLiteral("/TestVent")));
}

void TestStartup::workingFoldersExistingOrNot()
{
    StationFixture f;
    // An existing 'datos' folder makes create reuse that spelling instead of adding 'Datos'.
    f.home.write(QStringLiteral("datos/keep.txt"), "x");
    f.logic.create(QString());
    // The existing lower-case folder is used, not doubled.
    QVERIFY(QFileInfo(f.home.path() + QStringLiteral("/datos/tickets")).isDir());
    QVERIFY(!QFileInfo::exists(f.home.path() + QStringLiteral("/Datos")));
    // The folders under drives/c are created too, with no alert or message.
    QVERIFY(QFileInfo(f.home.path() + QStringLiteral("/drives/c/QualdoMini/Datos/Tickets")).isDir());
    QVERIFY(QFileInfo(f.home.path() + QStringLiteral("/drives/c/QualdoMini/Catalogo")).isDir());
    QVERIFY(f.ui.alerts.isEmpty() && f.ui.messages.isEmpty());
}

void TestStartup::commandLineCip_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("queries");
    // Only a 16-character argument is taken as a CIP. A 15 or 17-character argument, or an empty
    // one, leaves CurrentCip empty and nothing is queried.
    QTest::newRow("15 characters") << "ABCD12345678901" << false;
    QTest::newRow("16 characters") << "ABCD123456789012" << true;
    QTest::newRow("17 characters") << "ABCD1234567890123" << false;
    QTest::newRow("empty") << "" << false;
}

void TestStartup::commandLineCip()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, queries);
    StationFixture f;
    f.logic.create(commandLine);
    QCOMPARE(f.state().CurrentCip, queries ? commandLine : QString());
    // The query waits for the first Timer1 tick. That tick runs Option1 once, sets CommandLineArg
    // and shows the CIP in CIPX.
    f.logic.Timer1Tick();
    QCOMPARE(f.procedures.calls.count(QStringLiteral("Option1")), queries ? 1 : 0);
    if (queries) {
        QCOMPARE(f.state().CommandLineArg, QStringLiteral("QUALDO"));
        QCOMPARE(f.state().control(Control::CIPX).text, commandLine);
    }
    // A second tick doesn't query again.
    f.logic.Timer1Tick();
    QCOMPARE(f.procedures.calls.count(QStringLiteral("Option1")), queries ? 1 : 0);
}

void TestStartup::finUserEndsAtFirstTick()
{
    StationFixture f;
    // A saved configuration whose second value is FIN makes the first tick end before the
    // command-line query, clearing CommandLineArg.
    f.home.write(QStringLiteral("datos/ReConfigL"), "\"1\"\r\n\"FIN\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n0\r\n0\r\n");
    f.logic.create(QStringLiteral("ABCD123456789012"));
    f.logic.Timer1Tick();
    QVERIFY(f.ui.ended);
    QVERIFY(f.procedures.calls.isEmpty());
    QCOMPARE(f.state().CommandLineArg, QString());
}

void TestStartup::flagThreeEndsAfterAnsweringZero()
{
    StationFixture f;
    f.home.write(QStringLiteral("TestVent"), "3");
    f.logic.create(QString());
    // Flag '3' ends the program and answers the flag with '0'.
    f.logic.Timer3Tick();
    QVERIFY(f.ui.ended);
    QCOMPARE(f.home.read(QStringLiteral("TestVent")), QByteArray("0"));
    // Ending is not closing: the flag keeps "0", not "2".
    f.logic.destroy();
    QCOMPARE(f.home.read(QStringLiteral("TestVent")), QByteArray("0"));
    QCOMPARE(f.ui.expandirCount, 0);
}

void TestStartup::flagOneShowsPrescriptionMode()
{
    StationFixture f;
    f.home.write(QStringLiteral("TestVent"), "1");
    f.logic.create(QString());
    StationState &s = f.state();
    // State left over from a previous patient, for the flag '1' tick to clear.
    s.CurrentCip = QStringLiteral("previous patient");
    s.Grid1.setRows(4);
    s.Toolbar1[1].enabled = true;
    f.ui.mainWindowVisible = false;
    f.logic.Timer3Tick();
    // Flag '1' switches to mode 1 and shows the window. It resets the flag to '0', clears the
    // patient and resets the grid to its hidden header row. It also resets the buttons, stops
    // Timer3 and opens the product files.
    QCOMPARE(s.StationMode, 1);
    QVERIFY(f.ui.mainWindowVisible);
    QCOMPARE(f.home.read(QStringLiteral("TestVent")), QByteArray("0"));
    QCOMPARE(s.CurrentCip, QString());
    QCOMPARE(s.Grid1.rows(), 1);
    QVERIFY(!s.Grid1.visible());
    QVERIFY(!s.Toolbar1[1].enabled);
    QVERIFY(!s.Toolbar1[10].visible);
    QCOMPARE(s.control(Control::CIPX).text, QStringLiteral("Teclee un CIP o lea la Tarjeta Sanitaria"));
    QVERIFY(!f.logic.Timer3().isActive());
    QCOMPARE(f.procedures.calls, QStringList { QStringLiteral("OpenProductFiles") });

    // F10 hands control back: "2", no patient, polling again, window hidden.
    s.CurrentCip = QStringLiteral("ABCD123456789012");
    // Handing back writes '2' even with a CIP set, clears it, hides the window and resumes
    // polling.
    f.logic.keyDown(Qt::Key_F10, QString());
    QCOMPARE(f.home.read(QStringLiteral("TestVent")), QByteArray("2"));
    QCOMPARE(s.CurrentCip, QString());
    QVERIFY(!f.ui.mainWindowVisible);
    QVERIFY(f.logic.Timer3().isActive());
    QVERIFY(s.SaleMode.isEmpty());
}

void TestStartup::flagOneWaitsWhileSelling()
{
    StationFixture f;
    f.home.write(QStringLiteral("TestVent"), "1");
    f.logic.create(QString());
    // While selling, flag '1' is left for a later tick: the mode stays 0 and the file still holds
    // '1'.
    f.state().SaleMode = QStringLiteral("VENTA");
    f.logic.Timer3Tick();
    QCOMPARE(f.state().StationMode, 0);
    QCOMPARE(f.home.read(QStringLiteral("TestVent")), QByteArray("1"));
    QVERIFY(!f.state().control(Control::accion).visible);
}

void TestStartup::firstTickWithoutFlagDecidesRole_data()
{
    QTest::addColumn<int>("decidedMode");
    QTest::addColumn<bool>("selling");
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QString>("caption");
    // Decided modes 2 and 3 sell, mode 4 also loads the catalogue through ReCatalogo, and mode 8
    // doesn't sell. Each mode leaves its own caption.
    QTest::newRow("server") << 2 << true << false << " QUALDO mini   [funciones básicas de QualdoVisual]";
    QTest::newRow("workstation") << 3 << true << false << " QUALDO mini   [funciones básicas de QualdoVisual]";
    QTest::newRow("catalogue only") << 4 << true << true << " QUALDO mini";
    QTest::newRow("failed expansion") << 8 << false << false << "Receta electrónica SESCAM Castilla-La Mancha";
}

void TestStartup::firstTickWithoutFlagDecidesRole()
{
    QFETCH(int, decidedMode);
    QFETCH(bool, selling);
    QFETCH(bool, catalogue);
    QFETCH(QString, caption);
    StationFixture f;
    f.logic.create(QString());
    int modeWhileDeciding = -1;
    // The hook records the mode seen while deciding, then sets the decided one.
    f.ui.onExpandir = [&] {
        modeWhileDeciding = f.state().StationMode;
        f.state().StationMode = decidedMode;
    };
    f.logic.Timer3Tick();
    // Mode 9 is in place while expandir runs.
    QCOMPARE(modeWhileDeciding, 9);
    QCOMPARE(f.ui.expandirCount, 1);
    QCOMPARE(f.state().SaleMode, selling ? QStringLiteral("VENTA") : QString());
    QCOMPARE(f.procedures.calls.contains(QStringLiteral("Option20")), selling);
    QCOMPARE(f.procedures.calls.contains(QStringLiteral("ReCatalogo")), catalogue);
    QCOMPARE(f.state().caption, caption);
    // Counter sales show their own set of buttons, F10-Vent among the hidden.
    QVERIFY(!f.state().Toolbar1[10].visible);
    if (selling) {
        QVERIFY(!f.state().Toolbar1[1].visible);
        QVERIFY(f.state().Toolbar1[11].visible && f.state().Toolbar1[21].visible);
        QVERIFY(!f.state().Toolbar1[22].visible);
    }
    // The role is decided once, and leaving the sale for e-prescription
    // dispensing is not undone by the next tick.
    f.logic.Timer3Tick();
    QCOMPARE(f.ui.expandirCount, 1);
    f.state().SaleMode.clear();
    const qsizetype callsBefore = f.procedures.calls.size();
    f.logic.Timer3Tick();
    QVERIFY(f.state().SaleMode.isEmpty());
    QCOMPARE(f.procedures.calls.size(), callsBefore);
    // The F10 button shows only for decided modes up to 4.
    QCOMPARE(f.state().Toolbar1[10].visible, decidedMode <= 4);
}

void TestStartup::missingFlagFileKeepsPolling()
{
    StationFixture f;
    f.logic.create(QString());
    // Closing and removing the hand-off file leaves the tick with no flag to read.
    f.logic.handOff().close();
    QFile::remove(f.home.path() + QStringLiteral("/TestVent"));
    f.ui.onExpandir = [&] { f.state().StationMode = 8; };
    f.logic.Timer3Tick();
    QVERIFY(!f.ui.ended);
    // A missing flag neither ends the program nor stops the role from being decided.
    QCOMPARE(f.state().StationMode, 8);
}

void TestStartup::destructionHandsBack()
{
    StationFixture f;
    f.logic.create(QString());
    f.logic.destroy();
    // destroy with no earlier ending writes '2'.
    QCOMPARE(f.home.read(QStringLiteral("TestVent")), QByteArray("2"));
}

void TestStartup::pollingWaitsForVisibleWindow()
{
    StationFixture f;
    f.logic.create(QString());
    f.ui.mainWindowVisible = false;
    // Timer4 starts Timer3 only while the main window is visible, and otherwise waits for a later
    // tick.
    f.logic.Timer4Tick();
    QVERIFY(!f.logic.Timer3().isActive());
    f.ui.mainWindowVisible = true;
    f.logic.Timer4Tick();
    QVERIFY(f.logic.Timer3().isActive());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
