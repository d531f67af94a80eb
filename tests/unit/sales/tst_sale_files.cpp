/*
 * Checks the sale's file handling through SaleFixture, which drives the program with keys and
 * records what FakeUi was asked. Leaving the sale writes the grid to VenTmp, and coming back
 * restores texts, colours and position. At start, packs in Dispensado.txt pass into the sale, and
 * each pack that does not is reported. Charging goes through the CobrarForm window and appends to
 * the day's ticket file and VenDido, then empties VenTmp; each failure keeps the sale on screen.
 * TicketHeader::make and CobrarForm's amount rules are also tested directly on fixed values.
 */
#include "SaleFixture.h"

#include "core/RecordForm.h"
#include "sales/CobrarForm.h"
#include "sales/TicketHeader.h"

#include <QDir>

using namespace SaleLine;

// The sale's files: the saved sale VenTmp across the e-prescription view,
// the dispensed packs of Dispensado.txt, and charging into the day's ticket
// file and VenDido.
class TestSaleFiles : public QObject
{
    Q_OBJECT

private slots:
    void savedSaleRoundTrip();
    void leavingWithAnEmptyGridWritesAnEmptyVenTmp();
    void missingTypeOnTheLastLineOnly_data();
    void missingTypeOnTheLastLineOnly();
    void leavingQueriesTheLastPatient();
    void leavingKeepsTheSaleWhenVenTmpCannotBeWritten();
    void dispensedPacksPassIntoTheSale();
    void dispensedPacksWithAllLinesTypedCanBeCharged();
    void ticketHeader_data();
    void ticketHeader();
    void chargingWindowRules_data();
    void chargingWindowRules();
    void chargingWritesTicketsAndVenDido();
    void chargingCancelledWritesNothing();
    void chargingWithoutLinesDoesNothing();
    void chargingKeepsTheSaleWhenVenDidoFails();
    void typedAmountsTakeTheComma_data();
    void typedAmountsTakeTheComma();
};

// Three lines with different colours are saved and then read back.
void TestSaleFiles::savedSaleRoundTrip()
{
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700060")); // red
    f.add(QStringLiteral("700100")); // blue
    f.key(Qt::Key_F1);
    f.add(QStringLiteral("700010"));
    f.ui.answer(QStringLiteral("2"));
    f.key(Qt::Key_F6); // green order
    f.key(Qt::Key_F4);
    QCOMPARE(f.lines(), 3);
    const GridTable before = f.grid();

    f.key(Qt::Key_F11);
    QVERIFY(f.state().SaleMode.isEmpty());
    QVERIFY(!f.grid().visible());
    const QList<QStringList> records = RecordForm::parseRecords(f.file(kVenTmp));
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.at(0).size(), 17);
    // The first field of each record holds the line's colour: the red line is written as 255, the
    // others as kBlue and kGreen.
    QCOMPARE(records.at(0).at(0), QStringLiteral("255"));
    QCOMPARE(records.at(1).at(0), QString::number(kBlue));
    QCOMPARE(records.at(2).at(0), QString::number(kGreen));
    // The fields follow the colour in grid order, with quoted texts and padding kept as shown in
    // the grid.
    QVERIFY(f.file(kVenTmp).startsWith("255,\"700060\",\"SOBRE REFERENCIA \",\"Receta\",\"1\",\"22.90\""));

    // Back in the sale: the same texts and colours, magenta on the mark
    // column, Desde on the last line.
    f.logic.acc(7);
    QCOMPARE(f.state().SaleMode, QStringLiteral("VENTA"));
    QCOMPARE(f.lines(), 3);
    for (int r = 1; r <= 3; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            QCOMPARE(f.cell(r, c), before.text(r, c));
            // Every column comes back in the colour of its line's code column, except the Mark
            // column, which is always magenta.
            const qint64 expected = c == Mark ? kMagenta : before.foreColor(r, Code);
            QCOMPARE(f.grid().foreColor(r, c), expected);
        }
    }
    // Desde, the current row and RememberedRow all point at the last line, 3.
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("3"));
    QCOMPARE(f.grid().row(), 3);
    QCOMPARE(f.state().RememberedRow, 3);
    // VenTmp is read, not emptied, on the way in.
    QCOMPARE(RecordForm::parseRecords(f.file(kVenTmp)).size(), 3);
}

// Escape removes the only line, so leaving saves an empty grid.
void TestSaleFiles::leavingWithAnEmptyGridWritesAnEmptyVenTmp()
{
    SaleFixture f;
    f.start();
    f.put(kVenTmp, QByteArray());
    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_Escape);
    QCOMPARE(f.lines(), 0);
    f.key(Qt::Key_F11);
    QVERIFY(f.state().SaleMode.isEmpty());
    QVERIFY(f.exists(kVenTmp));
    // VenTmp is still created, as an empty file rather than being left out.
    QCOMPARE(f.file(kVenTmp), QByteArray());
    QCOMPARE(f.state().caption, QStringLiteral("Receta electrónica SESCAM Castilla-La Mancha"));
    QCOMPARE(f.state().control(Control::CIPX).text, QStringLiteral(" Teclee un CIP o lea la Tarjeta Sanitaria"));
    const auto &t = f.state().Toolbar1;
    // In the e-prescription view, toolbar buttons 11 to 26 are hidden, 1 to 10 are shown, and 1 to
    // 9 are disabled.
    for (int b = 11; b <= 26; ++b)
        QVERIFY(!t[b].visible);
    for (int b = 1; b <= 10; ++b)
        QVERIFY(t[b].visible);
    for (int b = 1; b <= 9; ++b)
        QVERIFY(!t[b].enabled);
    QVERIFY(!f.state().control(Control::SumaT).visible);
    QVERIFY(f.state().control(Control::Frame5).visible);
    // Without a patient no pending query is asked.
    QVERIFY(f.state().RequestXml.isEmpty());
}

// Only a missing prescription type on the last line stops the way back.
void TestSaleFiles::missingTypeOnTheLastLineOnly_data()
{
    QTest::addColumn<bool>("lastTyped");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("untyped last line") << false << false;
    QTest::newRow("untyped line above a typed one") << true << true;
}

void TestSaleFiles::missingTypeOnTheLastLineOnly()
{
    QFETCH(bool, lastTyped);
    QFETCH(bool, leaves);
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    f.add(QStringLiteral("700020"));
    if (lastTyped) {
        f.key(Qt::Key_F2);
        f.grid().setText(1, PrescriptionType, QString());
    }
    // The "old" content shows whether a refused leave left VenTmp untouched.
    f.put(kVenTmp, "old");
    // Keyboard F11 goes straight to the way back, even with its button off.
    f.key(Qt::Key_F11);
    QCOMPARE(f.state().SaleMode.isEmpty(), leaves);
    if (leaves) {
        QVERIFY(f.ui.alerts.isEmpty());
        QCOMPARE(RecordForm::parseRecords(f.file(kVenTmp)).size(), 2);
        return;
    }
    QCOMPARE(f.ui.alerts.size(), 1);
    const FakeUi::Alert a = f.ui.lastAlert();
    QCOMPARE(a.alerta, QStringLiteral("Faltan Aportaciones"));
    QCOMPARE(a.titulo, QStringLiteral("Indique antes la aportación de estos productos"));
    QCOMPARE(a.sustituye, QString());
    QCOMPARE(a.mensaje, QString());
    // Because leaving was refused, VenTmp keeps its old bytes and the sale keeps both lines.
    QCOMPARE(f.file(kVenTmp), QByteArray("old"));
    QCOMPARE(f.lines(), 2);
}

void TestSaleFiles::leavingQueriesTheLastPatient()
{
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    f.grid().setText(1, Cip, QStringLiteral("AAAA111111111111"));
    f.add(QStringLiteral("700020"));
    f.grid().setText(2, Cip, QStringLiteral("BBBB123456789012"));
    f.add(QStringLiteral("700030"));
    // A CIP field cut blank from Dispensado.txt names no patient.
    f.grid().setText(3, Cip, QString(16, u' '));
    f.key(Qt::Key_F4);
    // The sale is left through funcionesVenta(11) rather than the key.
    f.sales.funcionesVenta(11);
    QCOMPARE(f.state().CurrentCip, QStringLiteral("BBBB123456789012"));
    // Button 1 is enabled and F1 asks for the patient's pending
    // dispensations (a disabled button would refuse it before any request).
    QVERIFY(f.state().RequestXml.contains(QStringLiteral("<RECAS_CIPPaciente>BBBB123456789012<")));
    QCOMPARE(f.state().caption, QStringLiteral("Receta electrónica SESCAM Castilla-La Mancha"));
}

// VenTmp is replaced by a directory, so opening it for writing fails.
void TestSaleFiles::leavingKeepsTheSaleWhenVenTmpCannotBeWritten()
{
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_F2);
    QFile::remove(f.path(kVenTmp));
    QVERIFY(QDir().mkpath(f.path(kVenTmp)));
    f.key(Qt::Key_F11);
    QCOMPARE(f.state().SaleMode, QStringLiteral("VENTA"));
    QCOMPARE(f.lines(), 1);
    QVERIFY(f.grid().visible());
    // The sale stays on screen with its line, and the failure is reported.
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("No se puede guardar la venta"));
}

// The shared Dispensado.txt test data covers every case listed in the comment below.
void TestSaleFiles::dispensedPacksPassIntoTheSale()
{
    SaleFixture f;
    f.put(kDispensado, testData(QStringLiteral("Dispensado.txt")));
    f.start();

    // REG_PACIENTE_1 at 10.00 for 2 packs; 0 packs kept back; REG_PACIENTE_2;
    // a blank regime follows the one before; a code not in the files stays
    // behind; REG_PACIENTE_3 asks for an order, cancelled here.
    QCOMPARE(f.lines(), 4);
    QCOMPARE(f.cell(1, Code), QStringLiteral("700010"));
    QCOMPARE(f.cell(1, Units), QStringLiteral("2"));
    QCOMPARE(f.cell(1, PrescriptionType), QStringLiteral("F2-Activ"));
    QCOMPARE(f.cell(1, ContributionPerUnit), QStringLiteral("4.00"));
    QCOMPARE(f.cell(1, Amount), QStringLiteral("8.00"));
    // The CIP set on the line is the patient's, as cut from the dispensed record.
    QCOMPARE(f.cell(1, Cip), QStringLiteral("BBBB123456789012"));
    // Document, CIP and name as cut from their fixed fields, padding and all.
    QCOMPARE(f.cell(1, Patient), QStringLiteral("GARCIA LOPEZ MARIA").leftJustified(40, u' '));
    QCOMPARE(f.cell(1, PrescriptionData), QStringLiteral("M0000000001CCI1       SCS1       "));
    QCOMPARE(f.cell(1, Document), QStringLiteral("FD00000001"));

    QCOMPARE(f.cell(2, Code), QStringLiteral("700030"));
    QCOMPARE(f.cell(2, PrescriptionType), QStringLiteral("F4-Pens"));
    QCOMPARE(f.cell(2, Mark), QStringLiteral("Red"));
    QCOMPARE(f.cell(2, Amount), QStringLiteral("0.00"));
    QCOMPARE(f.cell(2, Cip), QStringLiteral("CCCC987654321098"));

    QCOMPARE(f.cell(3, Code), QStringLiteral("700020"));
    QCOMPARE(f.cell(3, PrescriptionType), QStringLiteral("F4-Pens"));
    QCOMPARE(f.cell(3, Mark), QStringLiteral("Exo"));
    QCOMPARE(f.cell(3, Amount), QStringLiteral("6.75"));

    // The fourth pack asks for an order once, through masInfo mode 37 on row 4; because it is
    // cancelled, the line has no type.
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    QCOMPARE(f.ui.masInfoCalls.at(0).mode, 37);
    QCOMPARE(f.ui.masInfoRows.at(0), 4);
    QCOMPARE(f.cell(4, PrescriptionType), QString());
    QCOMPARE(f.cell(4, Document), QStringLiteral("F-0003    "));
    QCOMPARE(f.grid().row(), 4);
    QCOMPARE(f.state().RememberedRow, 4);

    // The pack that found no product and the line without packs are left,
    // and the pharmacist is told of each.
    const QList<QByteArray> left = TextCodec::splitLines(f.file(kDispensado));
    QCOMPARE(left.size(), 2);
    // Columns 125 to 130 of each record hold the product code.
    QCOMPARE(left.at(0).mid(125, 6), QByteArray("700040"));
    QCOMPARE(left.at(1).mid(125, 6), QByteArray("799990"));
    // The record that is left keeps its full 173 bytes.
    QCOMPARE(left.at(1).size(), 173);
    QCOMPARE(f.ui.alerts.size(), 2);
    QCOMPARE(f.ui.alerts.at(0).alerta, QStringLiteral("Envases sin pasar a ventas"));
    QVERIFY(f.ui.alerts.at(0).titulo.contains(QStringLiteral("799990 NO ESTA EN LA BASE (3 env.)")));
    QCOMPARE(f.ui.alerts.at(1).alerta, QStringLiteral("Envases sin pasar a ventas"));
    // The zero-packs alert quotes the field as read, including its leading space.
    QCOMPARE(f.ui.alerts.at(1).titulo, QStringLiteral("700040 REDUCIDO BARATO (envases: \" 0\")"));
    QVERIFY(f.ui.alerts.at(1).sustituye.contains(QStringLiteral("El número de envases no es válido")));

    // The dispensed lines are saved with the sale before they leave the file.
    QCOMPARE(RecordForm::parseRecords(f.file(kVenTmp)).size(), 4);

    // The last line has no type: totalling and the way back wait for one.
    QVERIFY(!f.state().Toolbar1[20].enabled);
    f.key(Qt::Key_F11);
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Faltan Aportaciones"));
    // F1 types only the current row, 4, as F1-Libre, and row 3 keeps its own type.
    f.key(Qt::Key_F1);
    QCOMPARE(f.cell(4, PrescriptionType), QStringLiteral("F1-Libre"));
    QCOMPARE(f.cell(3, PrescriptionType), QStringLiteral("F4-Pens"));
}

// With the only line typed, buttons 20 and 21 are enabled and the sale can be charged.
void TestSaleFiles::dispensedPacksWithAllLinesTypedCanBeCharged()
{
    SaleFixture f;
    QByteArray lines = testData(QStringLiteral("Dispensado.txt"));
    f.put(kDispensado, lines.left(175)); // the first line only
    f.start();
    QCOMPARE(f.lines(), 1);
    QVERIFY(f.state().Toolbar1[20].enabled);
    QVERIFY(f.state().Toolbar1[21].enabled);
    QCOMPARE(f.file(kDispensado), QByteArray());
    f.ui.cobrarAnswers.enqueue({ QStringLiteral("8.00"), QString() });
    f.key(Qt::Key_F10);
    // The window is offered the line's amount: 2 packs at 4.00 each gives 8.00.
    QCOMPARE(f.ui.cobrarTotals, QStringList { QStringLiteral("8.00") });
    QCOMPARE(f.lines(), 0);
}

// The header has a fixed length. The till amount is right-aligned in ten characters. The client
// name is uppercased and ended with '<'. That name part is padded or cut to 39 characters,
// followed by a final '<'. For example, "Ana Ruiz" gives "ANA RUIZ<" plus 30 spaces, and a
// 45-letter name is cut to 39 letters with no inner '<'.
void TestSaleFiles::ticketHeader_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("till");
    QTest::addColumn<QString>("header");
    const QString start = QStringLiteral("<TICKET>P 20071204  09:05:07       12.50");
    QTest::newRow("no client") << ""
                               << "12.50" << start + QStringLiteral("     12.50<") + QString(38, u' ') + u'<';
    QTest::newRow("Ana Ruiz") << "Ana Ruiz"
                              << "10" << start + QStringLiteral("     10.00ANA RUIZ<") + QString(30, u' ') + u'<';
    QTest::newRow("long name cut") << QStringLiteral("x").repeated(45) << "0"
                                   << start + QStringLiteral("      0.00") + QStringLiteral("X").repeated(39) + u'<';
    QTest::newRow("38 letters") << QStringLiteral("y").repeated(
        38) << "1" << start + QStringLiteral("      1.00") + QStringLiteral("Y").repeated(38) + QStringLiteral("<<");
}

void TestSaleFiles::ticketHeader()
{
    QFETCH(QString, client);
    QFETCH(QString, till);
    QFETCH(QString, header);
    // dayName turns a dd/MM/yyyy date into yyyyMMdd.
    QCOMPARE(TicketHeader::dayName(QStringLiteral("04/12/2007")), QStringLiteral("20071204"));
    const QString made = TicketHeader::make(
        QStringLiteral("20071204"), QStringLiteral("09:05:07"), Money::fromCents(1250), Money::fromText(till), client);
    // Every header has TicketHeader::kLength characters, whatever the length of the client name.
    QCOMPARE(made.size(), TicketHeader::kLength);
    QCOMPARE(made, header);
}

// Compared with a 12.50 total, an empty or equal amount closes the window, a smaller amount asks
// for the client, and a larger one keeps the window open. A comma becomes the decimal point, and
// "1.012,50" reads as 1012.50, which is more than the total. Text typed with a point is kept as
// typed, so "12.5" stays "12.5".
void TestSaleFiles::chargingWindowRules_data()
{
    QTest::addColumn<QString>("text1");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("amount");
    QTest::newRow("empty takes the total") << "" << int(CobrarForm::Step::Close) << "12.50";
    QTest::newRow("the total") << "12.5" << int(CobrarForm::Step::Close) << "12.5";
    QTest::newRow("less") << "10" << int(CobrarForm::Step::AskClient) << "10";
    QTest::newRow("nothing into the till") << "0" << int(CobrarForm::Step::AskClient) << "0";
    QTest::newRow("more is ignored") << "13" << int(CobrarForm::Step::Stay) << "13";
    QTest::newRow("one cent more") << "12.51" << int(CobrarForm::Step::Stay) << "12.51";
    // Spanish keyboards type a decimal comma; the ticket files keep the point.
    QTest::newRow("decimal comma, less") << "1,24" << int(CobrarForm::Step::AskClient) << "1.24";
    QTest::newRow("decimal comma, the total") << "12,50" << int(CobrarForm::Step::Close) << "12.50";
    QTest::newRow("decimal comma, more") << "12,51" << int(CobrarForm::Step::Stay) << "12.51";
    QTest::newRow("grouped thousands") << "1.012,50" << int(CobrarForm::Step::Stay) << "1012.50";
}

void TestSaleFiles::chargingWindowRules()
{
    QFETCH(QString, text1);
    QFETCH(int, step);
    QFETCH(QString, amount);
    const CobrarForm form(Money::fromCents(1250));
    QCOMPARE(form.importe(), QStringLiteral("12.50"));
    const CobrarForm::AmountEntry entry = form.enterAmount(text1);
    QCOMPARE(int(entry.step), step);
    QCOMPARE(entry.text1, amount);
    // A bare "Ana", even with spaces around it, is refused, while "Ana R" is accepted.
    QVERIFY(!form.acceptsClient(QStringLiteral("Ana")));
    QVERIFY(!form.acceptsClient(QStringLiteral("  Ana  ")));
    QVERIFY(form.acceptsClient(QStringLiteral("Ana R")));
    // Only an amount the window keeps open gets a line saying why.
    QCOMPARE(form.amountHint(entry).isEmpty(), step != int(CobrarForm::Step::Stay));
}

// The first charge creates the day's ticket file, empties the grid and VenTmp, and clears the
// current CIP.
void TestSaleFiles::chargingWritesTicketsAndVenDido()
{
    SaleFixture f;
    f.start();
    f.put(kVenTmp, "\"saved\"\r\n");
    QVERIFY(!f.exists(kTicketFile));

    sellTwelveFifty(f);
    f.state().CurrentCip = QStringLiteral("BBBB123456789012");
    // Enter on an empty amount answers with the total.
    f.ui.cobrarAnswers.enqueue({ QStringLiteral("12.50"), QString() });
    f.key(Qt::Key_F10);
    // cobrarTotals records the total the window was offered, 12.50, which also appears in Totales.
    QCOMPARE(f.ui.cobrarTotals, QStringList { QStringLiteral("12.50") });
    QCOMPARE(f.state().control(Control::Totales).text, QStringLiteral("12.50"));
    QCOMPARE(f.state().DialogAnswer.first, QStringLiteral("12.50"));
    QVERIFY(f.exists(kTicketFile));
    QCOMPARE(f.lines(), 0);
    QVERIFY(f.grid().visible());
    QVERIFY(f.state().CurrentCip.isEmpty());
    QCOMPARE(f.file(kVenTmp), QByteArray());

    // The clock is fixed so the second sale's header matches the expected files byte for byte.
    Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 41, 0)));
    sellTwelveFifty(f);
    f.ui.cobrarAnswers.enqueue({ QStringLiteral("10"), QStringLiteral("Ana Ruiz") });
    f.key(Qt::Key_F10);

    QCOMPARE(f.file(kTicketFile), testData(QStringLiteral("expected/20260315.tk")));
    QCOMPARE(f.file(kVenDido), testData(QStringLiteral("expected/VenDido")));
    const QList<QStringList> ticket = RecordForm::parseRecords(f.file(kTicketFile));
    // Two sales of a header plus two lines each make 6 records; the header is a single field and
    // each line has 16.
    QCOMPARE(ticket.size(), 6);
    QCOMPARE(ticket.at(0).size(), 1);
    QCOMPARE(ticket.at(1).size(), 16);
    const QList<QStringList> exported = RecordForm::parseRecords(f.file(kVenDido));
    QCOMPARE(exported.at(1).size(), 17);
    // VenDido must be unreadable by group and others.
    QCOMPARE(QFile::permissions(f.path(kVenDido)) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // The next day opens its own file.
    Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(9, 0, 0)));
    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_F1);
    f.ui.cobrarAnswers.enqueue({ QStringLiteral("10.00"), QString() });
    f.key(Qt::Key_F10);
    // The next day's file is found through the program's backslash path and starts with that day's
    // header.
    QVERIFY(f.file(QStringLiteral("\\datos\\tickets\\20260316.tk")).startsWith("\"<TICKET>P 20260316  09:00:00"));
    // Charging on the next day leaves the earlier day's file as it was.
    QCOMPARE(f.file(kTicketFile), testData(QStringLiteral("expected/20260315.tk")));
}

// No answer is queued, so the window is cancelled and nothing is written.
void TestSaleFiles::chargingCancelledWritesNothing()
{
    SaleFixture f;
    f.start();
    sellTwelveFifty(f);
    f.put(kVenTmp, "\"saved\"\r\n");
    f.key(Qt::Key_F10);
    QCOMPARE(f.ui.cobrarTotals.size(), 1);
    QCOMPARE(f.lines(), 2);
    QVERIFY(!f.exists(kTicketFile));
    QVERIFY(!f.exists(kVenDido));
    QCOMPARE(f.file(kVenTmp), QByteArray("\"saved\"\r\n"));
    // Totalling stays available after the cancel.
    QVERIFY(f.state().Toolbar1[20].enabled);
}

// With no lines, the window never opens and only the Aviso text explains why.
void TestSaleFiles::chargingWithoutLinesDoesNothing()
{
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_F1);
    f.key(Qt::Key_Escape);
    QCOMPARE(f.lines(), 0);
    f.key(Qt::Key_F10);
    QVERIFY(f.ui.cobrarTotals.isEmpty());
    QVERIFY(!f.exists(kVenDido));
    QCOMPARE(f.state().control(Control::Aviso).text,
        QStringLiteral("No hay nada que cobrar: pase el código de un producto"));
}

// VenDido is replaced by a directory, so its write fails before the ticket file is touched and
// VenTmp keeps the sale.
void TestSaleFiles::chargingKeepsTheSaleWhenVenDidoFails()
{
    SaleFixture f;
    f.start();
    sellTwelveFifty(f);
    f.put(kVenTmp, "\"saved\"\r\n");
    QVERIFY(QDir().mkpath(f.path(kVenDido)));
    f.ui.cobrarAnswers.enqueue({ QStringLiteral("12.50"), QString() });
    f.key(Qt::Key_F10);
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Venta sin cobrar"));
    QCOMPARE(f.lines(), 2);
    QVERIFY(!f.exists(kTicketFile));
    QCOMPARE(f.file(kVenTmp), QByteArray("\"saved\"\r\n"));
}

// Functions 8 and 7 set the unit price and the contribution. For example, 12,5 percent of the
// 10.00 price gives 1.25, and a K or k suffix takes the figure as an amount per unit.
void TestSaleFiles::typedAmountsTakeTheComma_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    // 700010 sells at 10.00.
    QTest::newRow("price") << 8 << "12,35" << int(SaleLine::Pvp) << "12.35";
    QTest::newRow("contribution percent") << 7 << "12,5" << int(SaleLine::ContributionPerUnit) << "1.25";
    QTest::newRow("contribution per unit") << 7 << "2,75K" << int(SaleLine::ContributionPerUnit) << "2.75";
    QTest::newRow("point still works") << 7 << "2.75k" << int(SaleLine::ContributionPerUnit) << "2.75";
}

void TestSaleFiles::typedAmountsTakeTheComma()
{
    QFETCH(int, function);
    QFETCH(QString, typed);
    QFETCH(int, column);
    QFETCH(QString, expected);
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    f.ui.answer(typed);
    f.sales.funcionesVenta(function);
    QCOMPARE(f.cell(1, column), expected);
    // What goes on to the files is written with the point.
    QVERIFY(!f.cell(1, column).contains(u','));
}

QTEST_GUILESS_MAIN(TestSaleFiles)
#include "tst_sale_files.moc"
