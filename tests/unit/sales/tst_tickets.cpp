/*
 * Tests the tickets window and the readers behind it, each test in its own TempHome whose
 * datos/tickets folder holds one .tk file per day. A TicketsForm built with true shows a day's
 * sales and totals; built with false it leads to an order proposal. The tests call Timer1Tick
 * before reading the grid, since that first tick loads the last listed day, and Command1Click
 * comes after any loadFile or VdxClick that sets where the proposal starts. FastRecordReader,
 * PlainRecordScanner and OrderProposal::addTicketFile are checked against RecordForm::parseRecords
 * as the reference, on listed cases and on random bytes from fixed seeds.
 */
#include "TempHome.h"
#include "TicketFiles.h"

#include "core/RecordForm.h"
#include "core/TextCodec.h"
#include "sales/FastRecordReader.h"
#include "sales/OrderProposal.h"
#include "sales/PlainRecordScanner.h"
#include "sales/SaleLine.h"
#include "sales/TicketDay.h"
#include "sales/TicketsForm.h"

#include <QDateTime>
#include <QDir>
#include <QTest>

#include <random>

using namespace TicketFiles;

namespace {

// Day names used as file names; their text order is their day order, which is the order File1
// lists them in.
const QString kDay1 = QStringLiteral("20260310");
const QString kDay2 = QStringLiteral("20260311");
const QString kDay3 = QStringLiteral("20260312");

// The bytes are written unchanged at the path the form lists and loads from, so tests can plant
// damaged records.
void writeDay(const TempHome &home, const QString &day, const QByteArray &bytes)
{
    home.write(QStringLiteral("datos/tickets/") + day + QStringLiteral(".tk"), bytes);
}

// The texts of a grid row, joined by "|".
QString rowText(const GridTable &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.columns(); ++c)
        cells.append(grid.text(row, c));
    return cells.join(u'|');
}

// Row 0 of the grid is its heading and is skipped, so a grid of one row gives an empty list.
QStringList gridRows(const GridTable &grid)
{
    QStringList rows;
    for (int r = 1; r < grid.rows(); ++r)
        rows.append(rowText(grid, r));
    return rows;
}

// A sale line as charging writes it: sixteen quoted fields.
QByteArray plainLine(const QByteArray &code, const QByteArray &description, const QByteArray &units)
{
    // The fields are code, description, an empty field and units, then "1.00" in field 4 and empty
    // fields up to SaleLine::kColumns. Nothing is escaped, so a caller that wants a quote inside a
    // field passes it doubled.
    QByteArray bytes = '"' + code + "\",\"" + description + "\",\"\",\"" + units + '"';
    for (int f = 4; f < SaleLine::kColumns; ++f)
        bytes += f == 4 ? QByteArray(",\"1.00\"") : QByteArray(",\"\"");
    return bytes + "\r\n";
}

// Lines that read as plain records, so that whole words can be read after
// the record tested.
QByteArray plainFiller()
{
    QByteArray bytes;
    for (int i = 0; i < 12; ++i)
        bytes += plainLine("600000", "RELLENO", "1");
    return bytes;
}

// The proposal built from the general record form, field by field as text:
// what the fast reading of a ticket file must give.
QStringList proposalByRecordForm(const QByteArray &bytes)
{
    // Every record from the general reader goes through OrderProposal::add, so this list can
    // differ from proposalOfFile only through the reading.
    OrderProposal proposal;
    for (const QStringList &record : RecordForm::parseRecords(bytes)) {
        // Records with another field count are skipped; the proposal read in place must skip the
        // same ones.
        if (record.size() != SaleLine::kColumns)
            continue;
        const QString &code = record.at(SaleLine::Code);
        // Empty codes and the "<TICKET>" sale headers are not products.
        if (code.isEmpty() || code.startsWith(QStringLiteral("<TICKET>")))
            continue;
        proposal.add(record.at(SaleLine::Description), code, TicketDay::unitCount(record.at(SaleLine::Units)));
    }
    QStringList rows;
    // Each entry becomes "code|description|units", the form both helpers give, so their lists
    // compare directly.
    for (const OrderProposal::Entry &e : proposal.entries())
        rows.append(e.code + u'|' + e.description + u'|' + QString::number(e.units));
    return rows;
}

QStringList proposalOfFile(const QByteArray &bytes)
{
    OrderProposal proposal;
    // The whole file is read at once in place, then made into rows the way the reference makes
    // them.
    proposal.addTicketFile(bytes);
    QStringList rows;
    for (const OrderProposal::Entry &e : proposal.entries())
        rows.append(e.code + u'|' + e.description + u'|' + QString::number(e.units));
    return rows;
}

} // namespace

// The tickets window's logic: loading a day's ticket file with its totals,
// the start time and the order proposal across the following days, and
// saving the proposal.
class TestTickets : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs each private slot as a test; a slot ending in _data fills the table of rows that
    // the slot of the same name runs once per row.
    void loading_data();
    void loading();
    void shadingAlternatesByTicket();
    void captionsByPurpose();
    void firstTickLoadsTheLastDay();
    void malformedRecordIsNamedAndTheRestLoads();
    void proposal_data();
    void proposal();
    void proposalCaptionAndCursor();
    void savedOrderIsCsvWithTheEditedQuantities();
    void fastReaderSplitsLikeTheRecordForm_data();
    void fastReaderSplitsLikeTheRecordForm();
    void fastReaderMatchesOnRandomText();
    void plainScannerReadsOnlyPlainRecords_data();
    void plainScannerReadsOnlyPlainRecords();
    void proposalMatchesTheRecordForm_data();
    void proposalMatchesTheRecordForm();
    void proposalMatchesTheRecordFormOnRandomFiles();
    void hugeUnitsStopAtTheLimit();
    void proposalOrderIgnoresCaseThenKeepsIt();
    void proposalOverManyDaysAddsEveryDayOnce();
};

void TestTickets::loading_data()
{
    // Each row gives a file's bytes, the grid's data rows as text and the three totals shown in
    // Label3 0, 1 and 2.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("ventas");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("pendiente");

    // A sale header fills the first cells with the time cut to minutes and both amounts
    // right-aligned in eight characters; each sale line leaves the first four cells empty.
    // Pendiente is Ventas less Caja, here 12.50 - 12.50 = 0.00.
    QTest::newRow("charged in full, no client")
        << header(kDay1, QStringLiteral("09:15:02"), QStringLiteral("12.50"), QStringLiteral("12.50"))
            + line(QStringLiteral("700010"), QStringLiteral("ACTIVO NORMAL 10"), QStringLiteral("1"),
                QStringLiteral("10.00"))
            + line(QStringLiteral("700020"), QStringLiteral("EXCLUIDO"), QStringLiteral("2"), QStringLiteral("1.25"))
        << QStringList { QStringLiteral("09:15|   12.50|   12.50|||||||"),
               QStringLiteral("||||700010|ACTIVO NORMAL 10|10.00|1|N|10.00"),
               QStringLiteral("||||700020|EXCLUIDO|1.25|2|N|1.25") }
        << QStringLiteral("12.50") << QStringLiteral("12.50") << QStringLiteral("0.00");
    // The client's name appears upper-cased, and the unpaid part shows as Pendiente: 30.00 - 10.00
    // = 20.00.
    QTest::newRow("client owes the rest")
        << header(kDay1, QStringLiteral("10:00:00"), QStringLiteral("30.00"), QStringLiteral("10.00"),
               QStringLiteral("Ana Ruiz"))
            + line(QStringLiteral("700030"), QStringLiteral("REDUCIDO"), QStringLiteral("3"), QStringLiteral("10.00"))
        << QStringList { QStringLiteral("10:00|   30.00|   10.00|ANA RUIZ||||||"),
               QStringLiteral("||||700030|REDUCIDO|10.00|3|N|10.00") }
        << QStringLiteral("30.00") << QStringLiteral("10.00") << QStringLiteral("20.00");
    // An order line shows "<Encargo>" where a price goes and zeros after its units; the totals
    // stay those of the header.
    QTest::newRow("order line adds nothing to Ventas")
        << header(kDay1, QStringLiteral("11:30:00"), QStringLiteral("5.00"), QStringLiteral("5.00"))
            + line(QStringLiteral("700010"), QStringLiteral("ACTIVO"), QStringLiteral("1"), QStringLiteral("5.00"))
            + order(QStringLiteral("700040"), QStringLiteral("ENCARGADO"), QStringLiteral("4"))
        << QStringList { QStringLiteral("11:30|    5.00|    5.00|||||||"),
               QStringLiteral("||||700010|ACTIVO|5.00|1|N|5.00"),
               QStringLiteral("||||700040|ENCARGADO|<Encargo>|4|0|0") }
        << QStringLiteral("5.00") << QStringLiteral("5.00") << QStringLiteral("0.00");
    // Ventas 0.10 + 0.20 = 0.30, Caja 0.10 + 0.10 = 0.20, Pendiente 0.10: sums that binary
    // floating point does not hold exactly.
    QTest::newRow("amounts exact to the cent over many sales")
        << header(kDay1, QStringLiteral("12:00:00"), QStringLiteral("0.10"), QStringLiteral("0.10"))
            + line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("0.10"))
            + header(kDay1, QStringLiteral("12:01:00"), QStringLiteral("0.20"), QStringLiteral("0.10"),
                QStringLiteral("Pedro Gil"))
            + line(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("0.10"))
        << QStringList { QStringLiteral("12:00|    0.10|    0.10|||||||"), QStringLiteral("||||1|A|0.10|1|N|0.10"),
               QStringLiteral("12:01|    0.20|    0.10|PEDRO GIL||||||"), QStringLiteral("||||2|B|0.10|2|N|0.10") }
        << QStringLiteral("0.30") << QStringLiteral("0.20") << QStringLiteral("0.10");
    // An empty file gives no rows and zero totals, with no problem reported.
    QTest::newRow("empty file") << QByteArray() << QStringList() << QStringLiteral("0.00") << QStringLiteral("0.00")
                                << QStringLiteral("0.00");
}

void TestTickets::loading()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    TempHome home;
    writeDay(home, kDay1, file);
    // true opens the tickets view, as captionsByPurpose shows; Timer1Tick then loads the only day
    // listed.
    TicketsForm form(home.paths(), true);
    form.Timer1Tick();
    QCOMPARE(gridRows(form.Vdx()), rows);
    QTEST(form.Label3(0), "ventas");
    QTEST(form.Label3(1), "caja");
    QTEST(form.Label3(2), "pendiente");
    QVERIFY(form.problem().isEmpty());
    // The copy for the clipboard holds the same rows and totals.
    const QString copy = form.copyText();
    QVERIFY(copy.endsWith(QStringLiteral("Ventas:\t") + form.Label3(0) + QStringLiteral("\nCaja:\t") + form.Label3(1)
        + QStringLiteral("\nPendiente clientes:\t") + form.Label3(2) + u'\n'));
    // One line per data row plus five more, three of them the totals checked just above.
    QCOMPARE(copy.count(u'\n'), rows.size() + 5);
    // Nothing is ever written to a ticket file from here.
    QCOMPARE(home.read(QStringLiteral("datos/tickets/") + kDay1 + QStringLiteral(".tk")), file);
}

void TestTickets::shadingAlternatesByTicket()
{
    TempHome home;
    writeDay(home, kDay1,
        header(kDay1, QStringLiteral("09:00:00"), QStringLiteral("1.00"), QStringLiteral("1.00"))
            + line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1.00"))
            + header(kDay1, QStringLiteral("09:05:00"), QStringLiteral("2.00"), QStringLiteral("2.00"))
            + line(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("1.00"))
            + line(QStringLiteral("3"), QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("1.00"))
            + header(kDay1, QStringLiteral("09:10:00"), QStringLiteral("1.00"), QStringLiteral("1.00"))
            + line(QStringLiteral("4"), QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("1.00")));
    TicketsForm form(home.paths(), true);
    form.Timer1Tick();
    const GridTable &grid = form.Vdx();
    // The heading plus three sale headers and four sale lines.
    QCOMPARE(grid.rows(), 8);
    // Shading switches at each sale header, starting unshaded: the first ticket's two rows plain,
    // the second's three shaded, the third's two plain; unshaded cells read -1.
    const QList<bool> shaded = { false, false, true, true, true, false, false };
    for (int r = 1; r < grid.rows(); ++r) {
        for (int c = 0; c < TicketsForm::kTicketColumns; ++c)
            QCOMPARE(grid.backColor(r, c), shaded.at(r - 1) ? TicketsForm::kShade : qint64(-1));
    }
    // The chart's hours take each sale's total.
    QCOMPARE(form.salesByHour().at(9), Money::fromCents(400));
    QCOMPARE(form.salesByHour().at(10), Money());
}

void TestTickets::captionsByPurpose()
{
    TempHome home;
    writeDay(home, kDay1,
        header(kDay1, QStringLiteral("09:00:00"), QStringLiteral("1.00"), QStringLiteral("1.00"))
            + header(kDay1, QStringLiteral("17:45:10"), QStringLiteral("1.00"), QStringLiteral("1.00")));
    // The caption names the day, and the start time is the first sale's, cut to minutes.
    TicketsForm tickets(home.paths(), true);
    tickets.Timer1Tick();
    QCOMPARE(tickets.caption(), QStringLiteral("Caja y Tickets del día 20260310"));
    QCOMPARE(tickets.startTime(), QStringLiteral("09:00"));

    // false opens the order view, whose caption also states where the proposal starts.
    TicketsForm orders(home.paths(), false);
    orders.Timer1Tick();
    QCOMPARE(orders.caption(),
        QStringLiteral("Hacer pedido con lo vendido + los encargos desde el día 20260310 a las 09:00"));
    // A click on a sale row moves the start time; a line row or the header
    // leaves it.
    orders.VdxClick(2);
    QCOMPARE(orders.startTime(), QStringLiteral("17:45"));
    QVERIFY(orders.caption().endsWith(QStringLiteral(" a las 17:45")));
    orders.VdxClick(0);
    QCOMPARE(orders.startTime(), QStringLiteral("17:45"));
}

void TestTickets::firstTickLoadsTheLastDay()
{
    TempHome home;
    // Written in reverse day order beside a file of another extension, so File1 must sort by name
    // and list only .tk files.
    writeDay(home, kDay2, header(kDay2, QStringLiteral("08:00:00"), QStringLiteral("2.00"), QStringLiteral("2.00")));
    writeDay(home, kDay1, header(kDay1, QStringLiteral("08:00:00"), QStringLiteral("1.00"), QStringLiteral("1.00")));
    home.write(QStringLiteral("datos/tickets/notas.txt"), "otra cosa");
    TicketsForm form(home.paths(), true);
    QCOMPARE(form.File1(), (QStringList { kDay1 + QStringLiteral(".tk"), kDay2 + QStringLiteral(".tk") }));
    // The first tick picks the last listed day, index 1, whose Caja is 2.00; loadFile then moves
    // to any index.
    form.Timer1Tick();
    QCOMPARE(form.fileIndex(), 1);
    QCOMPARE(form.Label3(1), QStringLiteral("2.00"));
    form.loadFile(0);
    QCOMPARE(form.Label3(1), QStringLiteral("1.00"));

    // With no ticket files the index stays -1 and the grid keeps just its heading row.
    TempHome empty;
    TicketsForm none(empty.paths(), true);
    none.Timer1Tick();
    QCOMPARE(none.fileIndex(), -1);
    QCOMPARE(none.Vdx().rows(), 1);
}

void TestTickets::malformedRecordIsNamedAndTheRestLoads()
{
    TempHome home;
    // The third record, counting the sale header as the first, has three fields where a sale line
    // has more.
    writeDay(home, kDay1,
        header(kDay1, QStringLiteral("09:00:00"), QStringLiteral("3.00"), QStringLiteral("3.00"))
            + line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1.00"))
            + "\"2\",\"cortado\",\"\"\r\n"
            + line(QStringLiteral("3"), QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("1.00")));
    TicketsForm form(home.paths(), true);
    form.Timer1Tick();
    QVERIFY2(form.problem().contains(kDay1 + QStringLiteral(".tk")), qPrintable(form.problem()));
    QVERIFY2(form.problem().contains(QStringLiteral("número 3")), qPrintable(form.problem()));
    // Heading, sale header and the two whole lines; the cut record adds no row, and Ventas still
    // comes from the header.
    QCOMPARE(form.Vdx().rows(), 4);
    QCOMPARE(form.Label3(0), QStringLiteral("3.00"));
}

void TestTickets::proposal_data()
{
    // Each row: the first day's file, an optional next day's file, the grid row clicked before
    // building the proposal (0 for none) and the expected rows.
    QTest::addColumn<QByteArray>("day1");
    QTest::addColumn<QByteArray>("day2");
    QTest::addColumn<int>("clickRow");
    // Proposal rows read code, an empty cell, description, units sold and the quantity to order,
    // which starts equal to the units sold.
    QTest::addColumn<QStringList>("rows");

    const QByteArray morning = header(kDay1, QStringLiteral("09:00:00"), QStringLiteral("1.00"), QStringLiteral("1.00"))
        + line(QStringLiteral("700010"), QStringLiteral("ACTIVO"), QStringLiteral("1"), QStringLiteral("1.00"));
    const QByteArray evening = header(kDay1, QStringLiteral("18:00:00"), QStringLiteral("2.00"), QStringLiteral("2.00"))
        + line(QStringLiteral("700020"), QStringLiteral("BETA"), QStringLiteral("2"), QStringLiteral("1.00"));

    // Row 3 of the first day's grid is the evening sale header, so the proposal starts at 18:00
    // and leaves out the morning's ACTIVO: BETA's 2 that evening and 3 the next day make one row
    // of 5.
    QTest::newRow("same product on two days gives one row")
        << morning + evening
        << header(kDay2, QStringLiteral("10:00:00"), QStringLiteral("1.00"), QStringLiteral("1.00"))
            + line(QStringLiteral("700020"), QStringLiteral("BETA"), QStringLiteral("3"), QStringLiteral("1.00"))
        << 3 << QStringList { QStringLiteral("700020||BETA|5|5") };
    // Without a click the start is the day's first sale, and both lines count.
    QTest::newRow("from the first sale by default")
        << morning + evening << QByteArray() << 0
        << QStringList { QStringLiteral("700010||ACTIVO|1|1"), QStringLiteral("700020||BETA|2|2") };
    // A file with no sale header has no start time to find; its lines are read from the first grid
    // row.
    QTest::newRow("start time not found starts at row 1")
        << line(QStringLiteral("700030"), QStringLiteral("SIN CABECERA"), QStringLiteral("2"), QStringLiteral("1.00"))
        << QByteArray() << 0 << QStringList { QStringLiteral("700030||SIN CABECERA|2|2") };
    // Orders count as units: 600 and 400 on two days make 1000, written in full.
    QTest::newRow("orders count, sums past 999 are whole")
        << header(kDay1, QStringLiteral("09:00:00"), QStringLiteral("0.00"), QStringLiteral("0.00"))
            + order(QStringLiteral("700040"), QStringLiteral("ENCARGADO"), QStringLiteral("600"))
        << header(kDay2, QStringLiteral("09:00:00"), QStringLiteral("0.00"), QStringLiteral("0.00"))
            + order(QStringLiteral("700040"), QStringLiteral("ENCARGADO"), QStringLiteral("400"))
        << 0 << QStringList { QStringLiteral("700040||ENCARGADO|1000|1000") };
    // Equal codes with other descriptions stay separate rows, and Alfa comes first though its code
    // is the larger, so the order does not follow the code.
    QTest::newRow("same code, other description stays apart")
        << header(kDay1, QStringLiteral("09:00:00"), QStringLiteral("0.00"), QStringLiteral("0.00"))
            + line(QStringLiteral("700050"), QStringLiteral("gamma"), QStringLiteral("1"), QStringLiteral("1.00"))
            + line(QStringLiteral("700050"), QStringLiteral("GAMMA 2"), QStringLiteral("1"), QStringLiteral("1.00"))
            + line(QStringLiteral("700060"), QStringLiteral("Alfa"), QStringLiteral("1"), QStringLiteral("1.00"))
        << QByteArray() << 0
        << QStringList { QStringLiteral("700060||Alfa|1|1"), QStringLiteral("700050||gamma|1|1"),
               QStringLiteral("700050||GAMMA 2|1|1") };
}

void TestTickets::proposal()
{
    QFETCH(QByteArray, day1);
    QFETCH(QByteArray, day2);
    QFETCH(int, clickRow);
    TempHome home;
    // The second day is written only when given, so rows without it have a single file.
    writeDay(home, kDay1, day1);
    if (!day2.isEmpty())
        writeDay(home, kDay2, day2);
    // Timer1Tick loads the last day, and loadFile(0) goes back to the first, so the proposal runs
    // from it through the following days.
    TicketsForm form(home.paths(), false);
    form.Timer1Tick();
    form.loadFile(0);
    if (clickRow > 0)
        form.VdxClick(clickRow);
    form.Command1Click();
    QVERIFY(form.proposalShown());
    QTEST(gridRows(form.Vdx()), "rows");
    // Every proposal row's quantity-to-order cell is shaded.
    for (int r = 1; r < form.Vdx().rows(); ++r)
        QCOMPARE(form.Vdx().backColor(r, TicketsForm::kPedirColumn), TicketsForm::kShade);
}

void TestTickets::proposalCaptionAndCursor()
{
    TempHome home;
    writeDay(home, kDay1,
        header(kDay1, QStringLiteral("09:30:00"), QStringLiteral("1.00"), QStringLiteral("1.00"))
            + line(QStringLiteral("700010"), QStringLiteral("ACTIVO"), QStringLiteral("1"), QStringLiteral("1.00")));
    // A third day with only a header, with no file for the day between.
    writeDay(home, kDay3, header(kDay3, QStringLiteral("08:00:00"), QStringLiteral("1.00"), QStringLiteral("1.00")));
    TicketsForm form(home.paths(), false);
    form.Timer1Tick();
    form.loadFile(0);
    form.Command1Click();
    // The proposal caption keeps the start day and time of the view it came from.
    QCOMPARE(form.caption(), QStringLiteral("Propuesta  desde el día 20260310 a las 09:30"));
    // Five columns, the last headed by a padded "PEDIR", column 3 set 1400 wide, and the cursor on
    // the first row's last cell.
    QCOMPARE(form.Vdx().columns(), 5);
    QCOMPARE(form.Vdx().text(0, 4), QStringLiteral("PEDIR   "));
    QCOMPARE(form.Vdx().columnWidth(3), 1400);
    QCOMPARE(form.Vdx().row(), 1);
    QCOMPARE(form.Vdx().col(), 4);
}

void TestTickets::savedOrderIsCsvWithTheEditedQuantities()
{
    TempHome home;
    writeDay(home, kDay1,
        header(kDay1, QStringLiteral("09:30:00"), QStringLiteral("1.00"), QStringLiteral("1.00"))
            + line(
                QStringLiteral("700010"), QStringLiteral("ACTIVO; 10 mg"), QStringLiteral("2"), QStringLiteral("1.00"))
            + line(QStringLiteral("700020"), QStringLiteral("BETA"), QStringLiteral("1"), QStringLiteral("1.00")));
    TicketsForm form(home.paths(), false);
    QString path;
    // Before any proposal is built there is nothing to save, and saveOrder returns a non-empty
    // text.
    QVERIFY(!form.saveOrder(QDateTime::currentDateTime(), &path).isEmpty());
    // The only day is both the last and the first, so no loadFile is needed.
    form.Timer1Tick();
    form.Command1Click();
    // Rows 1 and 2 are 700010 and 700020, in that order.
    form.setPedir(1, QStringLiteral("5"));
    form.setPedir(2, QStringLiteral("-3"));
    // The time of saving names the file as yyyyMMdd-HHmmss under datos/pedidos.
    const QDateTime when(QDate(2026, 3, 10), QTime(13, 5, 9));
    QCOMPARE(form.saveOrder(when, &path), QString());
    QCOMPARE(QDir::cleanPath(path),
        QDir::cleanPath(home.path() + QStringLiteral("/datos/pedidos/pedido-20260310-130509.csv")));
    // The file is UTF-8 with a heading line, fields split by ';' and lines ended by CRLF; the
    // description holding ';' is quoted, each quantity is the edited one, and the -3 is written as
    // 0.
    QCOMPARE(home.read(QStringLiteral("datos/pedidos/pedido-20260310-130509.csv")),
        QStringLiteral("Código;Descripción;Vendido;Pedir\r\n700010;\"ACTIVO; 10 mg\";2;5\r\n700020;BETA;1;0\r\n")
            .toUtf8());
    // The printed order lists what is to be ordered.
    const QStringList lines = form.orderPrintLines();
    // Four lines, the last the 700010 row, the only one with a quantity above zero.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.last().startsWith(QStringLiteral("700010 ACTIVO; 10 mg")));
}

void TestTickets::fastReaderSplitsLikeTheRecordForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("quoted") << QByteArray("\"a\",\"b c\",\"\"\r\n\"d\"\r\n");
    QTest::newRow("doubled quote") << QByteArray("\"di \"\"x\"\" y\",\"z\"\r\n");
    QTest::newRow("bare numbers trimmed") << QByteArray(" 12 ,\t3.5\t,\xa0x\xa0\r\n");
    QTest::newRow("text after closing quote dropped") << QByteArray("\"a\"bc,\"d\"\"\r\n");
    QTest::newRow("text before a quote dropped") << QByteArray("ab\"cd\",e\n");
    QTest::newRow("line end inside quotes") << QByteArray("\"a\r\nb\",c\r\n");
    QTest::newRow("blank lines give no record") << QByteArray("\r\n  \r\n\"a\"\r\n\r\n,\r\n");
    QTest::newRow("unclosed quote at the end") << QByteArray("\"a\",\"bc");
    QTest::newRow("no line end at the end") << QByteArray("a,b");
    QTest::newRow("doubled quotes at the ends") << QByteArray("\"\"\"a\"\"\",\"\"\"\"\r\n\"x\"\"\r\n");
    QTest::newRow("quote after text after a closing quote") << QByteArray("\"a\" b \"c\",d\r\n");
    // A 70-byte field crosses the first 64-byte boundary, a quoted field holds a comma and a line
    // end, and 130 blanks push the last field across two more boundaries.
    QTest::newRow("fields across 64-byte windows") << QByteArray("\"" + QByteArray(70, 'a') + "\",\"b,\r\nc\"\""
        + QByteArray(60, 'd') + "\"\r\n" + QByteArray(130, ' ') + "x\r\n");
    // Bytes above 0x7F, which both sides must turn into the same characters.
    QTest::newRow("windows-1252 bytes") << QByteArray("\"CAF\xc9 \x80\",\"\xf1\"\r\n");
}

void TestTickets::fastReaderSplitsLikeTheRecordForm()
{
    QFETCH(QByteArray, bytes);
    QList<QStringList> fast;
    // The reader gives raw bytes per field; they are decoded from code page 1252 to compare with
    // the general reader's strings.
    FastRecordReader reader(bytes);
    while (reader.next()) {
        QStringList record;
        for (int i = 0; i < reader.fieldCount(); ++i)
            record.append(TextCodec::fromCp1252(reader.field(i)));
        fast.append(record);
    }
    // The two must agree record for record and field for field, including how many records each
    // case gives.
    QCOMPARE(fast, RecordForm::parseRecords(bytes));
}

// Texts made of the characters that matter to the splitting, of every
// length across a few 64-byte windows.
void TestTickets::fastReaderMatchesOnRandomText()
{
    // Quote and comma are listed twice, so they come up twice as often as the line-end bytes,
    // blanks and letters.
    const char alphabet[] = { '"', '"', ',', ',', '\r', '\n', ' ', '\t', 'a', 'b', '\xa0', '\v' };
    // A fixed seed, so a failing round repeats.
    std::mt19937 random(9);
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes;
        // Up to 199 bytes, enough to span four 64-byte windows.
        const int length = int(random() % 200);
        for (int i = 0; i < length; ++i)
            bytes += alphabet[random() % sizeof alphabet];
        // Every other round, well-formed records: bare fields, or quoted
        // ones holding commas, line ends and doubled quotes.
        if (round % 2) {
            // On odd rounds the random bytes are dropped and replaced by well-formed records.
            bytes.clear();
            const int records = int(random() % 8);
            for (int r = 0; r < records; ++r) {
                const int fields = 1 + int(random() % 20);
                for (int f = 0; f < fields; ++f) {
                    if (f > 0)
                        bytes += ',';
                    const int size = int(random() % 40);
                    // Two fields in three are quoted; only quoted fields may hold commas, line
                    // ends and doubled quotes.
                    const bool quoted = random() % 3 != 0;
                    if (quoted)
                        bytes += '"';
                    for (int i = 0; i < size; ++i) {
                        const char *const inside[] = { "a", "b", " ", ",", "\r\n", "\"\"", "\xa0" };
                        const char *const bare[] = { "a", "b", " ", "\xa0", "\t" };
                        bytes += quoted ? inside[random() % 7] : bare[random() % 5];
                    }
                    if (quoted)
                        bytes += '"';
                }
                // Records end with CRLF or a bare LF at random.
                bytes += random() % 2 ? "\r\n" : "\n";
            }
        }
        QList<QStringList> fast;
        FastRecordReader reader(bytes);
        while (reader.next()) {
            QStringList record;
            for (int i = 0; i < reader.fieldCount(); ++i)
                record.append(TextCodec::fromCp1252(reader.field(i)));
            fast.append(record);
        }
        // On failure the bytes are printed percent-encoded, so the case can be rebuilt.
        QVERIFY2(fast == RecordForm::parseRecords(bytes), bytes.toPercentEncoding().constData());
    }
}

// The in-place reading takes the lines charging writes and leaves every
// other shape to the general reader; what it takes splits as the record form
// splits it.
void TestTickets::plainScannerReadsOnlyPlainRecords_data()
{
    // Each row: a record, checked with the filler after it, and the result expected of a read at
    // its start.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("result");
    const int record = int(PlainRecordScanner::Result::Record);
    const int blank = int(PlainRecordScanner::Result::Blank);
    const int other = int(PlainRecordScanner::Result::Other);

    QTest::newRow("sale line") << plainLine("700010", "ACTIVO 10 MG", "2") << record;
    QTest::newRow("line feed only") << plainLine("700010", "ACTIVO", "2").chopped(2) + '\n' << record;
    QTest::newRow("commas inside quotes") << plainLine("700010", "ACTIVO, 10 MG,", "2") << record;
    QTest::newRow("carriage return inside quotes") << plainLine("700010", "A\rB", "2") << record;
    QTest::newRow("sale header") << QByteArray("\"<TICKET>20260310 09:00:00\"\r\n") << record;
    QTest::newRow("empty fields") << QByteArray("\"\",\"\",\"\"\r\n") << record;
    QTest::newRow("short record") << QByteArray("\"700010\",\"ACTIVO\"\r\n") << record;
    // A 400-byte description is still read in place; at 600 bytes the line goes to the general
    // reader.
    QTest::newRow("long line read in place") << plainLine("700010", QByteArray(400, 'D'), "1") << record;
    // An empty line, with CRLF or LF alone, is Blank; a line of blanks only is Other.
    QTest::newRow("empty line") << QByteArray("\r\n") << blank;
    QTest::newRow("empty line, line feed only") << QByteArray("\n") << blank;
    QTest::newRow("comma alone quoted") << QByteArray("\"a\",\",\",\"b\"\r\n") << other;
    QTest::newRow("doubled quote") << plainLine("700010", "DI \"\"X\"\"", "2") << other;
    QTest::newRow("bare number") << QByteArray("\"700010\",\"A\",\"\",3,\"1.00\"\r\n") << other;
    QTest::newRow("blank before a field") << QByteArray("\"700010\", \"A\"\r\n") << other;
    QTest::newRow("text after a closing quote") << QByteArray("\"700010\"x,\"A\"\r\n") << other;
    QTest::newRow("lone carriage return between records") << QByteArray("\"a\"\r\"b\"\r\n") << other;
    QTest::newRow("blanks only") << QByteArray("   \r\n") << other;
    QTest::newRow("trailing comma") << QByteArray("\"a\",\r\n") << other;
    QTest::newRow("opening quote at the end") << QByteArray("\"a\",\"\r\n") << other;
    QTest::newRow("single quote") << QByteArray("\"\r\n") << other;
    // A carriage return inside quotes still reads in place, but a line feed there goes to the
    // general reader.
    QTest::newRow("line feed inside quotes") << QByteArray("\"a\nb\",\"c\"\r\n") << other;
    QTest::newRow("two carriage returns") << QByteArray("\"a\"\r\r\n") << other;
    QTest::newRow("longer than the words read") << plainLine("700010", QByteArray(600, 'D'), "1") << other;
}

void TestTickets::plainScannerReadsOnlyPlainRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(int, result);
    const QByteArray bytes = record + plainFiller();
    PlainRecordScanner scanner(bytes);
    QCOMPARE(int(scanner.read(0)), result);
    // The same record wherever it starts against the scanner's 64-byte
    // words, after that many empty lines.
    for (int offset = 1; offset <= 130; ++offset) {
        // Offset line feeds make offset blank lines, the last starting at offset - 1, and move the
        // record across the boundaries at 64 and 128.
        const QByteArray shifted = QByteArray(offset, '\n') + bytes;
        PlainRecordScanner there(shifted);
        QCOMPARE(int(there.read(offset)), result);
        QCOMPARE(int(there.read(offset - 1)), int(PlainRecordScanner::Result::Blank));
        // For Other only the result is compared; the record goes to the general reader.
        if (result == int(PlainRecordScanner::Result::Other))
            continue;
        // Reading at offset again follows the blank line's read, so the end, moved by offset, the
        // field count and the kept fields compared next are the record's.
        QCOMPARE(there.read(offset), scanner.read(0));
        QCOMPARE(there.nextRecord() - offset, scanner.nextRecord());
        QCOMPARE(there.fieldCount(), scanner.fieldCount());
        for (int i = 0; i < PlainRecordScanner::kKeptFields; ++i)
            QCOMPARE(there.field(i), scanner.field(i));
    }
    // A blank line is passed over whole: the next record starts right after it, and the general
    // reader finds no record in it.
    if (result == int(PlainRecordScanner::Result::Blank)) {
        QCOMPARE(scanner.nextRecord(), record.size());
        QVERIFY(RecordForm::parseRecords(record).isEmpty());
    }
    if (result != int(PlainRecordScanner::Result::Record))
        return;
    // For a record, the next one starts right after its line end, and the general reader finds
    // exactly one record with the same field count and, for the kept fields, the same text.
    QCOMPARE(scanner.nextRecord(), record.size());
    const QList<QStringList> general = RecordForm::parseRecords(record);
    QCOMPARE(general.size(), 1);
    QCOMPARE(scanner.fieldCount(), general.first().size());
    for (int i = 0; i < PlainRecordScanner::kKeptFields && i < scanner.fieldCount(); ++i)
        QCOMPARE(TextCodec::fromCp1252(scanner.field(i)), general.first().at(i));
    // The general reader finds the same record; it stops at a carriage
    // return, and what lies between there and the scanner's next line holds
    // no record.
    FastRecordReader reader(bytes);
    QVERIFY(reader.next());
    QCOMPARE(reader.fieldCount(), scanner.fieldCount());
    QVERIFY(reader.position() <= scanner.nextRecord());
    QVERIFY(RecordForm::parseRecords(bytes.mid(reader.position(), scanner.nextRecord() - reader.position())).isEmpty());
}

// Awkward records among plain sale lines: the proposal read in place equals
// the one built from the general record form, the odd records included.
void TestTickets::proposalMatchesTheRecordForm_data()
{
    // Each row sets awkward records between copies of a plain block: a sale header, the filler and
    // one sale line.
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray header
        = TicketFiles::header(kDay1, QStringLiteral("09:00:00"), QStringLiteral("1.00"), QStringLiteral("1.00"));
    const QByteArray plain = header + plainFiller() + plainLine("700010", "ACTIVO", "2");

    QTest::newRow("plain lines") << plain + plain;
    QTest::newRow("doubled quotes in a description")
        << plain + plainLine("700020", "DI \"\"X\"\" Y", "1") + plainLine("700020", "DI \"\"X\"\" Y", "4") + plain;
    QTest::newRow("commas and a separator inside quotes")
        << plain + plainLine("700030", "A,B", "1") + plainLine("700030", "\",\"", "2") + plain;
    // A bare units field with blanks around it, which makes the record not plain.
    QTest::newRow("bare units with blanks") << plain
            + QByteArray("\"700010\",\"ACTIVO\",\"\", 3 ,\"1.00\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                         "\"\"\r\n")
            + plain;
    // Units of "1.6" and an empty units field; the reading in place must count them as
    // TicketDay::unitCount does.
    QTest::newRow("units that are not plain digits")
        << plain + plainLine("700040", "DECIMAL", "1.6") + plainLine("700040", "DECIMAL", "") + plain;
    // A record of four fields and one with a field more than a sale line; the reference skips
    // both, so they must add nothing.
    QTest::newRow("short and long records are skipped") << plain + QByteArray("\"700050\",\"CORTO\",\"\",\"9\"\r\n")
            + plainLine("700050", "LARGO", "9").chopped(2) + ",\"x\"\r\n" + plain;
    QTest::newRow("line feeds only and blank lines")
        << plain + plainLine("700060", "LF", "1").chopped(2) + "\n\n\r\n  \r\n" + plain;
    QTest::newRow("line end inside quotes")
        << plain + plainLine("700070", "DOS\r\nLINEAS", "1") + plainLine("700070", "DOS\nLINEAS", "1") + plain;
    // A lone carriage return ends a one-field record, which is skipped, and the next sale line
    // still counts.
    QTest::newRow("lone carriage return ends a record")
        << plain + "\"700080\"\r" + plainLine("700080", "TRAS CR", "5") + plain;
    // The two long descriptions share their first 30 characters, ending in a blank, and BLANCOS
    // differs only in trailing blanks, so cutting and trimming decide which lines share a row.
    QTest::newRow("description cut at 30 characters, blanks at its end") << plain
            + plainLine("700090", "DESCRIPCION DE MAS DE TREINTA CARACTERES A", "1")
            + plainLine("700090", "DESCRIPCION DE MAS DE TREINTA CARACTERES B", "2")
            + plainLine("700091", "BLANCOS  ", "1") + plainLine("700091", "BLANCOS", "1")
            + plainLine("7000912345", "CODIGO LARGO", "1") + plain;
    QTest::newRow("windows-1252 letters") << plain + plainLine("700100", "CAF\xc9 \x80 \xf1", "2") + plain;
    // The file ends inside a quoted field here, and without a final line end in the next row.
    QTest::newRow("unclosed quote at the end") << plain + "\"700110\",\"ABIERTO";
    QTest::newRow("no line end at the end") << plain + plainLine("700120", "FINAL", "3").chopped(2);
    // Units far beyond int, once positive and twice negative, as in hugeUnitsStopAtTheLimit.
    QTest::newRow("units beyond any count, twice") << plain
            + plainLine("700140", "ENORME", "2555555555555555555555555555555555552.90")
            + plainLine("700140", "ENORME", "-2555555555555555555555555555555555552.90")
            + plainLine("700140", "ENORME", "-2555555555555555555555555555555555552.90") + plain;
    // A doubled quote followed by a comma, a sale line, then a malformed last line, all near the
    // end of the buffer.
    QTest::newRow("malformed records near the end")
        << plain + "\"a\"\"b\",\r\n" + plainLine("700130", "CASI AL FINAL", "1") + "x,\"y\"z\r\n";
}

void TestTickets::proposalMatchesTheRecordForm()
{
    QFETCH(QByteArray, bytes);
    // The rows carry their order, so this also checks that both paths sort alike.
    QCOMPARE(proposalOfFile(bytes), proposalByRecordForm(bytes));
}

// Plain sale lines with awkward ones among them, at random.
void TestTickets::proposalMatchesTheRecordFormOnRandomFiles()
{
    // Empty codes and "<TICKET>" give lines the reference skips; the descriptions bring case,
    // commas, a quoted separator, more than 30 characters, a trailing blank and bytes above 0x7F.
    const QByteArray codes[] = { "700010", "700020", "7000301", "", "<TICKET>" };
    const QByteArray descriptions[]
        = { "ACTIVO", "activo", "A,B", "\",\"", "TREINTA Y UNO CARACTERES DE TEXTO", "BLANCO ", "\xd1\xe1" };
    const QByteArray units[] = { "1", "2", "12", " 3", "1.5", "" };
    // Fragments that break the plain form: doubled quotes, bare text, lone line-end bytes, a lone
    // quote or comma, blanks and a line feed inside quotes.
    const char *const odd[] = { "\"a\"\"b\",\"c\"", "x, y", "\"a\" b", "\r", "\n", "\"", ",", "  ", "\"a\nb\"" };
    std::mt19937 random(17);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int lines = int(random() % 40);
        for (int l = 0; l < lines; ++l) {
            QByteArray line = plainLine(codes[random() % std::size(codes)],
                descriptions[random() % std::size(descriptions)], units[random() % std::size(units)]);
            // One line in six gets a fragment at a random byte, which may split a field.
            if (random() % 6 == 0)
                line.insert(qsizetype(random() % line.size()), odd[random() % std::size(odd)]);
            // One in eight loses its final line feed, leaving a lone carriage return before the
            // next line.
            if (random() % 8 == 0)
                line.chop(1);
            bytes += line;
        }
        QVERIFY2(proposalOfFile(bytes) == proposalByRecordForm(bytes), bytes.toPercentEncoding().constData());
    }
}

// A units field far beyond any count (a damaged file) reads as the largest
// int, so that the sum of its lines neither wraps nor overflows.
void TestTickets::hugeUnitsStopAtTheLimit()
{
    const QByteArray huge = "2555555555555555555555555555555555552.90";
    const QByteArray bytes
        = TicketFiles::header(kDay1, QStringLiteral("09:00:00"), QStringLiteral("1.00"), QStringLiteral("1.00"))
        + plainFiller() + plainLine("700140", "ENORME", huge)
        + plainLine("700140", "ENORME", huge) + plainLine("700150", "NEGATIVO", "-" + huge);
    const QStringList rows = proposalOfFile(bytes);
    // Each huge line counts 2147483647, the largest int, so two make 4294967294 with no wrap; the
    // negative one stops at -2147483647.
    QVERIFY2(rows.contains(QStringLiteral("700140|ENORME|4294967294")), qPrintable(rows.join(u'\n')));
    QVERIFY2(rows.contains(QStringLiteral("700150|NEGATIVO|-2147483647")), qPrintable(rows.join(u'\n')));
    // The reference, counting through TicketDay::unitCount, gives the same rows.
    QCOMPARE(rows, proposalByRecordForm(bytes));
}

// Enough following days for the files to be read several at once: the
// proposal is the one of all the days' lines read in a row, and the day
// that cannot be read is the one named.
void TestTickets::proposalOverManyDaysAddsEveryDayOnce()
{
    const QByteArray codes[] = { "700010", "700020", "700030", "700040" };
    // Two descriptions differ only in case, so days share codes under different rows.
    const QByteArray descriptions[] = { "ACTIVO", "activo", "BETA", "GAMMA 2" };
    std::mt19937 random(29);
    TempHome home;
    QByteArray all;
    QStringList gone;
    const QDate first(2026, 1, 1);
    // Ninety daily files, each a header and random sale lines.
    for (int d = 0; d < 90; ++d) {
        const QString day = first.addDays(d).toString(QStringLiteral("yyyyMMdd"));
        QByteArray bytes = header(day, QStringLiteral("09:00:00"), QStringLiteral("1.00"), QStringLiteral("1.00"));
        for (int l = 0; l < int(random() % 30); ++l)
            bytes += plainLine(codes[random() % std::size(codes)], descriptions[random() % std::size(descriptions)],
                QByteArray::number(int(random() % 5)));
        writeDay(home, day, bytes);
        // These two days stay out of the expected text, since their files are removed below.
        if (d == 47 || d == 71)
            gone.append(day + QStringLiteral(".tk"));
        else
            all += bytes;
    }
    TicketsForm form(home.paths(), false);
    form.Timer1Tick();
    // Starting at the first day makes every later day part of the proposal.
    form.loadFile(0);
    // Two days' files go after the window listed them.
    for (const QString &name : gone)
        QVERIFY(QFile::remove(home.path() + QStringLiteral("/datos/tickets/") + name));
    form.Command1Click();
    QStringList expected;
    // The reference rows gain the empty second cell and a quantity to order equal to the units.
    for (const QString &row : proposalByRecordForm(all)) {
        const QStringList parts = row.split(u'|');
        expected.append(parts.at(0) + u"||" + parts.at(1) + u'|' + parts.at(2) + u'|' + parts.at(2));
    }
    QCOMPARE(gridRows(form.Vdx()), expected);
    // Of the two unreadable days, only the later one is named.
    QCOMPARE(form.problem(),
        QStringLiteral("No se puede leer el fichero de tickets ") + gone.last()
            + QStringLiteral("; la propuesta no incluye ese día."));
}

// Defines main with a QCoreApplication and runs every slot of TestTickets, the one defined below
// included.
QTEST_GUILESS_MAIN(TestTickets)
// The proposal's order against the comparison of texts it stands for:
// description and code as one text without regard to case, then with it,
// over characters of every byte of code page 1252.
void TestTickets::proposalOrderIgnoresCaseThenKeepsIt()
{
    // A small pool in its first 20 bytes, then every byte from 0x21 to 0xFF except 0xA0.
    QByteArray pool = "aAbBzZ09\xf1\xd1\xe9\xc9\x9c\x8c\x9a\x8a\xff\x9f\xdf\xb5\xe6\xc6";
    for (int b = 0x21; b <= 0xFF; ++b) {
        if (b != 0xA0)
            pool += char(b);
    }
    std::mt19937 random(23);
    const auto text = [&](int length, int narrow) {
        QByteArray bytes;
        for (int i = 0; i < length; ++i)
            bytes += pool.at(int(random() % uint(narrow ? 20 : pool.size())));
        return TextCodec::fromCp1252(bytes);
    };
    OrderProposal proposal;
    QStringList keys;
    for (int i = 0; i < 3000; ++i) {
        // Three texts in four draw only from the small pool, so equal keys, and keys equal but for
        // case, come up often.
        const int narrow = int(random() % 4);
        const QString description = text(30, narrow);
        const QString code = text(6, narrow);
        // Each pair is added with one unit; an equal pair merges into its entry.
        proposal.add(description, code, 1);
        keys.append(description + code);
    }
    // The expected order: duplicates dropped, then sorted without regard to case, with ties
    // between texts equal but for case broken by plain comparison.
    keys.removeDuplicates();
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    const QList<OrderProposal::Entry> entries = proposal.entries();
    // One entry per distinct description and code, in that order.
    QCOMPARE(entries.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        QCOMPARE(entries.at(i).description + entries.at(i).code, keys.at(i));
}

#include "tst_tickets.moc"
