/*
 * Injects faults into the sale's file writes and checks that the sale can be recovered. SmallDisk,
 * set over the Datos directory, fills the disk before a write and frees it afterwards. killedAt
 * runs an action that must reach the named step (charge.*, take.*, leave.*). After that, a new
 * SaleFixture on the same home directory acts as a restart. The killed cases restart twice, so
 * recovery must give the same result when it runs again. The files involved are VenTmp (the saved
 * sale), Dispensado.txt (dispensed packs), and VenDido and the day's ticket file (charged sales).
 */
#include "KilledAt.h"
#include "SaleFixture.h"
#include "SmallDisk.h"

#include "core/RecordForm.h"

using namespace SaleLine;

namespace {

// A sale of two typed lines, saved to VenTmp by leaving the sale and
// coming back, as a sale that crossed the e-prescription view is.
void savedSaleOnScreen(SaleFixture &f)
{
    // After this, the sale on screen has two lines and VenTmp holds two records, which the fault
    // tests then disturb.
    sellTwelveFifty(f);
    f.key(Qt::Key_F11);
    f.logic.acc(7);
    QCOMPARE(f.lines(), 2);
    // Confirms the sale really reached VenTmp, so the tests that follow start from a saved file.
    QCOMPARE(RecordForm::parseRecords(f.file(kVenTmp)).size(), 2);
}

int count(const QByteArray &bytes, const QByteArray &what)
{
    // QByteArray::count returns a size type; the cast lets QCOMPARE match it against int literals.
    return int(bytes.count(what));
}

QByteArray firstDispensedLine()
{
    // The first 175 bytes are the first dispensed record only, the same slice tst_sale_files takes
    // as "the first line only".
    return testData(QStringLiteral("Dispensado.txt")).left(175);
}

// This searches every alert, not just the last one, because other alerts may come after the one
// being looked for.
bool alerted(const SaleFixture &f, const QString &alerta)
{
    for (const FakeUi::Alert &a : f.ui.alerts) {
        if (a.alerta == alerta)
            return true;
    }
    return false;
}

} // namespace

// The sale's write paths on a full disk and killed at each step: after a
// restart nothing is lost and nothing is doubled.
class TestSaleFaults : public QObject
{
    Q_OBJECT

private slots:
    void fullDiskLeavingKeepsTheSale();
    void fullDiskTakingPacksKeepsThemInDispensado();
    void fullDiskChargingChargesNothing();
    void killedWhileCharging_data();
    void killedWhileCharging();
    void killedWhileTakingPacks_data();
    void killedWhileTakingPacks();
    void killedWhileLeaving();
    void numbersOutOfRangeAreTold();
};

// Leaving with the disk full must keep the sale on screen and leave the previously saved VenTmp
// unchanged.
void TestSaleFaults::fullDiskLeavingKeepsTheSale()
{
    SaleFixture f;
    SmallDisk disk(f.home.path() + QStringLiteral("/Datos"));
    f.start();
    savedSaleOnScreen(f);
    const QByteArray saved = f.file(kVenTmp);
    f.add(QStringLiteral("700020"));
    f.key(Qt::Key_F1);
    // The disk is filled only after the third line is added, so the failing write is the one made
    // when leaving.
    disk.fill();

    f.key(Qt::Key_F11);
    QCOMPARE(f.state().SaleMode, QStringLiteral("VENTA"));
    QCOMPARE(f.lines(), 3);
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("No se puede guardar la venta"));
    QVERIFY2(f.ui.lastAlert().sustituye.contains(QStringLiteral("no queda espacio en el disco")),
        qPrintable(f.ui.lastAlert().sustituye));
    // The failed save must not truncate VenTmp: its bytes are unchanged.
    QCOMPARE(f.file(kVenTmp), saved);

    disk.release();
    f.key(Qt::Key_F11);
    QVERIFY(f.state().SaleMode.isEmpty());
    // Once space is released, the same key leaves and saves all three lines.
    QCOMPARE(RecordForm::parseRecords(f.file(kVenTmp)).size(), 3);
}

// The disk is full before start, when packs are taken from Dispensado.txt into the sale.
void TestSaleFaults::fullDiskTakingPacksKeepsThemInDispensado()
{
    SaleFixture f;
    SmallDisk disk(f.home.path() + QStringLiteral("/Datos"));
    f.put(kDispensado, firstDispensedLine());
    f.put(kVenTmp, QByteArray());
    disk.fill();

    f.start();
    // The pack is not in the sale: it could not be saved with it.
    QCOMPARE(f.lines(), 0);
    // Both files keep their state from before start: the pack stays waiting and VenTmp stays
    // empty.
    QCOMPARE(f.file(kDispensado), firstDispensedLine());
    QCOMPARE(f.file(kVenTmp), QByteArray());
    QCOMPARE(f.ui.lastAlert().titulo, QStringLiteral("No se puede guardar VenTmp"));
    QVERIFY(f.ui.lastAlert().sustituye.contains(QStringLiteral("no queda espacio en el disco")));

    // With room again the pack passes once.
    disk.release();
    // A new fixture on the same home directory acts as a restart of the program.
    SaleFixture restarted(f.home.path());
    restarted.start();
    QCOMPARE(restarted.lines(), 1);
    QCOMPARE(restarted.cell(1, Code), QStringLiteral("700010"));
    // The pack is now in the sale and Dispensado.txt has been emptied, so it does not pass a
    // second time.
    QCOMPARE(restarted.file(kDispensado), QByteArray());
}

// A charge that cannot be written must leave the sale on screen and write no ticket anywhere.
void TestSaleFaults::fullDiskChargingChargesNothing()
{
    SaleFixture f;
    SmallDisk disk(f.home.path() + QStringLiteral("/Datos"));
    f.start();
    savedSaleOnScreen(f);
    const QByteArray saved = f.file(kVenTmp);
    disk.fill();

    // Each queued answer is the amount and client given to the charging window; 12.50 is the full
    // total.
    f.ui.cobrarAnswers.enqueue({ QStringLiteral("12.50"), QString() });
    f.key(Qt::Key_F10);
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Venta sin cobrar"));
    QCOMPARE(f.lines(), 2);
    QCOMPARE(f.file(kVenTmp), saved);
    // Counting "<TICKET>" shows that no ticket header reached either file.
    QCOMPARE(count(f.file(kVenDido), "<TICKET>"), 0);
    QCOMPARE(count(f.file(kTicketFile), "<TICKET>"), 0);

    disk.release();
    f.ui.cobrarAnswers.enqueue({ QStringLiteral("12.50"), QString() });
    f.key(Qt::Key_F10);
    QCOMPARE(f.lines(), 0);
    // After space is freed, exactly one ticket is written to each file.
    QCOMPARE(count(f.file(kVenDido), "<TICKET>"), 1);
    QCOMPARE(count(f.file(kTicketFile), "<TICKET>"), 1);
}

// Each point is named after a step of the charge, in the order the steps are written.
void TestSaleFaults::killedWhileCharging_data()
{
    QTest::addColumn<QString>("point");
    QTest::newRow("after the intent") << "charge.intent";
    QTest::newRow("after VenDido") << "charge.vendido";
    QTest::newRow("after the ticket file") << "charge.ticket";
    QTest::newRow("after emptying VenTmp") << "charge.ventmp";
}

void TestSaleFaults::killedWhileCharging()
{
    QFETCH(QString, point);
    SaleFixture f;
    f.start();
    savedSaleOnScreen(f);
    // An earlier sale of the day, which must stay as it is.
    f.put(kVenDido, "\"earlier\"\r\n");
    // This earlier content must still be the start of both files after recovery.
    f.put(kTicketFile, "\"earlier\"\r\n");

    QVERIFY(killedAt(point, [&f] {
        f.ui.cobrarAnswers.enqueue({ QStringLiteral("12.50"), QString() });
        f.key(Qt::Key_F10);
    }));

    // The second restart checks that recovery already done on the first restart is not done again.
    for (int restart = 0; restart < 2; ++restart) {
        SaleFixture again(f.home.path());
        again.start();
        // The sale was charged once, and is not back on screen to be charged again.
        QCOMPARE(again.lines(), 0);
        QCOMPARE(again.file(kVenTmp), QByteArray());
        const QByteArray exported = again.file(kVenDido);
        QVERIFY(exported.startsWith("\"earlier\"\r\n"));
        QCOMPARE(count(exported, "<TICKET>"), 1);
        // Four records: the earlier one, the ticket header and the two sale lines.
        QCOMPARE(RecordForm::parseRecords(exported).size(), 4);
        const QByteArray ticket = again.file(kTicketFile);
        QVERIFY(ticket.startsWith("\"earlier\"\r\n"));
        QCOMPARE(count(ticket, "<TICKET>"), 1);
        QCOMPARE(RecordForm::parseRecords(ticket).size(), 4);
        // The pharmacist hears of the finished sale once.
        QCOMPARE(alerted(again, QStringLiteral("Venta cobrada")), restart == 0);
    }
}

// The points of taking packs from Dispensado.txt, in the order they are written.
void TestSaleFaults::killedWhileTakingPacks_data()
{
    QTest::addColumn<QString>("point");
    QTest::newRow("after the intent") << "take.intent";
    QTest::newRow("after VenTmp") << "take.ventmp";
    QTest::newRow("after Dispensado.txt") << "take.dispensado";
}

void TestSaleFaults::killedWhileTakingPacks()
{
    QFETCH(QString, point);
    SaleFixture f;
    f.put(kDispensado, firstDispensedLine());
    f.put(kVenTmp, QByteArray());

    // start() itself takes the dispensed packs, so it is the action that gets killed.
    QVERIFY(killedAt(point, [&f] { f.start(); }));

    for (int restart = 0; restart < 2; ++restart) {
        SaleFixture again(f.home.path());
        again.start();
        // The pack is in the sale once and no longer waits in Dispensado.txt.
        QCOMPARE(again.lines(), 1);
        QCOMPARE(again.cell(1, Code), QStringLiteral("700010"));
        // The two units come from the dispensed record.
        QCOMPARE(again.cell(1, Units), QStringLiteral("2"));
        QCOMPARE(again.file(kDispensado), QByteArray());
        // Exactly one record: the pack was not added twice by the repeated recovery.
        QCOMPARE(RecordForm::parseRecords(again.file(kVenTmp)).size(), 1);
    }
}

// Killed while leaving, after the third line was added to a saved sale.
void TestSaleFaults::killedWhileLeaving()
{
    SaleFixture f;
    f.start();
    savedSaleOnScreen(f);
    f.add(QStringLiteral("700020"));
    f.key(Qt::Key_F1);
    QVERIFY(killedAt(QStringLiteral("leave.ventmp"), [&f] { f.key(Qt::Key_F11); }));

    for (int restart = 0; restart < 2; ++restart) {
        SaleFixture again(f.home.path());
        again.start();
        // The sale as it left the screen, each line once.
        QCOMPARE(again.lines(), 3);
        QCOMPARE(again.cell(3, Code), QStringLiteral("700020"));
        QCOMPARE(RecordForm::parseRecords(again.file(kVenTmp)).size(), 3);
    }
}

void TestSaleFaults::numbersOutOfRangeAreTold()
{
    SaleFixture f;
    // A 17-field VenTmp record, the same width the saved sale uses, whose tenth field holds an
    // amount too large for the sale to handle.
    QByteArray line = "0,\"700010\",\"ACTIVO\",\"\",\"\",\"1\",\"10.00\",\"F1-Libre\",\"10.00\","
                      "\"123456789012345678.00\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    f.put(kVenTmp, line);
    f.start();
    QCOMPARE(f.lines(), 1);
    QCOMPARE(f.ui.lastAlert().titulo, QStringLiteral("Hay importes fuera de rango en VenTmp"));
    // The alert names the line by its number and description.
    QCOMPARE(f.ui.lastAlert().sustituye, QStringLiteral("1 ACTIVO"));
    // Totalling does not wrap to a negative sum.
    f.ui.cobrarAnswers.enqueue({});
    f.key(Qt::Key_F10);
    QCOMPARE(f.ui.cobrarTotals.size(), 1);
    // The total shown to the window must not have wrapped around to a negative number.
    QVERIFY(!f.ui.cobrarTotals.first().startsWith(u'-'));

    // The line is set to 99999 units, then "+" is typed on it to add one more.
    f.grid().setText(1, Units, QStringLiteral("99999"));
    f.grid().setRow(1);
    f.type(QStringLiteral("+"));
    QCOMPARE(f.cell(1, Units), QStringLiteral("99999"));
    // The increment is refused: the units stay at 99999 and the pharmacist is told why.
    QCOMPARE(f.ui.lastAlert().titulo, QStringLiteral("Demasiadas unidades en la línea"));
}

QTEST_GUILESS_MAIN(TestSaleFaults)
#include "tst_sale_faults.moc"
