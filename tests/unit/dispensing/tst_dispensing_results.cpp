/*
 * Tests what the station does once the service answers a confirmation. Each test shows a pending
 * visit in a DispensingFixture, reads packs with scan or substitutes a generic through
 * substitute(), and confirms with confirm(), which sets the service's answer and presses F3. The
 * checks read grid cells (column 5 packs, column 7 billing document, column 9 the Rechazo mark),
 * the alerts, the Dispensado.txt hand-over file, the TestVent flag, and how the station moves on
 * for each StationMode.
 */
#include "core/BasicNumber.h"
#include "DispensingFixture.h"

#include <QDir>
#include <QTest>

namespace {

// Every confirmation in these tests is answered with this document, so it is the value expected in
// column 7 of each confirmed row.
const QString kDoc = QStringLiteral("FAC-2026/1");
// Code and description of the product that substitute() dispenses in place of a prescribed line;
// tests that need its description insert it into f.products first.
const QString kGeneric = QStringLiteral("698745");
const QString kGenericName = QStringLiteral("IBUPROFENO NORMON 600 MG EFG");

// Rows by description: 1 600001 (1), 2 712345 (1), 3 712345 (1),
// 4 654321 OMEPRAZOL (2), 5 698765 PARACETAMOL (3), 6 611223 SINTROM (1).
QList<PendingLine> visit()
{
    return { { QStringLiteral("654321"), QStringLiteral("OMEPRAZOL PENSA 20 MG 28 CAPSULAS"), 2 },
        { QStringLiteral("611223"), QStringLiteral("SINTROM 4 MG 20 COMPRIMIDOS"), 1 },
        { QStringLiteral("698765"), QStringLiteral("PARACETAMOL KERN 1 G 40 COMPRIMIDOS"), 3 },
        { QStringLiteral("712345"), QStringLiteral("IBUPROFENO CINFA 600 MG 40 COMPRIMIDOS"), 1 },
        { QStringLiteral("600001"), QStringLiteral("AMOXICILINA NORMON 500 MG 24 CAPSULAS"), 1 },
        { QStringLiteral("712345"), QStringLiteral("IBUPROFENO CINFA 600 MG 40 COMPRIMIDOS"), 1 } };
}

// Reads the generic packs times, selects the prescribed entry in List2[1], the last entry of
// List2[2] and index 1 of List4[1], then calls Command3Click. The loop does not stop at the first
// match, so when two entries start with the code, the later one is selected.
void substitute(DispensingFixture &f, const QString &prescribedCode, int packs)
{
    for (int i = 0; i < packs; ++i)
        f.scan(kGeneric);
    StationState &s = f.state();
    for (int i = 0; i < s.List2[1].count(); ++i) {
        if (s.List2[1].item(i).startsWith(prescribedCode))
            s.List2[1].setListIndex(i);
    }
    s.List2[2].setListIndex(s.List2[2].count() - 1);
    s.List4[1].setListIndex(1);
    f.procedures.Command3Click();
}

// Answers operation 3 with a confirmation under kDoc that carries the given refusals, queues a
// reply for the masInfo prompt and presses F3.
void confirm(DispensingFixture &f, const QList<RefusedLine> &refused)
{
    f.service.answers[3] = confirmationAnswer(refused, kDoc);
    f.ui.masInfoAnswers.enqueue({ kDoc, QString() });
    f.logic.keyDown(Qt::Key_F3, QString());
}

} // namespace

// What follows a confirmation: refused packs taken back line by line, the
// confirmed packs handed over to the sale, and the station moving on.
class TestDispensingResults : public QObject
{
    Q_OBJECT

private slots:
    void cleanConfirmationMovesOnByMode_data();
    void cleanConfirmationMovesOnByMode();
    void handOverRecordsAreByteExact();
    void refusals_data();
    void refusals();
    void packCountIsWrittenWithTwoDigits();
    void answerWithoutRegimeKeepsTheLayout();
    void handOverFailureIsTold();
};

void TestDispensingResults::cleanConfirmationMovesOnByMode_data()
{
    // The four StationMode values whose outcomes the switch below tells apart.
    QTest::addColumn<int>("mode");
    QTest::newRow("1 called by the management program") << 1;
    QTest::newRow("2 server") << 2;
    QTest::newRow("3 workstation") << 3;
    QTest::newRow("4 catalogue only") << 4;
}

void TestDispensingResults::cleanConfirmationMovesOnByMode()
{
    QFETCH(int, mode);
    DispensingFixture f;
    StationState &s = f.state();
    s.StationMode = mode;
    f.showPending(visit());
    // One pack each for omeprazol (row 4) and amoxicillin (row 1); rows 2 and 3 are left unread.
    f.scan(QStringLiteral("654321"));
    f.scan(QStringLiteral("600001"));
    confirm(f, {});

    QCOMPARE(s.control(Control::Incid).text, QStringLiteral("SIN INCIDENCIAS"));
    QCOMPARE(s.Grid2.rows(), 1);
    QVERIFY(f.ui.alerts.isEmpty());
    // Every line sent carries the document, and is handed over.
    QCOMPARE(f.cell(1, 7), kDoc);
    QCOMPARE(f.cell(4, 7), kDoc);
    // Row 2 had no pack read, so it is not sent and gets no document; the hand-over file therefore
    // holds two records.
    QCOMPARE(f.cell(2, 7), QString());
    QCOMPARE(f.handOverFile().count("\r\n"), 2);
    // No requery is scheduled and Timer2 stays off, unlike after refusals.
    QCOMPARE(s.RequeryAfterProcessing, 0);
    QVERIFY(!f.logic.Timer2().isActive());
    // The pharmacist is told, in a line of the window, that it went through.
    QCOMPARE(s.control(Control::Aviso).text, QStringLiteral("Dispensación confirmada: documento ") + kDoc);

    // TestVent is read before the switch; only mode 1 is expected to write it.
    const QByteArray flag = f.home.read(QStringLiteral("TestVent"));
    switch (mode) {
    // Mode 1 writes "2" to TestVent, clears the patient, hides the grid and the main window, and
    // starts Timer3.
    case 1:
        QCOMPARE(flag, QByteArray("2"));
        QCOMPARE(s.CurrentCip, QString());
        QCOMPARE(s.control(Control::CIPX).text, QStringLiteral("Teclee un Cip o lea la Tarjeta Sanitaria"));
        QVERIFY(!s.Grid1.visible());
        QVERIFY(s.control(Control::Label5_0).text.isEmpty());
        QVERIFY(s.control(Control::Label5_1).text.isEmpty());
        QVERIFY(f.logic.Timer3().isActive());
        QCOMPARE(s.SSTab1, 0);
        QCOMPARE(s.List2[1].count(), 0);
        QCOMPARE(s.Grid2.rows(), 1);
        QVERIFY(!f.ui.mainWindowVisible);
        break;
    case 2:
    // Modes 2 and 3 move on to the sale through Option20 with the window kept open.
    case 3:
        QCOMPARE(s.SaleMode, QStringLiteral("VENTA"));
        QVERIFY(f.procedures.calls.contains(QStringLiteral("Option20")));
        QVERIFY(f.ui.mainWindowVisible);
        break;
    // Mode 4 keeps the patient on screen and starts no sale.
    default:
        QCOMPARE(s.SaleMode, QString());
        QVERIFY(!f.procedures.calls.contains(QStringLiteral("Option20")));
        QCOMPARE(s.CurrentCip, QStringLiteral("GAMA550318512345"));
        QVERIFY(f.ui.mainWindowVisible);
        break;
    }
    QVERIFY(flag == "2" || mode != 1);
}

void TestDispensingResults::handOverRecordsAreByteExact()
{
    DispensingFixture f;
    // Mode 4 keeps the station from moving on to a sale after confirming.
    f.state().StationMode = 4;
    f.products.insert(kGeneric, kGenericName);
    // The visit arrives as the service's operation 1 answer, with regime REG_PACIENTE_2, not
    // through showPending.
    f.service.answers[1] = pendingAnswer(visit(), QStringLiteral("REG_PACIENTE_2"));
    // The patient's card: CIP and name.
    f.type(QStringLiteral("%B0000000GAMA550318512345^") + QStringLiteral("MUÑOZ GARCÍA, ANA").leftJustified(30)
        + QStringLiteral("^").leftJustified(59, u'0'));
    // The card track is a %B field with the CIP, a name padded to 30 characters and a tail padded
    // with zeros; the name must come back trimmed.
    f.enter();
    QCOMPARE(f.state().PatientName.trimmed(), QStringLiteral("MUÑOZ GARCÍA, ANA"));

    // Two omeprazol packs, three paracetamol packs and one generic in place of the prescribed
    // 611223 line.
    f.scan(QStringLiteral("654321"));
    f.scan(QStringLiteral("654321"));
    for (int i = 0; i < 3; ++i)
        f.scan(QStringLiteral("698765"));
    substitute(f, QStringLiteral("611223"), 1);
    // Confirmed earlier in the visit under another document: not sent, not written again.
    f.grid1().setText(2, 5, QStringLiteral("1"));
    f.grid1().setText(2, 7, QStringLiteral("F-0099"));
    // One of the three paracetamol packs is refused, so its record carries two.
    RefusedLine paracetamol { QStringLiteral("698765"), QStringLiteral("PARACETAMOL KERN 1 G 40 COMPRIMIDOS"), 1 };
    confirm(f, { paracetamol });

    // The whole file must match the stored sample byte for byte.
    QCOMPARE(f.handOverFile(), readTestData(QStringLiteral("handover-mixed.txt")));
    QCOMPARE(f.cell(2, 7), QStringLiteral("F-0099"));
    // The hand-over file must not be readable by group or other.
    QCOMPARE(QFile::permissions(f.logic.paths().program(QStringLiteral("\\datos\\Dispensado.txt")))
            & (QFile::ReadGroup | QFile::ReadOther),
        QFileDevice::Permissions());
    // A later confirmation appends; nothing is lost.
    f.grid1().setText(1, 5, QStringLiteral("1"));
    f.state().BillingDocument = QStringLiteral("FAC-2026/2");
    // handOverRecords builds the records for the given document; with row 1 now counting one pack,
    // it yields a single CRLF-ended record.
    const QByteArray more = f.dispensing.results().handOverRecords(QStringLiteral("FAC-2026/2"));
    QCOMPARE(more.count("\r\n"), 1);
}

void TestDispensingResults::refusals_data()
{
    // Each row gives the codes read, the generic packs substituted for omeprazol, the code and
    // packs refused, column 5 of rows 1 to 6 afterwards, each line alert's title, the packs to
    // take back, and whether the refused code is offered again in List2[1].
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<int>("substitutedPacks");
    QTest::addColumn<QString>("refusedCode");
    QTest::addColumn<int>("refusedPacks");
    QTest::addColumn<QStringList>("packsAfter");
    QTest::addColumn<QStringList>("alertTitles");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("backToPrescription");

    const QString para = QStringLiteral("698765\nPARACETAMOL KERN 1 G 40 COMPRIMIDOS");
    const QString ibu = QStringLiteral("712345\nIBUPROFENO CINFA 600 MG 40 COMPRIMIDOS");
    // One of three paracetamol packs refused: row 5 keeps 2, the line stays, and the code is not
    // offered again.
    QTest::newRow("1 of 3 packs") << QStringList { QStringLiteral("698765"), QStringLiteral("698765"),
        QStringLiteral("698765") } << 0
                                  << QStringLiteral("698765") << 1
                                  << QStringList { QString(), QString(), QString(), QString(), QStringLiteral("2"),
                                         QString() }
                                  << QStringList { para } << 1 << false;
    // The only amoxicillin pack refused: row 1 drops to 0 and the code goes back to the
    // prescription list.
    QTest::newRow("a line refused in full")
        << QStringList { QStringLiteral("600001"), QStringLiteral("698765") } << 0 << QStringLiteral("600001") << 1
        << QStringList { QStringLiteral("0"), QString(), QString(), QString(), QStringLiteral("1"), QString() }
        << QStringList { QStringLiteral("600001\nAMOXICILINA NORMON 500 MG 24 CAPSULAS") } << 1 << true;
    // One pack refused on each of the two 712345 rows; each line gets its own alert, and they add
    // up to 2.
    QTest::newRow("two lines of one code")
        << QStringList { QStringLiteral("712345"), QStringLiteral("712345") } << 0 << QStringLiteral("712345") << 2
        << QStringList { QString(), QStringLiteral("0"), QStringLiteral("0"), QString(), QString(), QString() }
        << QStringList { ibu, ibu } << 2 << true;
    // Both generic packs given for omeprazol are refused: row 4 goes to 0 and the alert names the
    // generic dispensed.
    QTest::newRow("a substitute") << QStringList() << 2 << QStringLiteral("654321") << 2
                                  << QStringList { QString(), QString(), QString(), QStringLiteral("0"), QString(),
                                         QString() }
                                  << QStringList { kGeneric + u'\n' + kGenericName } << 2 << true;
    // A refusal for a code on no row changes nothing; only the summary alert appears, with 0 packs
    // to take back.
    QTest::newRow("a code on no line") << QStringList { QStringLiteral("698765") } << 0 << QStringLiteral("999999") << 1
                                       << QStringList { QString(), QString(), QString(), QString(), QStringLiteral("1"),
                                              QString() }
                                       << QStringList() << 0 << false;
}

void TestDispensingResults::refusals()
{
    QFETCH(QStringList, scans);
    QFETCH(int, substitutedPacks);
    QFETCH(QString, refusedCode);
    QFETCH(int, refusedPacks);
    QFETCH(QStringList, packsAfter);
    QFETCH(QStringList, alertTitles);
    QFETCH(int, total);
    QFETCH(bool, backToPrescription);
    DispensingFixture f;
    f.products.insert(kGeneric, kGenericName);
    f.showPending(visit());
    for (const QString &code : scans)
        f.scan(code);
    if (substitutedPacks > 0)
        substitute(f, QStringLiteral("654321"), substitutedPacks);
    // Finds the first row, skipping header row 0, whose column 0 holds the refused code; 0 means
    // none.
    const int row = [&] {
        for (int r = 1; r < f.grid1().rows(); ++r) {
            if (f.cell(r, 0) == refusedCode)
                return r;
        }
        return 0;
    }();
    // Without a row, the refusal carries the description DESCONOCIDO.
    RefusedLine refused { refusedCode, row ? f.cell(row, 1) : QStringLiteral("DESCONOCIDO"), refusedPacks };
    // For a substitution, the refusal names the prescribed code together with the generic actually
    // dispensed.
    if (substitutedPacks > 0) {
        refused.dispensedCn = kGeneric;
        refused.dispensedDescription = kGenericName;
    }
    confirm(f, { refused });

    StationState &s = f.state();
    for (int r = 1; r <= 6; ++r) {
        QCOMPARE(f.cell(r, 5), packsAfter.at(r - 1));
        // On a row marked Rechazo the document stays only while packs remain, so a line refused in
        // full loses it.
        if (f.cell(r, 9) == u"Rechazo")
            QCOMPARE(f.cell(r, 7), basicVal(f.cell(r, 5)) > 0 ? kDoc : QString());
    }
    // The Rechazo mark appears exactly when a line alert is expected.
    if (row)
        QCOMPARE(f.cell(row, 9) == u"Rechazo", !alertTitles.isEmpty());

    // One alert per line that gives packs back, then the summary.
    QCOMPARE(f.ui.alerts.size(), alertTitles.size() + 1);
    for (int i = 0; i < alertTitles.size(); ++i) {
        const FakeUi::Alert a = f.ui.alerts.at(i);
        QCOMPARE(a.alerta, QStringLiteral("Dispensaciones Rechazada"));
        QCOMPARE(a.titulo, alertTitles.at(i));
        QCOMPARE(a.sustituye, refused.reasonText + u'\n' + refused.reasonCode);
    }
    // Each pack to take back is told once: the line alerts add up to the summary.
    int told = 0;
    for (int i = 0; i < alertTitles.size(); ++i) {
        const QString mensaje = f.ui.alerts.at(i).mensaje;
        // mid(7) drops the seven characters of "Retire " and basicVal turns the rest into the pack
        // count.
        QVERIFY(mensaje.startsWith(QStringLiteral("Retire ")) && mensaje.endsWith(QStringLiteral(" unidades")));
        told += int(basicVal(mensaje.mid(7)));
    }
    QCOMPARE(told, total);
    // A single pack still gets the plural "unidades".
    if (refusedPacks == 1 && !alertTitles.isEmpty())
        QCOMPARE(f.ui.alerts.first().mensaje, QStringLiteral("Retire 1 unidades"));
    const FakeUi::Alert summary = f.ui.alerts.last();
    QCOMPARE(summary.alerta, QStringLiteral("Dispensaciones Rechazadas"));
    QCOMPARE(summary.titulo, QStringLiteral("Compruebe que ha retirado %1 unidades").arg(total));
    QCOMPARE(summary.sustituye, QStringLiteral("Aparecen en la lista inferior"));
    QCOMPARE(summary.mensaje, QString());

    // After refusals the station shows tab 2, with the refusal reason in column 13 of Grid2's
    // first row.
    QCOMPARE(s.control(Control::Incid).text, QStringLiteral("DISPENSACIONES RECHAZADAS"));
    QCOMPARE(s.SSTab1, 2);
    QCOMPARE(s.Grid2.text(1, 13), refused.reasonText);
    QCOMPARE(s.List2[1].items().filter(refusedCode).isEmpty(), !backToPrescription);
    // The pending dispensations are asked again; the station does not move on.
    QVERIFY(f.logic.Timer2().isActive());
    // TestVent stays unwritten and the window stays visible.
    QCOMPARE(f.home.read(QStringLiteral("TestVent")), QByteArray());
    QVERIFY(f.ui.mainWindowVisible);
}

void TestDispensingResults::packCountIsWrittenWithTwoDigits()
{
    DispensingFixture f;
    f.showPending({ { QStringLiteral("654321"), QStringLiteral("OMEPRAZOL"), 7 } });
    for (int i = 0; i < 7; ++i)
        f.scan(QStringLiteral("654321"));
    confirm(f, {});
    // Seven packs must end the record as 07.
    QVERIFY(f.handOverFile().endsWith("07\r\n"));
}

void TestDispensingResults::answerWithoutRegimeKeepsTheLayout()
{
    DispensingFixture f;
    // Shown first with a regime and then without one, so the record is built from an answer that
    // has no regime.
    f.showPending({ { QStringLiteral("654321"), QStringLiteral("OMEPRAZOL") } }, QStringLiteral("REG_PACIENTE_1"));
    f.showPending({ { QStringLiteral("654321"), QStringLiteral("OMEPRAZOL") } }, QString());
    f.scan(QStringLiteral("654321"));
    confirm(f, {});
    const QByteArray file = f.handOverFile();
    // One record of 173 characters plus CRLF; the 14 bytes at offset 111 stay blank, so the
    // national code still starts at offset 125.
    QCOMPARE(file.size(), 175);
    QCOMPARE(file.mid(111, 14), QByteArray(14, ' '));
    QCOMPARE(file.mid(125, 6), QByteArray("654321"));
}

void TestDispensingResults::handOverFailureIsTold()
{
    DispensingFixture f;
    f.state().StationMode = 4;
    // A directory made at the hand-over file's path makes that file impossible to write.
    QVERIFY(QDir().mkpath(f.logic.paths().program(QStringLiteral("\\datos\\Dispensado.txt"))));
    f.showPending({ { QStringLiteral("654321"), QStringLiteral("OMEPRAZOL") } });
    f.scan(QStringLiteral("654321"));
    confirm(f, {});
    // A single alert says the confirmed packs did not reach the sale and names the document, while
    // column 7 still holds it.
    QCOMPARE(f.ui.alerts.size(), 1);
    QCOMPARE(f.ui.lastAlert().titulo, QStringLiteral("No se han podido pasar los medicamentos confirmados a ventas"));
    QVERIFY(f.ui.lastAlert().mensaje.contains(kDoc));
    QCOMPARE(f.cell(1, 7), kDoc);
}

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestDispensingResults)
#include "tst_dispensing_results.moc"
