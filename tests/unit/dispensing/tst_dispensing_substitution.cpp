/*
 * Drives the substitution tab through the fixture. A visit from pending-order.xml is shown and
 * packs of one generic code are scanned, so they wait unmatched. choose() then selects a
 * prescription, the waiting pack and a reason before Command3Click applies them. The tests read
 * grid cells, list contents, toolbar state and the fake UI's alerts. They check when "Sustituir"
 * appears, how waiting packs spread over lines of the prescribed code with any surplus reported,
 * and that a complete line takes nothing. They also check what the confirmation request sent on F3
 * carries, with a substitution and without one.
 */
#include "core/BasicNumber.h"
#include "DispensingFixture.h"

#include <QTest>

namespace {

// The substitute code every test scans; no line of the visit prescribes it, so its packs wait in
// List2[2] instead of filling a row.
const QString kGeneric = QStringLiteral("698745");
const QString kGenericName = QStringLiteral("IBUPROFENO NORMON 600 MG EFG");

// The pending view of pending-order.xml, rows by description:
// 1 600001 (1 pack), 2 and 3 712345 (1 each), 4 654321 (2), 5 698765 (3).
void showVisit(DispensingFixture &f)
{
    // Registers the generic's description before the answer is shown, so a scan of kGeneric yields
    // kGenericName, which the tests expect in column 4 and in the alert title.
    f.products.insert(kGeneric, kGenericName);
    f.showPending(QString::fromUtf8(readTestData(QStringLiteral("pending-order.xml"))));
}

// Returns the first item that starts with prefix, or -1 when none does; where several lines share
// a code (712345 on rows 2 and 3), the first match is the one chosen.
int indexOf(const ListBox &list, const QString &prefix)
{
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i).startsWith(prefix))
            return i;
    }
    return -1;
}

// The pharmacist's three clicks, as the tab delivers them.
void choose(DispensingFixture &f, const QString &prescribedCode, int reason)
{
    StationState &s = f.state();
    // Each index is set before its click handler runs, so the handler sees the selection it reacts
    // to; the reason is a position in List4[1], where 0 is the stock reason and 1 the generic one.
    s.List2[1].setListIndex(indexOf(s.List2[1], prescribedCode));
    f.procedures.List2Click(1);
    s.List2[2].setListIndex(indexOf(s.List2[2], kGeneric));
    f.procedures.List2Click(2);
    s.List4[1].setListIndex(reason);
    f.procedures.List4Click(1);
}

} // namespace

// The "&Sustituciones" tab: choosing, and assigning waiting packs to a
// prescription's lines.
class TestDispensingSubstitution : public QObject
{
    Q_OBJECT

private slots:
    void choosingShowsSustituir();
    void substitution_data();
    void substitution();
    void completePrescriptionTakesNothing();
    void substitutionAloneCanBeConfirmed();
    void leftoverPacksAreNotSent();
};

void TestDispensingSubstitution::choosingShowsSustituir()
{
    DispensingFixture f;
    showVisit(f);
    f.scan(kGeneric);
    StationState &s = f.state();
    // A lone waiting pack shows "***" and offers the two reasons.
    QCOMPARE(s.control(Control::Label7).text, QStringLiteral("***"));
    QCOMPARE(s.List4[1].items(),
        (QStringList { QStringLiteral("STOCK sin existencias"), QStringLiteral("GENER Sustituido por Generico") }));

    // Picking index 1 replaces "***" with the reason's full text; Command3 stays hidden until the
    // prescription and the pack are selected as well.
    s.List4[1].setListIndex(1);
    f.procedures.List4Click(1);
    QCOMPARE(s.control(Control::Label7).text, QStringLiteral("Medicamento sustituído por un medicamento genérico"));
    QVERIFY(!s.control(Control::Command3).visible);
    s.List2[1].setListIndex(0);
    f.procedures.List2Click(1);
    QVERIFY(!s.control(Control::Command3).visible);
    s.List2[2].setListIndex(0);
    f.procedures.List2Click(2);
    QVERIFY(s.control(Control::Command3).visible);
    // Any selection cleared hides "Sustituir" again.
    s.List2[1].setListIndex(-1);
    f.procedures.List2Click(1);
    QVERIFY(!s.control(Control::Command3).visible);

    // "Sustituir" without the three choices does nothing.
    f.procedures.Command3Click();
    QCOMPARE(s.List2[2].count(), 1);
    QVERIFY(f.ui.alerts.isEmpty());
}

// Each row gives the codes scanned before the generics, the prescribed code to choose, how many
// generic packs wait, the expected column 5 of rows 1 to 5, and the surplus message (empty for
// none). In the first row, 654321 allows 2 packs on row 4, so of 3 waiting, 2 go on and 3 - 2 = 1
// must be removed.
void TestDispensingSubstitution::substitution_data()
{
    QTest::addColumn<QStringList>("scannedBefore");
    QTest::addColumn<QString>("prescription");
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QStringList>("packs");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("3 waiting for 2 prescribed")
        << QStringList() << QStringLiteral("654321") << 3
        << QStringList { QString(), QString(), QString(), QStringLiteral("2"), QString() }
        << QStringLiteral("Quite 1 envase(s)\nTIENE QUE DISPENSAR 2");
    QTest::newRow("1 waiting for 2 prescribed")
        << QStringList() << QStringLiteral("654321") << 1
        << QStringList { QString(), QString(), QString(), QStringLiteral("1"), QString() } << QString();
    QTest::newRow("split over two lines of one code")
        << QStringList() << QStringLiteral("712345") << 2
        << QStringList { QString(), QStringLiteral("1"), QStringLiteral("1"), QString(), QString() } << QString();
    // 654321 is scanned first, so row 4 already holds 1 pack; the one substitute brings it to 1 +
    // 1 = 2, the prescribed amount, with nothing over.
    QTest::newRow("line already holding a prescribed pack")
        << QStringList { QStringLiteral("654321") } << QStringLiteral("654321") << 1
        << QStringList { QString(), QString(), QString(), QStringLiteral("2"), QString() } << QString();
}

void TestDispensingSubstitution::substitution()
{
    QFETCH(QStringList, scannedBefore);
    QFETCH(QString, prescription);
    QFETCH(int, waiting);
    QFETCH(QStringList, packs);
    QFETCH(QString, mensaje);
    DispensingFixture f;
    // With a note printer set, RememberedRow must survive the substitution;
    // completePrescriptionTakesNothing covers the reset to 0 without one.
    f.state().NotePrinter = QStringLiteral("Nota");
    showVisit(f);
    for (const QString &code : scannedBefore)
        f.scan(code);
    for (int i = 0; i < waiting; ++i)
        f.scan(kGeneric);
    StationState &s = f.state();
    const int prescriptionsBefore = s.List2[1].count();
    // Read before the click, since the chosen item leaves List2[1] and the alert's sustituye text
    // repeats it.
    const QString chosen = s.List2[1].item(indexOf(s.List2[1], prescription));
    // Disabled here so the test can see it come back enabled.
    s.Toolbar1[2].enabled = false;
    s.RememberedRow = 5;
    // Reason 1 is written to column 9 as its text and to column 15 as SUSTITUCION_MOTIVO_002.
    choose(f, prescription, 1);
    f.procedures.Command3Click();

    for (int r = 1; r <= 5; ++r) {
        QCOMPARE(f.cell(r, 5), packs.at(r - 1));
        if (packs.at(r - 1).isEmpty())
            continue;
        // The substitute, its description and the reason go on the line together.
        QCOMPARE(f.cell(r, 0), prescription);
        QCOMPARE(f.cell(r, 3), kGeneric);
        QCOMPARE(f.cell(r, 4), kGenericName);
        QCOMPARE(f.cell(r, 9), QStringLiteral("GENER Sustituido por Generico"));
        QCOMPARE(f.cell(r, 15), QStringLiteral("SUSTITUCION_MOTIVO_002"));
        // No line may end with more packs dispensed (column 5) than prescribed (column 2),
        // compared as numbers through basicVal.
        QVERIFY(basicVal(f.cell(r, 5)) <= basicVal(f.cell(r, 2)));
    }
    if (mensaje.isEmpty()) {
        QVERIFY(f.ui.alerts.isEmpty());
    } else {
        QCOMPARE(f.ui.alerts.size(), 1);
        const FakeUi::Alert a = f.ui.alerts.first();
        QCOMPARE(a.alerta, QStringLiteral("Demasiados envases"));
        QCOMPARE(a.titulo, kGeneric + u'\n' + kGenericName);
        QCOMPARE(a.sustituye, QStringLiteral("en sustitución de:\n") + chosen);
        QCOMPARE(a.mensaje, mensaje);
    }
    // Both items go, whatever the numbers.
    QCOMPARE(s.List2[1].count(), prescriptionsBefore - 1);
    QCOMPARE(s.List2[2].count(), 0);
    QCOMPARE(s.List2[1].listIndex(), -1);
    QCOMPARE(s.List4[1].listIndex(), -1);
    QVERIFY(!s.control(Control::Command3).visible);
    QCOMPARE(s.RememberedRow, 5);
    QVERIFY(s.Toolbar1[2].enabled);
    QVERIFY(s.Toolbar1[3].enabled);
}

void TestDispensingSubstitution::completePrescriptionTakesNothing()
{
    DispensingFixture f;
    showVisit(f);
    f.scan(QStringLiteral("600001"));
    f.scan(kGeneric);
    f.scan(kGeneric);
    StationState &s = f.state();
    // The complete line left "Prescripción"; put it back as an older list would have it.
    s.List2[1].addItem(QStringLiteral("600001 AMOXICILINA NORMON 500 MG 24 CAPSULAS"));
    // Without a note printer the note stays off.
    s.RememberedRow = 999;
    // Row 1 prescribes 1 pack and already holds the scanned 600001, so it has room for 1 - 1 = 0.
    // Both waiting generics are surplus, which gives "Quite 2" and "DISPENSAR 0", and the row
    // keeps its own code.
    choose(f, QStringLiteral("600001"), 0);
    f.procedures.Command3Click();
    QCOMPARE(f.cell(1, 3), QStringLiteral("600001"));
    QCOMPARE(f.cell(1, 5), QStringLiteral("1"));
    QCOMPARE(f.ui.lastAlert().mensaje, QStringLiteral("Quite 2 envase(s)\nTIENE QUE DISPENSAR 0"));
    QCOMPARE(s.List2[2].count(), 0);
    // Without NotePrinter the 999 sentinel is reset to 0, and Toolbar1[2] is not enabled.
    QCOMPARE(s.RememberedRow, 0);
    QVERIFY(!s.Toolbar1[2].enabled);
}

void TestDispensingSubstitution::substitutionAloneCanBeConfirmed()
{
    DispensingFixture f;
    showVisit(f);
    f.scan(kGeneric);
    // A waiting pack alone does not enable confirmation on Toolbar1[3]; applying it to 654321
    // does.
    QVERIFY(!f.state().Toolbar1[3].enabled);
    choose(f, QStringLiteral("654321"), 0);
    f.procedures.Command3Click();
    QVERIFY(f.state().Toolbar1[3].enabled);

    // Service operation 3 answers the confirmation, and the queued masInfo answer supplies the
    // billing document F-1 found in RECAS_IdDocFacturacion.
    f.service.answers[3] = confirmationAnswer({}, QStringLiteral("F-1"));
    f.ui.masInfoAnswers.enqueue({ QStringLiteral("F-1"), QString() });
    f.logic.keyDown(Qt::Key_F3, QString());
    // The line goes under its prescribed code, with the generic nested in
    // RECAS_MedicamentoDispensado and reason 0 sent as SUSTITUCION_MOTIVO_001.
    QCOMPARE(f.service.lastRequest(3),
        QStringLiteral("<WS_RECAS_ConfirmacionDispensacionesPendientes><RECAS_CodigoFarmacia>16000123"
                       "</RECAS_CodigoFarmacia><RECAS_CIPPaciente>GAMA550318512345</RECAS_CIPPaciente>"
                       "<RECAS_Dispensacion><RECAS_CNMedicamentoPrescrito>654321</RECAS_CNMedicamentoPrescrito>"
                       "<RECAS_DescripMedicamentoPrescrito>OMEPRAZOL PENSA 20 MG 28 CAPSULAS"
                       "</RECAS_DescripMedicamentoPrescrito><RECAS_MedicamentoDispensado>"
                       "<RECAS_CNMedicamentoDispensado>698745</RECAS_CNMedicamentoDispensado>"
                       "<RECAS_DescripMedicamentoDispensado>IBUPROFENO NORMON 600 MG EFG"
                       "</RECAS_DescripMedicamentoDispensado><RECAS_IdMotivoSustitucion>SUSTITUCION_MOTIVO_001"
                       "</RECAS_IdMotivoSustitucion></RECAS_MedicamentoDispensado>"
                       "<RECAS_EnvasesDispensados>1</RECAS_EnvasesDispensados>"
                       "<RECAS_IdDocFacturacion>F-1</RECAS_IdDocFacturacion></RECAS_Dispensacion>"
                       "</WS_RECAS_ConfirmacionDispensacionesPendientes>"));
}

void TestDispensingSubstitution::leftoverPacksAreNotSent()
{
    DispensingFixture f;
    f.state().StationMode = 4;
    showVisit(f);
    // 600001 fills row 1, while two generics stay waiting with no substitution chosen.
    f.scan(QStringLiteral("600001"));
    f.scan(kGeneric);
    f.scan(kGeneric);
    f.service.answers[3] = confirmationAnswer({}, QStringLiteral("F-2"));
    // Continue past the leftovers, then the billing document.
    f.ui.masInfoAnswers.enqueue({ QStringLiteral("1"), QString() });
    f.ui.masInfoAnswers.enqueue({ QStringLiteral("F-2"), QString() });
    f.logic.keyDown(Qt::Key_F3, QString());
    // The leftover dialog comes first, in mode 24, and its alert counts the 2 waiting packs.
    QCOMPARE(f.ui.masInfoCalls.first().mode, 24);
    QCOMPARE(f.ui.alerts.first().alerta, QStringLiteral("Retire medicamentos"));
    QCOMPARE(f.ui.alerts.first().mensaje, QStringLiteral("Tiene que retirar 2 Envases"));
    const QString request = f.service.lastRequest(3);
    // Only the matched line is sent: the waiting code appears nowhere in the request, the waiting
    // list is cleared, and the hand-over file holds a single CRLF-terminated line.
    QVERIFY(request.contains(QStringLiteral("<RECAS_CNMedicamentoPrescrito>600001<")));
    QVERIFY(!request.contains(kGeneric));
    QCOMPARE(f.state().List2[2].count(), 0);
    QCOMPARE(f.handOverFile().count("\r\n"), 1);
}

QTEST_GUILESS_MAIN(TestDispensingSubstitution)
#include "tst_dispensing_substitution.moc"
