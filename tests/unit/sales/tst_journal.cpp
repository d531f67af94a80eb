/*
 * Tests the ticket journal, in which each charged sale gets a record whose huella is computed over
 * the record before it. SaleFixture plays the sale screen with keys, queued answers and fake
 * alerts and printers on a home of its own; tests charge sales with F10, then read diario.txt as
 * lines or as TicketJournal records and check them with verify() and with the command-line tool.
 * Tampering, a charge killed through KilledAt and a journal cut short are followed by a second
 * SaleFixture on the same home whose start must report or repair. The closing test builds a day's
 * file directly with TicketFiles and appendSale instead of charging.
 */
#include "KilledAt.h"
#include "SaleFixture.h"

#include "sales/DayClosing.h"
#include "sales/TicketJournal.h"
#include "sales/TicketsForm.h"
#include "TicketFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// A backslash path as the fixture takes them; put and file place it inside the home.
const QString kDiario = QStringLiteral("\\datos\\tickets\\diario.txt");

// A station whose journal has a NIF and a series.
void startWithJournal(SaleFixture &f)
{
    // The series T1- yields record numbers T1-000001, T1-000002 and so on.
    f.put(QStringLiteral("\\station.ini"), "[journal]\nnif=B12345678\nseries=T1-\n");
    f.start();
}

// Charges a sale of 12.50 (or of what it is told, through ReCobrar's answer
// only changing the till amount).
void charge(SaleFixture &f, const QString &tillAmount = QStringLiteral("12.50"))
{
    sellTwelveFifty(f);
    // The queued answer is the till amount and, when it is not 12.50, a client name, so a till of
    // 10 leaves 2.50 pending for that client.
    f.ui.cobrarAnswers.enqueue({ tillAmount, tillAmount == u"12.50" ? QString() : QStringLiteral("ANA RUIZ") });
    f.key(Qt::Key_F10);
    // No lines left on screen shows the charge went through.
    QCOMPARE(f.lines(), 0);
}

QList<QByteArray> journalLines(const SaleFixture &f)
{
    // The trailing newline leaves an empty piece, dropped here.
    QList<QByteArray> lines = f.file(kDiario).split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

TicketJournal journalOf(SaleFixture &f)
{
    // Built anew from the files and station.ini on each call, so it sees what is on disk now.
    return TicketJournal(f.sales.files(), TicketJournal::Settings::load(f.path(QStringLiteral("\\station.ini"))));
}

int alerts(const SaleFixture &f, const QString &alerta)
{
    // Counts alerts with the given title, over all alerts the fixture recorded.
    int n = 0;
    for (const FakeUi::Alert &a : f.ui.alerts)
        n += a.alerta == alerta ? 1 : 0;
    return n;
}

// The tool's verdict on a home: its exit status and what it wrote.
std::pair<int, QString> verifyWithTool(const QString &home)
{
    QProcess tool;
    // QM_TOOL_PATH comes from the build; waits up to 30 seconds and returns the exit code with
    // stdout and stderr joined.
    tool.start(QStringLiteral(QM_TOOL_PATH), { QStringLiteral("verify-journal"), QStringLiteral("--home"), home });
    tool.waitForFinished(30000);
    return { tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()) };
}

Money totalOf(const QByteArray &sale)
{
    // The header text has the total in characters 30 to 39, right after the time: a header like
    // "<TICKET>P", a day, two spaces, a time and then "     12.50" gives 12.50 once trimmed.
    return Money::fromText(RecordForm::parseRecords(sale).first().value(0).mid(30, 10).trimmed());
}

} // namespace

// The ticket journal: every charged sale chained by its huella, checked by
// the tool and at start, and a record a crash kept out added at restart.
class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void publicExampleHash();
    void chainOfThreeSales();
    void tamperingIsFound_data();
    void tamperingIsFound();
    void brokenChainIsToldOnceAtStart();
    void killedBeforeTheRecord();
    void cutJournalIsRecovered();
    void numbersSurviveRestart();
    void closingOfAFixtureDay();
    void receiptAfterCharging();
};

// Fixed inputs must give the fixed hash; timestamp turns an offset in seconds into sign and
// hours:minutes, 3600 into +01:00 and -16200 into -04:30, and dateOfDay turns yyyyMMdd into
// dd-MM-yyyy.
void TestJournal::publicExampleHash()
{
    QCOMPARE(TicketJournal::huella(QStringLiteral("89890001K"), QStringLiteral("12345678/G33"),
                 QStringLiteral("01-01-2024"), QStringLiteral("F1"), QStringLiteral("12.35"), QStringLiteral("123.45"),
                 QString(), QStringLiteral("2024-01-01T19:20:30+01:00")),
        QStringLiteral("3C464DAF61ACB827C65FDA19F352A4E3BDC2C640E9E9FC4CC058073F38F12F60"));
    QCOMPARE(TicketJournal::timestamp(QDateTime(QDate(2024, 1, 1), QTime(19, 20, 30), Qt::OffsetFromUTC, 3600)),
        QStringLiteral("2024-01-01T19:20:30+01:00"));
    QCOMPARE(TicketJournal::timestamp(QDateTime(QDate(2024, 7, 1), QTime(9, 5, 0), Qt::OffsetFromUTC, -16200)),
        QStringLiteral("2024-07-01T09:05:00-04:30"));
    QCOMPARE(TicketJournal::dateOfDay(QStringLiteral("20260315")), QStringLiteral("15-03-2026"));
}

// Three charges give an INICIO record and three VENTA records; the middle sale was paid 10 in the
// till yet its record still shows 12.50.
void TestJournal::chainOfThreeSales()
{
    SaleFixture f;
    startWithJournal(f);
    charge(f);
    charge(f, QStringLiteral("10"));
    charge(f);

    const QList<QByteArray> lines = journalLines(f);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(0).startsWith("INICIO|I-20260315|B12345678|15-03-2026|"), lines.at(0).constData());
    // Captures the last digit of the number, then the sale's offset and length in the ticket file.
    static const QRegularExpression sale(QStringLiteral(
        "^VENTA\\|T1-00000(\\d)\\|B12345678\\|15-03-2026\\|2026-03-15T10:30:05[+-]\\d\\d:\\d\\d\\|0.00\\|12.50\\|"
        "20260315\\|(\\d+)\\|(\\d+)\\|[0-9A-F]{64}\\|\\|[0-9A-F]{64}$"));
    const QByteArray ticketFile = f.file(kTicketFile);
    // Adding each length to the offset must reach the next record's offset and in the end the file
    // size, so the records cover the file with no gap or overlap.
    qint64 expectedOffset = 0;
    for (int i = 1; i <= 3; ++i) {
        const QRegularExpressionMatch m = sale.match(QString::fromUtf8(lines.at(i)));
        QVERIFY2(m.hasMatch(), lines.at(i).constData());
        QCOMPARE(m.captured(1).toInt(), i);
        // Each record points at its own sale in the ticket file, one after the other.
        QCOMPARE(m.captured(2).toLongLong(), expectedOffset);
        QVERIFY(ticketFile.mid(expectedOffset).startsWith("\"<TICKET>P 20260315"));
        expectedOffset += m.captured(3).toLongLong();
    }
    QCOMPARE(expectedOffset, ticketFile.size());

    // The huella of each sale is computed over the one before it.
    const QList<TicketJournal::Record> records = journalOf(f).records();
    QCOMPARE(records.size(), 4);
    // Index 0 is INICIO, so index 2 is the second sale; its huella is rebuilt from its fields, the
    // previous huella and its own timestamp.
    QCOMPARE(records.at(2).huella,
        TicketJournal::huella(QStringLiteral("B12345678"), QStringLiteral("T1-000002"), QStringLiteral("15-03-2026"),
            QStringLiteral("F2"), QStringLiteral("0.00"), QStringLiteral("12.50"), records.at(1).huella,
            records.at(2).timestamp));
    QVERIFY(journalOf(f).verify().ok);
    // The tool must agree: exit status 0 and all four records reported correct.
    const auto [status, output] = verifyWithTool(f.home.path());
    QCOMPARE(status, 0);
    QVERIFY2(output.contains(QStringLiteral("4 registros correctos")), qPrintable(output));
}

// Each change and the first record number verify must report; journal edits break at the record
// touched or the one after a removed or moved record, ticket file edits at the sale whose bytes
// changed or moved, and a sale with no record at the day's file name.
void TestJournal::tamperingIsFound_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("brokenAt");
    QTest::newRow("amount changed in the journal") << "journal amount"
                                                   << "T1-000002";
    QTest::newRow("record deleted") << "journal delete"
                                    << "T1-000003";
    QTest::newRow("records swapped") << "journal swap"
                                     << "T1-000003";
    QTest::newRow("ticket file edited") << "ticket edit"
                                        << "T1-000002";
    QTest::newRow("ticket deleted from the file") << "ticket delete"
                                                  << "T1-000002";
    QTest::newRow("ticket inserted in the file") << "ticket insert"
                                                 << "T1-000002";
    QTest::newRow("ticket added at the end") << "ticket append"
                                             << "20260315.tk";
}

void TestJournal::tamperingIsFound()
{
    QFETCH(QString, change);
    QFETCH(QString, brokenAt);
    SaleFixture f;
    startWithJournal(f);
    charge(f);
    charge(f, QStringLiteral("10"));
    charge(f);

    QList<QByteArray> lines = journalLines(f);
    QByteArray ticket = f.file(kTicketFile);
    // Searching from offset 1 skips the first sale at 0 and finds where the second and third
    // begin.
    const qint64 second = ticket.indexOf("\"<TICKET>", 1);
    const qint64 third = ticket.indexOf("\"<TICKET>", second + 1);
    if (change == u"journal amount")
        lines[2].replace("|12.50|", "|1.50|");
    else if (change == u"journal delete")
        lines.removeAt(2);
    else if (change == u"journal swap")
        lines.swapItemsAt(2, 3);
    else if (change == u"ticket edit")
        ticket.replace(ticket.indexOf("10.00", second), 5, "12.50");
    else if (change == u"ticket delete")
        ticket.remove(second, third - second);
    else if (change == u"ticket insert")
        ticket.insert(second, ticket.mid(0, second));
    else if (change == u"ticket append")
        ticket.append(ticket.mid(0, second));
    // Written back with the final newline that the journal lines had.
    f.put(kDiario, lines.join('\n') + '\n');
    f.put(kTicketFile, ticket);

    const TicketJournal::Check check = journalOf(f).verify();
    QVERIFY(!check.ok);
    QVERIFY2(check.number.startsWith(brokenAt), qPrintable(check.number + u' ' + check.problem));
    const auto [status, output] = verifyWithTool(f.home.path());
    // The tool exits with 1 on a broken chain and names the record.
    QCOMPARE(status, 1);
    QVERIFY2(output.contains(brokenAt), qPrintable(output));
}

// Changing the first 12.50 in the ticket file breaks the first sale; nothing is told while
// running, one alert comes at the next start and further work does not repeat it.
void TestJournal::brokenChainIsToldOnceAtStart()
{
    SaleFixture f;
    startWithJournal(f);
    charge(f);
    charge(f);
    QByteArray ticket = f.file(kTicketFile);
    ticket.replace(ticket.indexOf("12.50"), 5, "02.50");
    f.put(kTicketFile, ticket);
    QCOMPARE(alerts(f, QStringLiteral("Diario de tickets")), 0);

    SaleFixture again(f.home.path());
    again.start();
    QCOMPARE(alerts(again, QStringLiteral("Diario de tickets")), 1);
    QVERIFY(again.ui.lastAlert().sustituye.contains(QStringLiteral("T1-000001")));
    charge(again);
    again.logic.acc(7);
    QCOMPARE(alerts(again, QStringLiteral("Diario de tickets")), 1);
}

// Killed at charge.ticket, the second sale is in the ticket file but the journal holds only INICIO
// and the first sale.
void TestJournal::killedBeforeTheRecord()
{
    SaleFixture f;
    startWithJournal(f);
    charge(f);
    QVERIFY(killedAt(QStringLiteral("charge.ticket"), [&f] { charge(f); }));
    QCOMPARE(journalLines(f).size(), 2);

    // Two restarts: the first adds the missing record marked recovered and says so once, the
    // second finds nothing to add.
    for (int restart = 0; restart < 2; ++restart) {
        SaleFixture again(f.home.path());
        again.start();
        const QList<TicketJournal::Record> records = journalOf(again).records();
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(2).number, QStringLiteral("T1-000002"));
        QVERIFY(records.at(2).recovered());
        QCOMPARE(records.at(2).total, QStringLiteral("12.50"));
        QVERIFY(journalOf(again).verify().ok);
        // Told once, with the finished charge, never silently.
        QCOMPARE(alerts(again, QStringLiteral("Venta cobrada")), restart == 0 ? 1 : 0);
        QCOMPARE(alerts(again, QStringLiteral("Diario de tickets")), 0);
        if (restart == 0) {
            QVERIFY2(
                again.ui.lastAlert().sustituye.endsWith(QStringLiteral("en el diario como T1-000002 (recuperada)")),
                qPrintable(again.ui.lastAlert().sustituye));
        }
    }
}

// Three sales, then the last journal record removed and the one before it cut, so two records must
// come back from the ticket file.
void TestJournal::cutJournalIsRecovered()
{
    SaleFixture f;
    startWithJournal(f);
    charge(f);
    charge(f);
    charge(f);
    // The last record lost whole, the one before it cut in the middle.
    QByteArray journal = f.file(kDiario);
    // Finds the newline ending the second-to-last line and chops all after it: for a journal
    // ending "A\nB\nC\n", this leaves "A\nB\n".
    journal.chop(journal.size() - journal.lastIndexOf('\n', journal.size() - 2) - 1);
    // Then 40 bytes more cut into record B, newline included.
    journal.chop(40);
    f.put(kDiario, journal);

    SaleFixture again(f.home.path());
    again.start();
    const QList<TicketJournal::Record> records = journalOf(again).records();
    QCOMPARE(records.size(), 4);
    QVERIFY(!records.at(1).recovered());
    for (int i = 2; i <= 3; ++i) {
        QCOMPARE(records.at(i).number, QStringLiteral("T1-00000%1").arg(i));
        QVERIFY(records.at(i).recovered());
    }
    QVERIFY(journalOf(again).verify().ok);
    // One alert lists both recovered numbers.
    QVERIFY(again.ui.lastAlert().sustituye.contains(QStringLiteral("T1-000002, T1-000003")));
}

// After a restart numbering goes on from the journal instead of starting again at 1.
void TestJournal::numbersSurviveRestart()
{
    SaleFixture f;
    startWithJournal(f);
    charge(f);
    charge(f);

    SaleFixture again(f.home.path());
    again.start();
    charge(again);
    QStringList numbers;
    for (const TicketJournal::Record &r : journalOf(again).records())
        numbers.append(r.number);
    QCOMPARE(numbers,
        QStringList({ QStringLiteral("I-20260315"), QStringLiteral("T1-000001"), QStringLiteral("T1-000002"),
            QStringLiteral("T1-000003") }));
    QVERIFY(journalOf(again).verify().ok);
}

// A day's file made by hand: three sales with a split type line, a partly paid sale for a client,
// and a return with an order line.
void TestJournal::closingOfAFixtureDay()
{
    using namespace TicketFiles;
    SaleFixture f;
    f.put(QStringLiteral("\\station.ini"), "[journal]\nnif=B12345678\nseries=T1-\n");
    const QString day = QStringLiteral("20260315");
    const QList<QByteArray> sales {
        header(day, QStringLiteral("09:15:00"), QStringLiteral("12.50"), QStringLiteral("12.50"))
            + line(QStringLiteral("700010"), QStringLiteral("ACTIVO"), QStringLiteral("1"), QStringLiteral("10.00"))
            + line(QStringLiteral("700060"), QStringLiteral("SOBRE"), QStringLiteral("1"), QStringLiteral("22.90"),
                QStringLiteral("P"), QStringLiteral("2.50")),
        header(day, QStringLiteral("10:00:00"), QStringLiteral("30.00"), QStringLiteral("10.00"),
            QStringLiteral("Ana Ruiz"))
            + line(QStringLiteral("700030"), QStringLiteral("REDUCIDO"), QStringLiteral("2"), QStringLiteral("15.00"),
                QStringLiteral("N"), QStringLiteral("30.00")),
        header(day, QStringLiteral("11:30:00"), QStringLiteral("-3.00"), QStringLiteral("-3.00"))
            + line(QStringLiteral("700080"), QStringLiteral("DEVOLUCION"), QStringLiteral("-1"), QStringLiteral("3.00"),
                QStringLiteral("N"), QStringLiteral("-3.00"))
            + order(QStringLiteral("700070"), QStringLiteral("GENERICO"), QStringLiteral("4")),
    };
    const TicketJournal journal = journalOf(f);
    QByteArray file;
    for (const QByteArray &sale : sales) {
        // Each record points at the sale's offset, the file size before it is added; an empty
        // result means appended.
        QVERIFY(journal.appendSale(day, file.size(), sale, totalOf(sale), Money()).isEmpty());
        file += sale;
    }
    f.put(kTicketFile, file);

    TicketsForm form(f.home.paths(), true);
    form.Timer1Tick();
    DayClosing::Report r;
    // Totals traced: 12.50 + 30.00 - 3.00 = 39.50 charged, 12.50 + 10.00 - 3.00 = 19.50 in the
    // till, 30.00 - 10.00 = 20.00 pending, type N 10.00 + 30.00 - 3.00 = 37.00 and type P 2.50,
    // with the order's 4 units counted apart.
    QVERIFY(form.closeDay(&r).isEmpty());
    QCOMPARE(r.tickets, 3);
    QCOMPARE(r.first, QStringLiteral("T1-000001"));
    QCOMPARE(r.last, QStringLiteral("T1-000003"));
    QCOMPARE(r.ticketTotal.toString(), QStringLiteral("39.50"));
    // The same figures as the tickets window.
    QCOMPARE(r.ventas.toString(), form.Label3(0));
    QCOMPARE(r.caja.toString(), form.Label3(1));
    QCOMPARE(r.pendiente.toString(), form.Label3(2));
    QCOMPARE(r.caja.toString(), QStringLiteral("19.50"));
    QCOMPARE(r.pendiente.toString(), QStringLiteral("20.00"));
    QCOMPARE(r.pendingByClient.size(), 1);
    // The client name given in mixed case is reported uppercased.
    QCOMPARE(r.pendingByClient.first().first, QStringLiteral("ANA RUIZ"));
    QCOMPARE(r.pendingByClient.first().second.toString(), QStringLiteral("20.00"));
    QCOMPARE(r.byType.size(), 2);
    QCOMPARE(r.byType.at(0).first, QStringLiteral("N"));
    QCOMPARE(r.byType.at(0).second.toString(), QStringLiteral("37.00"));
    QCOMPARE(r.byType.at(1).first, QStringLiteral("P"));
    QCOMPARE(r.byType.at(1).second.toString(), QStringLiteral("2.50"));
    QCOMPARE(r.returnLines, 1);
    QCOMPARE(r.returns.toString(), QStringLiteral("-3.00"));
    QCOMPARE(r.orderLines, 1);
    QCOMPARE(r.orderedUnits, 4);
    QList<TicketJournal::Record> records = journal.records();
    QCOMPARE(records.size(), 4);
    // No INICIO here, so index 2 is the last sale and the closing carries its huella.
    QCOMPARE(r.lastHuella, records.at(2).huella);
    QCOMPARE(records.last().kind, QStringLiteral("CIERRE"));
    // The CIERRE record holds count, first and last number in its note and the total charged.
    QCOMPARE(records.last().note, QStringLiteral("3,T1-000001,T1-000003"));
    QCOMPARE(records.last().total, QStringLiteral("39.50"));
    QVERIFY(r.closedBefore.isEmpty());
    QVERIFY(journal.verify().ok);

    // A second closing records nothing and shows the first.
    DayClosing::Report again;
    // Closing again adds no record and reports when the first closing happened, with its figures.
    QVERIFY(form.closeDay(&again).isEmpty());
    QCOMPARE(journal.records().size(), 4);
    QCOMPARE(again.closedBefore, records.last().timestamp);
    const QStringList text = DayClosing::lines(again);
    QVERIFY(text.contains(QStringLiteral("Este día ya se cerró el ") + records.last().timestamp));
    QVERIFY(text.contains(QStringLiteral("Primer cierre: 3 tickets, del T1-000001 al T1-000003, total 39.50")));
    QCOMPARE(again.lastHuella, r.lastHuella);

    // A closed day's file may still grow: the closing covers what it held.
    QByteArray later = f.file(kTicketFile);
    const QByteArray sale = header(day, QStringLiteral("20:00:00"), QStringLiteral("1.00"), QStringLiteral("1.00"));
    QVERIFY(journal.appendSale(day, later.size(), sale, totalOf(sale), Money()).isEmpty());
    f.put(kTicketFile, later + sale);
    QVERIFY(journal.verify().ok);
}

// With a receipt printer set, charging 12.50 with 10 in the till prints one receipt as a PDF named
// by the sale number.
void TestJournal::receiptAfterCharging()
{
    SaleFixture f;
    f.put(QStringLiteral("\\station.ini"),
        "[journal]\nnif=B12345678\nseries=T1-\n[receipt]\nprinter=PDF\npharmacy=FARMACIA DEMO\n");
    f.start();
    charge(f, QStringLiteral("10"));
    QCOMPARE(f.printers.printed.size(), 1);
    const FakePrinters::Document receipt = f.printers.printed.first();
    QCOMPARE(receipt.printer, QStringLiteral("PDF"));
    QVERIFY2(receipt.pdfPath.endsWith(QStringLiteral("/recibos/T1-000001.pdf")), qPrintable(receipt.pdfPath));
    // The QR text holds the NIF, the number, the day and the full 12.50, not the 10 paid.
    QCOMPARE(receipt.qrText,
        QStringLiteral("https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345678"
                       "&numserie=T1-000001&fecha=15-03-2026&importe=12.50"));
    QCOMPARE(receipt.lines.first(), QStringLiteral("FARMACIA DEMO"));
    QVERIFY(receipt.lines.contains(QStringLiteral("Factura simplificada T1-000001")));
    QVERIFY(receipt.lines.contains(QStringLiteral("SOBRE REFERENCIA")));
    // The pending line shows 12.50 - 10.00 = 2.50 for the client.
    QVERIFY(receipt.lines.contains(QStringLiteral("Pendiente ANA RUIZ                  2.50")));

    // The last receipt prints again on demand.
    QVERIFY(f.sales.printLastReceipt());
    QCOMPARE(f.printers.printed.size(), 2);
    QCOMPARE(f.printers.printed.last().lines, receipt.lines);

    // Turned off, charging prints nothing.
    f.put(QStringLiteral("\\station.ini"), "[journal]\nnif=B12345678\n[receipt]\nenabled=0\n");
    f.logic.acc(7);
    charge(f);
    QCOMPARE(f.printers.printed.size(), 2);
    QCOMPARE(journalOf(f).records().last().number, QStringLiteral("T1-000002"));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
