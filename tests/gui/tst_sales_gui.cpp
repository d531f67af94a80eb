/*
 * Tests the charging dialog ReCobrar and the counter sale on the real main window. The dialog is
 * always opened for 12.50. Enter on an empty amount takes the total. An amount below the total
 * opens Frame1 and moves to Text2, which needs a client name of at least five characters. An
 * amount above the total keeps the dialog open with a hint in Aviso, and Escape rejects it.
 * answer() gives the amount and the client. The main-window tests write sample products into a
 * temporary home, start the station, wait for mode 1, then set mode 2 and call acc(7) to enter the
 * sale.
 */
#include "gui/QualdoMini.h"
#include "gui/ReCobrar.h"
#include "gui/StationApp.h"
#include "ModalHelper.h"
#include "SaleFixture.h"
#include "station/ProcedureRouter.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

// The charging window and the counter sale on the real main window.
class TestSalesGui : public QObject
{
    Q_OBJECT

private slots:
    void cobrarEnterOnEmptyAmountTakesTheTotal();
    void cobrarLessThanTheTotalAsksForTheClient();
    void cobrarMoreThanTheTotalStaysOpen();
    void cobrarEscapeCancels();
    void cobrarTakesADecimalComma();
    void saleOnTheMainWindow();
    void typedCodesAndPlusActOnTheNewLine();
};

namespace {

// Text1 is the amount entry and Text2 the client name entry of the charging dialog.
QLineEdit *entry(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(name));
}

} // namespace

void TestSalesGui::cobrarEnterOnEmptyAmountTakesTheTotal()
{
    // 1250 cents show as "12.50" in the Importe label.
    ReCobrar dialog(Money::fromCents(1250));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Importe"))->text(), QStringLiteral("12.50"));
    // The client frame stays hidden until an amount below the total is entered.
    QVERIFY(!dialog.findChild<QFrame *>(QStringLiteral("Frame1"))->isVisible());
    QTest::keyClick(entry(&dialog, "Text1"), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // With nothing typed, Enter charges the whole total and the client stays empty.
    QCOMPARE(dialog.answer().first, QStringLiteral("12.50"));
    QCOMPARE(dialog.answer().second, QString());
}

void TestSalesGui::cobrarLessThanTheTotalAsksForTheClient()
{
    ReCobrar dialog(Money::fromCents(1250));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *frame1 = dialog.findChild<QFrame *>(QStringLiteral("Frame1"));
    QTest::keyClicks(entry(&dialog, "Text1"), QStringLiteral("10"));
    QTest::keyClick(entry(&dialog, "Text1"), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(frame1->isVisible());
    // Focus moves to Text2 through the event loop, so the check polls until it arrives.
    QTRY_COMPARE(QApplication::focusWidget(), entry(&dialog, "Text2"));

    // Back to the amount: the client starts over.
    QTest::keyClicks(entry(&dialog, "Text2"), QStringLiteral("Pepe"));
    // Clicking back into the amount hides the client frame and clears the name typed so far.
    QTest::mouseClick(entry(&dialog, "Text1"), Qt::LeftButton);
    QVERIFY(!frame1->isVisible());
    QCOMPARE(entry(&dialog, "Text2")->text(), QString());
    QTest::keyClick(entry(&dialog, "Text1"), Qt::Key_Return);
    QVERIFY(frame1->isVisible());

    // Fewer than five characters cannot owe money.
    QTest::keyClicks(entry(&dialog, "Text2"), QStringLiteral("Ana"));
    QTest::keyClick(entry(&dialog, "Text2"), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QTest::keyClicks(entry(&dialog, "Text2"), QStringLiteral(" Ruiz"));
    QTest::keyClick(entry(&dialog, "Text2"), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The amount comes back as typed, "10", with no decimals added.
    QCOMPARE(dialog.answer().first, QStringLiteral("10"));
    QCOMPARE(dialog.answer().second, QStringLiteral("Ana Ruiz"));
}

void TestSalesGui::cobrarMoreThanTheTotalStaysOpen()
{
    ReCobrar dialog(Money::fromCents(1250));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(entry(&dialog, "Text1"), QStringLiteral("13"));
    QTest::keyClick(entry(&dialog, "Text1"), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.findChild<QFrame *>(QStringLiteral("Frame1"))->isVisible());
    // The refused amount stays in the entry so it can be corrected.
    QCOMPARE(entry(&dialog, "Text1")->text(), QStringLiteral("13"));
}

void TestSalesGui::cobrarEscapeCancels()
{
    ReCobrar dialog(Money::fromCents(1250));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(entry(&dialog, "Text1"), QStringLiteral("10"));
    QTest::keyClick(entry(&dialog, "Text1"), Qt::Key_Return);
    // Escape from the client entry rejects the dialog, and the answer then holds nothing, not even
    // the 10 already typed.
    QTest::keyClick(entry(&dialog, "Text2"), Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.answer().first, QString());
    QCOMPARE(dialog.answer().second, QString());
}

void TestSalesGui::cobrarTakesADecimalComma()
{
    ReCobrar dialog(Money::fromCents(1250));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *aviso = dialog.findChild<QLabel *>(QStringLiteral("Aviso"));
    // 1,24 is one euro twenty-four into the till: the client owes the rest.
    QTest::keyClicks(entry(&dialog, "Text1"), QStringLiteral("1,24"));
    QTest::keyClick(entry(&dialog, "Text1"), Qt::Key_Return);
    QVERIFY(dialog.findChild<QFrame *>(QStringLiteral("Frame1"))->isVisible());
    // The hint is hidden while the frame only asks for the name.
    QVERIFY(!aviso->isVisible());
    // A name too short is refused with a word, not in silence.
    QTest::keyClicks(entry(&dialog, "Text2"), QStringLiteral("Ana"));
    QTest::keyClick(entry(&dialog, "Text2"), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(aviso->isVisible());
    QVERIFY(aviso->text().contains(QStringLiteral("5 letras")));
    QTest::keyClicks(entry(&dialog, "Text2"), QStringLiteral(" Ruiz"));
    QTest::keyClick(entry(&dialog, "Text2"), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The comma is turned into a point: "1,24" comes back as "1.24".
    QCOMPARE(dialog.answer().first, QStringLiteral("1.24"));
    QCOMPARE(dialog.answer().second, QStringLiteral("Ana Ruiz"));

    // More than the total stays, and says why.
    ReCobrar more(Money::fromCents(1250));
    more.show();
    QVERIFY(QTest::qWaitForWindowExposed(&more));
    // 12,51 is one cent over the 12.50 total, which is enough to keep the dialog open with the
    // hint shown.
    QTest::keyClicks(entry(&more, "Text1"), QStringLiteral("12,51"));
    QTest::keyClick(entry(&more, "Text1"), Qt::Key_Return);
    QVERIFY(more.isVisible());
    QVERIFY(more.findChild<QLabel *>(QStringLiteral("Aviso"))->isVisible());
}

void TestSalesGui::saleOnTheMainWindow()
{
    TempHome home;
    SaleProducts::sample().writeLive(home);
    home.write(QStringLiteral("TestVent"), "1");
    // The fixed clock puts a known date and time into the exported ticket. The scope guard
    // restores the real clock even when a check returns early.
    Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 30, 5)));
    const auto resetClock = qScopeGuard([] { Clock::setFixed({}); });
    StationApp app(home.paths());
    app.start(QString());
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    StationLogic &logic = app.logic();
    QTRY_COMPARE(logic.state().StationMode, 1);
    // Mode 2 and then acc(7) put the station into its sale, which shows as SaleMode "VENTA".
    logic.state().StationMode = 2;
    logic.acc(7);
    QCOMPARE(logic.state().SaleMode, QStringLiteral("VENTA"));

    QualdoMini &w = app.window();
    // VENDER adds a line for the code and returns true. refreshFromState then carries it to the
    // grid.
    QVERIFY(logic.procedures().VENDER(QStringLiteral("700060")));
    w.refreshFromState();
    auto *grid = w.findChild<QTableView *>(QStringLiteral("Grid1"));
    // The header row of Grid1 is not a model row, so one sold line gives one model row.
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descripción"));
    QCOMPARE(grid->model()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label10(2)"))->text(), QStringLiteral("14.50"));

    // F1 types the line; F10 opens the charging window, where Enter takes the total.
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Desde"))->text(), QStringLiteral("1"));
    QVERIFY(w.findChild<QFrame *>(QStringLiteral("SumaT"))->isVisible());
    QString importe;
    // The handler records the amount the charging window offers, then takes it with Enter on the
    // empty entry.
    onNextModal([&importe](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("ReCobrar"));
        importe = modal->findChild<QLabel *>(QStringLiteral("Importe"))->text();
        QTest::keyClick(modal->findChild<QLineEdit *>(QStringLiteral("Text1")), Qt::Key_Return);
    });
    QTest::keyClick(&w, Qt::Key_F10);
    QCOMPARE(importe, QStringLiteral("22.90"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Totales"))->text(), QStringLiteral("22.90"));
    // After the charge, the grid is emptied while Totales keeps the charged amount.
    QCOMPARE(grid->model()->rowCount(), 0);
    const QByteArray exported = SafeFile::read(home.paths().program(QStringLiteral("\\datos\\VenDido")));
    // The export starts with a ticket line that holds the fixed date and time and the amount
    // twice.
    QVERIFY(exported.startsWith("\"<TICKET>P 20260315  10:30:05       22.90     22.90<"));
    QVERIFY(exported.contains("\r\n255,\"700060\",\"SOBRE REFERENCIA \",\"Receta\",\"1\",\"22.90\""));
}

void TestSalesGui::typedCodesAndPlusActOnTheNewLine()
{
    TempHome home;
    SaleProducts::sample().writeLive(home);
    home.write(QStringLiteral("TestVent"), "1");
    StationApp app(home.paths());
    app.start(QString());
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    StationLogic &logic = app.logic();
    QTRY_COMPARE(logic.state().StationMode, 1);
    logic.state().StationMode = 2;
    logic.acc(7);

    // Codes typed or scanned on the window become lines; "+" then adds a unit
    // to the line just added, not to the one before it.
    QualdoMini &w = app.window();
    // Keys go to the window itself, with no edit field in between; Return closes each code.
    QTest::keyClicks(&w, QStringLiteral("700010"));
    QTest::keyClick(&w, Qt::Key_Return);
    QTest::keyClicks(&w, QStringLiteral("700060"));
    QTest::keyClick(&w, Qt::Key_Return);
    const GridTable &g = logic.state().Grid1;
    // There are three rows: the header plus two lines. The current row is 2, the line of the
    // second code.
    QCOMPARE(g.rows(), 3);
    QCOMPARE(g.row(), 2);
    QTest::keyClicks(&w, QStringLiteral("+"));
    // The "+" adds a unit to the current row, so column 3 of row 2 goes to 2 and row 1 keeps 1.
    QCOMPARE(g.text(2, 3), QStringLiteral("2"));
    QCOMPARE(g.text(1, 3), QStringLiteral("1"));
}

QTEST_MAIN(TestSalesGui)
#include "tst_sales_gui.moc"
