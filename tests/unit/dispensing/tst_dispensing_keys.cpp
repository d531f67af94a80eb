/*
 * Drives DispensingFixture by keystrokes to check how the key handler sorts an entry: characters
 * are collected, a CIP or a card track of a known length queries the service as operation 1, other
 * entries stay in the buffer, and codes or barcodes are matched against the rows of the pending
 * view. Scanned packs fill column 5 of Grid1 up to the prescribed count and then raise an alert,
 * while packs with no prescribed line wait in List2[2] with their count. Several expectations rely
 * on rows being sorted by description and on the fixture's fixed date of 15 March 2026.
 */
#include "dispensing/PatientIdentifier.h"
#include "DispensingFixture.h"

#include <QTest>

namespace {

// Compared padded with spaces to 40 characters in column 4.
const QString kOmeprazol = QStringLiteral("OMEPRAZOL PENSA 20 MG 28 CAPSULAS");

// Two lines: 654321 with two packs and 611223 with one; sorted by description, OMEPRAZOL is row 1
// and SINTROM row 2.
QList<PendingLine> visit()
{
    return { { QStringLiteral("654321"), kOmeprazol, 2 },
        { QStringLiteral("611223"), QStringLiteral("SINTROM 4 MG 20 COMPRIMIDOS"), 1 } };
}

// A health-card track: 9 characters, the CIP, a separator, the name in 30,
// then filler up to the length asked.
QString track(const QString &cip, const QString &name, int length)
{
    // The fixed prefix is 9 characters, so the track up to the second "^" is 9 + 16 + 1 + 30 + 1 =
    // 57 characters for a 16-character CIP; leftJustified with truncation then pads with "0" or
    // cuts to exactly the length asked, so length 115 adds 58 zeros.
    QString t = QStringLiteral("%B0000000") + cip + u'^' + name.leftJustified(30) + u'^';
    return t.leftJustified(length, u'0', true);
}

} // namespace

// The key handler: collecting the entry, recognising CIPs, card tracks and
// packs, and matching packs against the pending view.
class TestDispensingKeys : public QObject
{
    Q_OBJECT

private slots:
    void collectingKeys();
    void patientHeader_data();
    void patientHeader();
    void typedCipQueriesThePatient();
    void cipInSaleModeIsDropped();
    void cardTrack_data();
    void cardTrack();
    void otherEntriesAreKept_data();
    void otherEntriesAreKept();
    void packRefusedOutsideThePendingView();
    void saleFaceTakesTheCode_data();
    void saleFaceTakesTheCode();
    void saleKeysAreNotCollected();

    void twoScansFillATwoPackLine();
    void twoLinesOfOneCode();
    void barcodeCountsLikeTheCode();
    void prescribedCountOutOfRangeTakesNoPack();
    void unprescribedPacksWait_data();
    void unprescribedPacksWait();
    void unknownCodeKeepsTheWaitingPacks();
    void nameSearchChoosesTheCode();
    void scanClearsTheSubstitutionChoice();
    void rowIsSetBackAfterEveryKey();
};

// Typing shows the entry in Label2 and EntDatos; Backspace drops one character and Escape clears
// and hides them.
void TestDispensingKeys::collectingKeys()
{
    DispensingFixture f;
    StationState &s = f.state();
    f.type(QStringLiteral("12"));
    QCOMPARE(s.EntryBuffer, QStringLiteral("12"));
    QCOMPARE(s.control(Control::Label2).text, QStringLiteral("12"));
    QVERIFY(s.control(Control::EntDatos).visible);
    f.backspace();
    QCOMPARE(s.control(Control::Label2).text, QStringLiteral("1"));
    f.escape();
    QCOMPARE(s.EntryBuffer, QString());
    QVERIFY(!s.control(Control::EntDatos).visible);

    // "[" calls for attention and is collected like any character.
    f.type(QStringLiteral("4["));
    // "[" also asks the UI for the message "LLAMADA" while staying in the buffer.
    QCOMPARE(f.ui.messages, QStringList { QStringLiteral("LLAMADA") });
    QCOMPARE(s.EntryBuffer, QStringLiteral("4["));
    // A key without a character (Shift) changes nothing; "!" empties.
    f.logic.keyDown(Qt::Key_Shift, QString());
    QCOMPARE(s.EntryBuffer, QStringLiteral("4["));
    f.type(QStringLiteral("!"));
    QCOMPARE(s.EntryBuffer, QString());
    QVERIFY(!s.control(Control::EntDatos).visible);
    // None of these keys reached the service.
    QVERIFY(f.service.requests.isEmpty());
}

// The expected headers pair day 45 and day 52 with "Mujer" and day 39 with "Hombre". BEBE260115 on
// 15/03/2026 expects 100 years, so year 26 is not read as 2026, while PELO000152 expects 26 years.
// PELO800612 expects 45, not 46, because June has not yet come in March.
void TestDispensingKeys::patientHeader_data()
{
    QTest::addColumn<QString>("cip");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("header");
    QTest::newRow("woman, day 45") << QStringLiteral("GAMA550345123456") << QStringLiteral("15/03/2026")
                                   << QStringLiteral("GAMA550345123456  ANA  Mujer de 71 años");
    QTest::newRow("man, day 39") << QStringLiteral("GAMA550339123456") << QStringLiteral("15/03/2026")
                                 << QStringLiteral("GAMA550339123456  ANA  Hombre de 71 años");
    QTest::newRow("born this year") << QStringLiteral("BEBE260115123456") << QStringLiteral("15/03/2026")
                                    << QStringLiteral("BEBE260115123456  ANA  Hombre de 100 años");
    QTest::newRow("birthday month still to come") << QStringLiteral("PELO800612123456") << QStringLiteral("15/03/2026")
                                                  << QStringLiteral("PELO800612123456  ANA  Hombre de 45 años");
    QTest::newRow("born in 2000") << QStringLiteral("PELO000152123456") << QStringLiteral("31/01/2026")
                                  << QStringLiteral("PELO000152123456  ANA  Mujer de 26 años");
}

void TestDispensingKeys::patientHeader()
{
    QFETCH(QString, cip);
    QFETCH(QString, today);
    QFETCH(QString, header);
    QVERIFY(PatientIdentifier::isCip(cip));
    QCOMPARE(PatientIdentifier::header(cip, QStringLiteral("ANA"), today), header);
}

void TestDispensingKeys::typedCipQueriesThePatient()
{
    DispensingFixture f;
    StationState &s = f.state();
    // A name read from an earlier card does not follow a typed CIP.
    s.PatientName = QStringLiteral("OTRO PACIENTE");
    f.service.answers[1] = pendingAnswer(visit());
    f.type(QStringLiteral("GAMA550345123456"));
    QVERIFY(s.control(Control::EntDatos).visible);
    // Set to a tab other than 0 so the reset to 0 after the query shows.
    s.SSTab1 = 2;
    f.enter();
    QCOMPARE(s.CurrentCip, QStringLiteral("GAMA550345123456"));
    QCOMPARE(s.PatientName, QString());
    QCOMPARE(f.service.lastRequest(1),
        QStringLiteral("<WS_RECAS_ConsultaDispensacionesPendientes><RECAS_CodigoFarmacia>16000123"
                       "</RECAS_CodigoFarmacia><RECAS_CIPPaciente>GAMA550345123456</RECAS_CIPPaciente>"
                       "</WS_RECAS_ConsultaDispensacionesPendientes>"));
    // Upper case, four spaces after the CIP and no name, since a typed CIP carries none.
    QCOMPARE(s.control(Control::CIPX).text, QStringLiteral("GAMA550345123456    MUJER DE 71 AÑOS"));
    QCOMPARE(s.EntryBuffer, QString());
    QVERIFY(!s.control(Control::EntDatos).visible);
    QCOMPARE(s.SSTab1, 0);
    // Row 0 plus the two lines of visit(), which take rows 1 and 2.
    QCOMPARE(s.Grid1.rows(), 3);
}

// In sale mode "VENTA" a CIP neither queries the service nor stays in the buffer.
void TestDispensingKeys::cipInSaleModeIsDropped()
{
    DispensingFixture f;
    f.state().SaleMode = QStringLiteral("VENTA");
    f.scan(QStringLiteral("GAMA550345123456"));
    QVERIFY(f.service.requests.isEmpty());
    QCOMPARE(f.state().CurrentCip, QString());
    QCOMPARE(f.state().EntryBuffer, QString());
    QVERIFY(!f.state().control(Control::EntDatos).visible);
}

// Lengths 115 and 116 end with Enter; the 117-character track ends with "_" typed as the 118th
// character. The name always comes back padded to 30.
void TestDispensingKeys::cardTrack_data()
{
    QTest::addColumn<QString>("track");
    QTest::addColumn<QString>("swap");
    QTest::addColumn<QString>("cip");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("underscore");
    const QString cip = QStringLiteral("GAMA550318512345");
    const QString name = QStringLiteral("MARTINEZ GARCIA, ANA");
    QTest::newRow("115") << track(cip, name, 115) << QStringLiteral("0") << cip << name.leftJustified(30) << false;
    QTest::newRow("118, ended by _") << track(cip, name, 117) << QStringLiteral("0") << cip << name.leftJustified(30)
                                     << true;
    // A reader that swaps Y and Z: "ZY" in the track is "YZ" on the card.
    QTest::newRow("letters swapped") << track(QStringLiteral("ZYma550318512345"), QStringLiteral("yaÑez zoyo"), 116)
                                     << QStringLiteral("1") << QStringLiteral("YZMA550318512345")
                                     << QStringLiteral("ZAÑEY YOZO").leftJustified(30) << false;
    QTest::newRow("not swapped without the setting")
        << track(QStringLiteral("ZYMA550318512345"), name, 116) << QStringLiteral("0")
        << QStringLiteral("ZYMA550318512345") << name.leftJustified(30) << false;
}

void TestDispensingKeys::cardTrack()
{
    QFETCH(QString, track);
    QFETCH(QString, swap);
    QFETCH(QString, cip);
    QFETCH(QString, name);
    QFETCH(bool, underscore);
    DispensingFixture f;
    f.state().SwapYZ = swap;
    f.service.answers[1] = pendingAnswer(visit());
    // "_" ends the entry in place of Enter for the row that asks for it.
    f.type(track);
    if (underscore)
        f.type(QStringLiteral("_"));
    else
        f.enter();
    QCOMPARE(f.state().CurrentCip, cip);
    QCOMPARE(f.state().PatientName, name);
    // Exactly one pending query per track.
    QCOMPARE(f.service.count(1), 1);
    QVERIFY(f.state().control(Control::CIPX).text.contains(name.toUpper()));
    QCOMPARE(f.state().EntryBuffer, QString());
}

// Entries the handler does not recognise, with the buffer text and patient name expected
// afterwards and whether a name search ran.
void TestDispensingKeys::otherEntriesAreKept_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("searched");
    QTest::newRow("7 digits") << QStringLiteral("1234567") << QStringLiteral("1234567") << QStringLiteral("ANA")
                              << false;
    QTest::newRow("14 digits") << QStringLiteral("12345678901234") << QStringLiteral("12345678901234")
                               << QStringLiteral("ANA") << false;
    QTest::newRow("two letters") << QStringLiteral("ab") << QStringLiteral("ab") << QStringLiteral("ANA") << false;
    // A track of no known length forgets the card's name but reads nothing.
    QTest::newRow("track of 100") << track(QStringLiteral("GAMA550318512345"), QStringLiteral("X"), 100)
                                  << track(QStringLiteral("GAMA550318512345"), QStringLiteral("X"), 100) << QString()
                                  << false;
    // Worth 0: looked up as a name first, and nothing chosen.
    QTest::newRow("code 000000") << QStringLiteral("000000") << QString() << QStringLiteral("ANA") << true;
}

void TestDispensingKeys::otherEntriesAreKept()
{
    QFETCH(QString, entry);
    QFETCH(QString, kept);
    QFETCH(QString, name);
    QFETCH(bool, searched);
    DispensingFixture f;
    f.showPending(visit());
    f.state().PatientName = QStringLiteral("ANA");
    f.scan(entry);
    QCOMPARE(f.state().EntryBuffer, kept);
    QCOMPARE(f.state().control(Control::EntDatos).visible, !kept.isEmpty());
    QCOMPARE(f.state().PatientName, name);
    QVERIFY(f.ui.alerts.isEmpty());
    // Only the query made by showPending; none of these entries reached the service.
    QCOMPARE(f.service.count(1), 1);
    QCOMPARE(f.procedures.nameSearches.isEmpty(), !searched);
    // No pack went onto the first line.
    QCOMPARE(f.cell(1, 5), QString());
}

// Without a pending view a six-digit code only raises the alert and is dropped from the buffer.
void TestDispensingKeys::packRefusedOutsideThePendingView()
{
    DispensingFixture f;
    f.scan(QStringLiteral("654321"));
    QCOMPARE(f.ui.alerts.size(), 1);
    const FakeUi::Alert a = f.ui.alerts.first();
    QCOMPARE(a.alerta, QStringLiteral("No Admite Medicamentos"));
    QCOMPARE(a.titulo, QStringLiteral("Sólo puede pasar medicamentos si está viendo las dispensaciones pendientes"));
    QCOMPARE(a.sustituye, QStringLiteral("Pulse F1\nDispensaciones Pendientes"));
    QCOMPARE(a.mensaje, QString());
    QCOMPARE(f.state().EntryBuffer, QString());
    QVERIFY(f.procedures.sold.isEmpty());
}

void TestDispensingKeys::saleFaceTakesTheCode_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("taken");
    QTest::newRow("code") << QStringLiteral("712345") << true;
    QTest::newRow("barcode") << QStringLiteral("8470007123453") << true;
    // Same code as the first row, but this time the sale refuses it.
    QTest::newRow("unknown to the sale") << QStringLiteral("712345") << false;
}

void TestDispensingKeys::saleFaceTakesTheCode()
{
    QFETCH(QString, entry);
    QFETCH(bool, taken);
    DispensingFixture f;
    f.state().SaleMode = QStringLiteral("VENTA");
    f.state().control(Control::Frame5).visible = false;
    f.procedures.saleTakes = taken;
    f.scan(entry);
    // Every row expects the sale to receive "712345", so the barcode row reaches it reduced to
    // that code.
    QCOMPARE(f.procedures.sold, QStringList { QStringLiteral("712345") });
    if (taken) {
        QVERIFY(f.ui.alerts.isEmpty());
    } else {
        QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("No está en su BD"));
        QCOMPARE(f.state().EntryBuffer, QString());
    }
}

// Sale keys go to the sale only while it has lines: Grid1 needs rows and a current row that
// matches RememberedRow.
void TestDispensingKeys::saleKeysAreNotCollected()
{
    DispensingFixture f;
    StationState &s = f.state();
    s.SaleMode = QStringLiteral("VENTA");
    // Without sale lines the keys are plain characters.
    f.type(QStringLiteral("+"));
    f.escape();
    QVERIFY(f.procedures.saleKeys.isEmpty());
    s.Grid1.setRows(3);
    s.Grid1.setRow(1);
    s.RememberedRow = 1;
    f.type(QStringLiteral("+-"));
    f.escape();
    // Plus, Minus and Escape reach saleKey in order and nothing stays in the buffer.
    QCOMPARE(f.procedures.saleKeys, (QList<int> { Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Escape }));
    QCOMPARE(s.EntryBuffer, QString());
}

// Two packs are prescribed: the first and second scans set column 5 to 1 and then 2, and the third
// raises "Demasiados envases" with "Retire 1 envase" and leaves the count at 2.
void TestDispensingKeys::twoScansFillATwoPackLine()
{
    DispensingFixture f;
    f.showPending(visit());
    StationState &s = f.state();
    // Rows by description: OMEPRAZOL (1), SINTROM (2).
    QVERIFY(!s.Toolbar1[3].enabled);
    f.scan(QStringLiteral("654321"));
    QCOMPARE(f.cell(1, 5), QStringLiteral("1"));
    QCOMPARE(f.cell(1, 3), QStringLiteral("654321"));
    QCOMPARE(f.cell(1, 4), kOmeprazol.leftJustified(40));
    // The first placed pack enables toolbar button 3 and moves SSTab1 to 1.
    QVERIFY(s.Toolbar1[3].enabled);
    QCOMPARE(s.SSTab1, 1);
    // The line still lacks a pack: it stays in "Prescripción".
    QCOMPARE(s.List2[1].count(), 2);
    f.scan(QStringLiteral("654321"));
    QCOMPARE(f.cell(1, 5), QStringLiteral("2"));
    // The full line leaves List2[1], which now holds only SINTROM.
    QCOMPARE(s.List2[1].items(), QStringList { QStringLiteral("611223 SINTROM 4 MG 20 COMPRIMIDOS") });
    QVERIFY(f.ui.alerts.isEmpty());

    f.scan(QStringLiteral("654321"));
    QCOMPARE(f.ui.alerts.size(), 1);
    const FakeUi::Alert a = f.ui.alerts.first();
    QCOMPARE(a.alerta, QStringLiteral("Demasiados envases"));
    QCOMPARE(a.titulo, QStringLiteral("654321\n") + kOmeprazol + u'\n');
    QCOMPARE(a.sustituye, QStringLiteral("Se han recetado 2\nHa preparado demasiados envases, "));
    QCOMPARE(a.mensaje, QStringLiteral("Retire 1 envase de este medicamento"));
    QCOMPARE(f.cell(1, 5), QStringLiteral("2"));
    QCOMPARE(s.EntryBuffer, QString());
    // The pack beyond the prescription does not wait in List2[2].
    QVERIFY(s.List2[2].items().isEmpty());
}

// Uses the stored answer in pending-order.xml, where rows 2 and 3 prescribe 712345 once each.
void TestDispensingKeys::twoLinesOfOneCode()
{
    DispensingFixture f;
    f.showPending(QString::fromUtf8(readTestData(QStringLiteral("pending-order.xml"))));
    StationState &s = f.state();
    // Rows 2 and 3 both prescribe 712345, one pack each.
    f.scan(QStringLiteral("712345"));
    QCOMPARE(f.cell(2, 5), QStringLiteral("1"));
    QCOMPARE(f.cell(3, 5), QString());
    QCOMPARE(s.List2[1].items().filter(QStringLiteral("712345")).size(), 1);
    f.scan(QStringLiteral("712345"));
    QCOMPARE(f.cell(3, 5), QStringLiteral("1"));
    QCOMPARE(s.List2[1].items().filter(QStringLiteral("712345")).size(), 0);
    f.scan(QStringLiteral("712345"));
    // The alert counts both lines together: 1 + 1 gives "Se han recetado 2".
    QCOMPARE(f.ui.lastAlert().sustituye, QStringLiteral("Se han recetado 2\nHa preparado demasiados envases, "));
    QCOMPARE(f.ui.lastAlert().titulo, QStringLiteral("712345\nIBUPROFENO CINFA 600 MG 40 COMPRIMIDOS\n"));
}

// Barcode and code count toward the same line: barcode, then code, reach 2, and a third pack by
// barcode raises the alert.
void TestDispensingKeys::barcodeCountsLikeTheCode()
{
    DispensingFixture f;
    f.showPending(visit());
    f.scan(QStringLiteral("8470006543214"));
    QCOMPARE(f.cell(1, 5), QStringLiteral("1"));
    QCOMPARE(f.cell(1, 3), QStringLiteral("654321"));
    f.scan(QStringLiteral("654321"));
    QCOMPARE(f.cell(1, 5), QStringLiteral("2"));
    f.scan(QStringLiteral("8470006543214"));
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Demasiados envases"));
}

// 99999999999 has eleven digits and is larger than a 32-bit int can hold; the scan must place no
// pack and report the count as sent.
void TestDispensingKeys::prescribedCountOutOfRangeTakesNoPack()
{
    DispensingFixture f;
    QString answer = pendingAnswer({ { QStringLiteral("654321"), QStringLiteral("OMEPRAZOL PENSA 20 MG"), 1 } });
    answer.replace(
        QStringLiteral("<RECAS_EnvasesDispensar>1<"), QStringLiteral("<RECAS_EnvasesDispensar>99999999999<"));
    f.showPending(answer);
    f.scan(QStringLiteral("654321"));
    QCOMPARE(f.cell(1, 5), QString());
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Envases recetados fuera de rango"));
    QCOMPARE(f.ui.lastAlert().sustituye, QStringLiteral("El Servicio de Salud envía 99999999999 envases recetados"));
}

// Each waiting item is the code, a two-digit count and the product name; a hundred scans are
// expected to show "00".
void TestDispensingKeys::unprescribedPacksWait_data()
{
    QTest::addColumn<int>("scans");
    QTest::addColumn<QString>("item");
    QTest::newRow("one") << 1 << QStringLiteral("698745 01 IBUPROFENO NORMON 600 MG 40 COMPRIMIDOS EFG");
    QTest::newRow("three") << 3 << QStringLiteral("698745 03 IBUPROFENO NORMON 600 MG 40 COMPRIMIDOS EFG");
    QTest::newRow("a hundred") << 100 << QStringLiteral("698745 00 IBUPROFENO NORMON 600 MG 40 COMPRIMIDOS EFG");
}

void TestDispensingKeys::unprescribedPacksWait()
{
    QFETCH(int, scans);
    QFETCH(QString, item);
    DispensingFixture f;
    f.products.insert(QStringLiteral("698745"), QStringLiteral("IBUPROFENO NORMON 600 MG 40 COMPRIMIDOS EFG"));
    f.products.insert(QStringLiteral("777777"), QStringLiteral("OTRO"));
    f.showPending(visit());
    // Scanned first so its item comes first in List2[2].
    f.scan(QStringLiteral("777777"));
    for (int i = 0; i < scans; ++i)
        f.scan(QStringLiteral("698745"));
    // One item per code, the latest count last.
    QCOMPARE(f.state().List2[2].items(), (QStringList { QStringLiteral("777777 01 OTRO"), item }));
    // An unknown code makes the station open the product files to find the name.
    QVERIFY(f.procedures.calls.contains(QStringLiteral("OpenProductFiles")));
    QVERIFY(f.ui.alerts.isEmpty());
    // Waiting packs alone do not enable toolbar button 3.
    QVERIFY(!f.state().Toolbar1[3].enabled);
    QCOMPARE(f.state().EntryBuffer, QString());
}

// Two packs wait with count 02; after the product hash is cleared the third scan finds no name,
// raises "No está en su BD" and leaves the item at 02.
void TestDispensingKeys::unknownCodeKeepsTheWaitingPacks()
{
    DispensingFixture f;
    f.products.insert(QStringLiteral("698745"), QStringLiteral("IBUPROFENO NORMON"));
    f.showPending(visit());
    f.scan(QStringLiteral("698745"));
    f.scan(QStringLiteral("698745"));
    // The product files change under the station: the two packs still wait.
    f.products.clear();
    f.scan(QStringLiteral("698745"));
    QCOMPARE(f.ui.alerts.size(), 1);
    const FakeUi::Alert a = f.ui.alerts.first();
    QCOMPARE(a.alerta, QStringLiteral("No está en su BD"));
    QCOMPARE(a.titulo, QStringLiteral("CN 698745\nNo está en sus base de datos"));
    QCOMPARE(a.sustituye, QString());
    QCOMPARE(a.mensaje, QStringLiteral("Compruebe su CN\npáselo de nuevo o retirelo"));
    QCOMPARE(f.state().List2[2].items(), QStringList { QStringLiteral("698745 02 IBUPROFENO NORMON") });
    QCOMPARE(f.state().EntryBuffer, QString());
    QVERIFY(!f.state().control(Control::EntDatos).visible);
}

// The queue answers "654321" for "omep", so that code takes a pack on row 1.
void TestDispensingKeys::nameSearchChoosesTheCode()
{
    DispensingFixture f;
    f.showPending(visit());
    f.procedures.nameSearchAnswers.enqueue(QStringLiteral("654321"));
    f.scan(QStringLiteral("omep"));
    QCOMPARE(f.procedures.nameSearches, QStringList { QStringLiteral("omep") });
    QCOMPARE(f.cell(1, 5), QStringLiteral("1"));
    // Abandoned: nothing happens and the entry is empty.
    f.scan(QStringLiteral("sin"));
    QCOMPARE(f.state().EntryBuffer, QString());
    QCOMPARE(f.cell(2, 5), QString());
}

// Choosing items in List2[1], List2[2] and List4[1] shows Command3; any scan then clears all three
// choices and hides it.
void TestDispensingKeys::scanClearsTheSubstitutionChoice()
{
    DispensingFixture f;
    f.products.insert(QStringLiteral("698745"), QStringLiteral("IBUPROFENO NORMON"));
    f.showPending(visit());
    f.scan(QStringLiteral("698745"));
    StationState &s = f.state();
    s.List2[1].setListIndex(0);
    f.procedures.List2Click(1);
    s.List2[2].setListIndex(0);
    f.procedures.List2Click(2);
    s.List4[1].setListIndex(1);
    f.procedures.List4Click(1);
    QVERIFY(s.control(Control::Command3).visible);
    f.scan(QStringLiteral("654321"));
    QCOMPARE(s.List2[1].listIndex(), -1);
    QCOMPARE(s.List2[2].listIndex(), -1);
    QCOMPARE(s.List4[1].listIndex(), -1);
    QVERIFY(!s.control(Control::Command3).visible);
}

// Row 3 is made current and remembered through Grid1RowColChange before typing starts.
void TestDispensingKeys::rowIsSetBackAfterEveryKey()
{
    DispensingFixture f;
    f.showPending(QString::fromUtf8(readTestData(QStringLiteral("pending-order.xml"))));
    StationState &s = f.state();
    s.Grid1.setRow(3);
    f.procedures.Grid1RowColChange();
    // Keys of an entry leave the pharmacist's row alone.
    f.type(QStringLiteral("6543"));
    QCOMPARE(s.Grid1.row(), 3);
    QCOMPARE(s.RememberedRow, 3);
    // A pack placed on row 4 leaves the last row current.
    f.type(QStringLiteral("21"));
    f.enter();
    QCOMPARE(f.cell(4, 5), QStringLiteral("1"));
    QCOMPARE(s.Grid1.row(), 5);
    QCOMPARE(s.RememberedRow, 5);
}

QTEST_GUILESS_MAIN(TestDispensingKeys)
#include "tst_dispensing_keys.moc"
