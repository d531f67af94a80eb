/*
 * Qt Test GUI tests that drive the tickets window (ReTickets) and the export window (ReExportar)
 * through their named child widgets, on top of StationFixture's temporary home, recorded printer
 * jobs and recorded alerts. Each test writes ticket or sales files into the temporary home, shows
 * a window, waits until it is exposed, then clicks or types and checks titles, labels, table cells
 * and the files written back. A modal dialog is handled by a callback registered with onNextModal
 * before the click that opens it, since the test reads what that callback captured as soon as the
 * click returns. keepScreenshot saves images only when QM_SCREENSHOT_DIR is set. The last test
 * starts the whole StationApp and opens both windows from the main window.
 */
#include "gui/QualdoMini.h"
#include "gui/ReExportar.h"
#include "gui/ReTickets.h"
#include "gui/StationApp.h"
#include "HourlyChart.h"
#include "ModalHelper.h"
#include "StationFixture.h"
#include "TicketFiles.h"

#include "core/Clock.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace TicketFiles;

namespace {

// kDay2 is the later day, so both windows open on it and list it last.
const QString kDay1 = QStringLiteral("20260310");
const QString kDay2 = QStringLiteral("20260311");

// Writes both days; the totals and row counts checked below all come from these records.
void writeDays(const TempHome &home)
{
    // The first day has a single ticket of 8.40 at 09:10, with one line of quantity 2 at 4.20.
    home.write(QStringLiteral("datos/tickets/") + kDay1 + QStringLiteral(".tk"),
        header(kDay1, QStringLiteral("09:10:00"), QStringLiteral("8.40"), QStringLiteral("8.40"))
            + line(QStringLiteral("712345"), QStringLiteral("IBUPROFENO CINFA 600 MG 40 COMPRIMIDOS"),
                QStringLiteral("2"), QStringLiteral("4.20")));
    // The second day gives six table rows: a 12.50/12.50 ticket with two lines, a ticket for Ana
    // Ruiz with 30.00/10.00 and one line, and one order of 3 for 712345.
    home.write(QStringLiteral("datos/tickets/") + kDay2 + QStringLiteral(".tk"),
        header(kDay2, QStringLiteral("09:35:12"), QStringLiteral("12.50"), QStringLiteral("12.50"))
            + line(QStringLiteral("712345"), QStringLiteral("IBUPROFENO CINFA 600 MG 40 COMPRIMIDOS"),
                QStringLiteral("1"), QStringLiteral("4.20"))
            + line(QStringLiteral("654321"), QStringLiteral("PARACETAMOL KERN 1 G 40 COMPRIMIDOS"), QStringLiteral("1"),
                QStringLiteral("8.30"))
            + header(kDay2, QStringLiteral("12:05:40"), QStringLiteral("30.00"), QStringLiteral("10.00"),
                QStringLiteral("Ana Ruiz"))
            + line(QStringLiteral("700030"), QStringLiteral("CREMA HIDRATANTE"), QStringLiteral("2"),
                QStringLiteral("15.00"))
            + order(QStringLiteral("712345"), QStringLiteral("IBUPROFENO CINFA 600 MG 40 COMPRIMIDOS"),
                QStringLiteral("3")));
}

// Reads the display text of a cell; the row and column must exist in the model or the index is
// invalid and the result is empty.
QString cell(QTableView *view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

// Saves what the window shows when a folder for screenshots is given.
void keepScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    // With the variable unset or empty nothing is written, and the result of save is ignored, so a
    // failed save never fails a test.
    if (!folder.isEmpty())
        window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// One ticket header plus one raw sales record ending in CRLF; the export tests compare files to
// these exact bytes.
QByteArray sales()
{
    return header(kDay2, QStringLiteral("09:35:12"), QStringLiteral("12.50"), QStringLiteral("12.50"))
        + QByteArrayLiteral("0,\"712345\",\"IBUPROFENO\",\"\",\"1\",\"12.50\",\"\",\"N\",\"\",\"12.50\",\"\",\"\",\"\","
                            "\"\",\"\",\"\",\"\"\r\n");
}

} // namespace

// The tickets window and the export window on the screen, and how the main
// window opens them.
class TestTicketsGui : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as its own test, and each one builds a fresh StationFixture,
    // so no test sees files left by another.
    void ticketsShowTheLastDayWithItsTotals();
    void proposalQuantitiesAreTypedSavedAndPrinted();
    void ordersWindowHidesTheTotals();
    void closingTheDayShowsRecordsAndPrints();
    void unreadableRecordIsTold();
    void exportToADrive();
    void recoveryAndNothingToExport();
    void failedExportShowsTheErrorAndStaysOpen();
    void mainWindowOpensBothWindows();
};

void TestTicketsGui::ticketsShowTheLastDayWithItsTotals()
{
    StationFixture f;
    writeDays(f.home);
    // With true the window shows the totals frame; the orders test passes false and checks that
    // Frame1 is hidden.
    ReTickets window(f.logic, true);
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Loading happens after show, so QTRY polls until the title names the last day.
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("Caja y Tickets del día 20260311"));
    auto *file1 = window.findChild<QListWidget *>(QStringLiteral("File1"));
    // One list entry per ticket file, with the last day selected.
    QCOMPARE(file1->count(), 2);
    QCOMPARE(file1->currentRow(), 1);
    QVERIFY(window.findChild<QFrame *>(QStringLiteral("Frame1"))->isVisible());
    // Worked totals for the second day: Label3_0 is 12.50 + 30.00 = 42.50, Label3_1 is 12.50 +
    // 10.00 = 22.50, and Label3_2 is their difference, 20.00.
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label3_0"))->text(), QStringLiteral("42.50"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label3_1"))->text(), QStringLiteral("22.50"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label3_2"))->text(), QStringLiteral("20.00"));
    auto *chart = window.findChild<HourlyChart *>(QStringLiteral("Grafico"));
    QVERIFY(chart->isVisible());
    // The chart starts at the hour of the earliest ticket, 09:35.
    QCOMPARE(chart->firstHour(), 9);

    auto *vdx = window.findChild<QTableView *>(QStringLiteral("Vdx"));
    // Six rows: two ticket headers, three lines and one order.
    QCOMPARE(vdx->model()->rowCount(), 6);
    // The customer name is shown in upper case.
    QCOMPARE(cell(vdx, 3, 3), QStringLiteral("ANA RUIZ"));
    QCOMPARE(cell(vdx, 5, 6), QStringLiteral("<Encargo>"));
    // The header of the ticket with a customer gets a light yellow background, while the header of
    // the ticket without one has no background at all.
    QCOMPARE(vdx->model()->index(3, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xFF, 0xC0));
    QVERIFY(!vdx->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    // Descriptions are readable, not cut to the width of their header.
    const int descriptionWidth = vdx->fontMetrics().horizontalAdvance(QStringLiteral("IBUPROFENO CINFA 600 MG"));
    // Column 5 must be at least as wide as the start of the longest description.
    QVERIFY(vdx->columnWidth(5) >= descriptionWidth);
    keepScreenshot(&window, QStringLiteral("ReTickets-caja"));

    // Enter on the first day loads it.
    file1->setCurrentRow(0);
    file1->setFocus();
    // Return on a list entry loads that day, so the title and the totals switch to the first day.
    QTest::keyClick(file1, Qt::Key_Return);
    QCOMPARE(window.windowTitle(), QStringLiteral("Caja y Tickets del día 20260310"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label3_0"))->text(), QStringLiteral("8.40"));
}

void TestTicketsGui::proposalQuantitiesAreTypedSavedAndPrinted()
{
    StationFixture f;
    writeDays(f.home);
    // Fixing the clock at 13:00 on the second day makes the saved order file name predictable; the
    // scope guard clears the fixed time even when a check fails.
    Clock::setFixed(QDateTime(QDate(2026, 3, 11), QTime(13, 0, 0)));
    const auto resetClock = qScopeGuard([] { Clock::setFixed({}); });
    // With false the window works as an order window.
    ReTickets window(f.logic, false);
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The title ends with the time of the first ticket of the last day.
    QTRY_VERIFY(window.windowTitle().endsWith(QStringLiteral("a las 09:35")));
    auto *file1 = window.findChild<QListWidget *>(QStringLiteral("File1"));
    // Choosing the first day moves the start to 20260310 09:10, so the proposal covers both days.
    file1->setCurrentRow(0);
    QTest::keyClick(file1, Qt::Key_Return);
    auto *vdx = window.findChild<QTableView *>(QStringLiteral("Vdx"));
    // Saving is offered only once a proposal is shown.
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("Command2"))->isVisible());
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);

    // Command1 turns the table into a proposal with five columns.
    QCOMPARE(window.windowTitle(), QStringLiteral("Propuesta  desde el día 20260310 a las 09:10"));
    QCOMPARE(vdx->model()->columnCount(), 5);
    // Three products; 712345 proposes 2 + 1 sold plus 3 ordered = 6.
    QCOMPARE(vdx->model()->rowCount(), 3);
    QCOMPARE(cell(vdx, 1, 0), QStringLiteral("712345"));
    QCOMPARE(cell(vdx, 1, 3), QStringLiteral("6"));
    // The cursor starts in column 4, the quantity to order.
    QCOMPARE(vdx->currentIndex(), vdx->model()->index(0, 4));
    keepScreenshot(&window, QStringLiteral("ReTickets-propuesta"));

    // The quantity to order is typed over the proposal.
    vdx->setCurrentIndex(vdx->model()->index(1, 4));
    vdx->setFocus();
    // Typing '1' opens the editor with that digit, the "0" typed next makes 10, and Return commits
    // it.
    QTest::keyClick(vdx, Qt::Key_1, {}, '1');
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(cell(vdx, 1, 4), QStringLiteral("10"));
    // The proposed quantity in column 3 cannot be edited; only column 4 takes input.
    QVERIFY(!(vdx->model()->flags(vdx->model()->index(1, 3)) & Qt::ItemIsEditable));

    auto *save = window.findChild<QPushButton *>(QStringLiteral("Command2"));
    QVERIFY(save->isVisible());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(f.ui.lastAlert().titulo, QStringLiteral("Pedido guardado"));
    const QByteArray csv = f.home.read(QStringLiteral("datos/pedidos/pedido-20260311-130000.csv"));
    // The saved line is code;description;proposal;typed quantity with CRLF, and the description is
    // cut to 30 characters.
    QVERIFY2(csv.contains("712345;IBUPROFENO CINFA 600 MG 40 COM;6;10\r\n"), csv.constData());

    // Command4 prints the proposal to the PDF printer.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command4")), Qt::LeftButton);
    QCOMPARE(f.printers.printed.size(), 1);
    QCOMPARE(f.printers.printed.first().printer, QStringLiteral("PDF"));
    QVERIFY(f.printers.printed.first().lines.join(u'\n').contains(QStringLiteral("712345")));
    // The PDF takes the name of the order saved just before.
    QVERIFY(f.printers.printed.first().pdfPath.endsWith(QStringLiteral("datos/pedidos/pedido-20260311-130000.pdf")));
    QCOMPARE(f.ui.lastAlert().titulo, QStringLiteral("Pedido guardado como PDF"));
    // The alert's sustituye field carries the same path as the PDF just written.
    QCOMPARE(f.ui.lastAlert().sustituye, f.printers.printed.first().pdfPath);
    // Without a note printer chosen, printing says so.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
    // Command3 prints to the note printer, and with none chosen it raises a printer alert.
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Problema de Impresora"));
}

void TestTicketsGui::closingTheDayShowsRecordsAndPrints()
{
    StationFixture f;
    writeDays(f.home);
    ReTickets window(f.logic, true);
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("Caja y Tickets del día 20260311"));
    auto *cierre = window.findChild<QPushButton *>(QStringLiteral("Command5"));
    // The closing button shows only in the totals window.
    QVERIFY(cierre->isVisible());

    QString shown;
    // Registered before the click that opens the closing dialog; it captures the text, optionally
    // saves a screenshot, then clicks Command2 and Command3 inside the dialog.
    onNextModal([&shown](QWidget *modal) {
        shown = modal->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText();
        const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            modal->grab().save(folder + QStringLiteral("/ReCierre.png"));
        QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
    });
    QTest::mouseClick(cierre, Qt::LeftButton);
    // The closing text shows the date as day-month-year, the ticket count, the till total of 22.50
    // and Ana Ruiz's 30.00 - 10.00 = 20.00; the " +" in the patterns allows padding.
    QVERIFY2(shown.contains(QStringLiteral("CIERRE DEL DÍA 11-03-2026")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("Tickets: 2")));
    QVERIFY(shown.contains(QRegularExpression(QStringLiteral("\nCaja: +22.50\n"))));
    QVERIFY(shown.contains(QRegularExpression(QStringLiteral("\n  ANA RUIZ +20.00\n"))));
    // After Command2 and Command3, exactly one print to the PDF printer is recorded.
    QCOMPARE(f.printers.printed.size(), 1);
    QCOMPARE(f.printers.printed.first().printer, QStringLiteral("PDF"));
    QCOMPARE(f.ui.lastAlert().titulo, QStringLiteral("Cierre guardado como PDF"));
    QVERIFY(f.printers.printed.first().pdfPath.endsWith(QStringLiteral("datos/cierres/cierre-20260311.pdf")));
    // The closing is also appended to diario.txt with the day's Z key.
    QVERIFY(f.home.read(QStringLiteral("datos/tickets/diario.txt")).contains("CIERRE|Z-20260311|"));

    // Closing again tells the first closing and records nothing more.
    onNextModal([&shown](QWidget *modal) {
        shown = modal->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText();
        QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
    });
    QTest::mouseClick(cierre, Qt::LeftButton);
    QVERIFY2(shown.contains(QStringLiteral("Este día ya se cerró el 2026-")), qPrintable(shown));
    // The second closing leaves a single CIERRE entry in the diary.
    QCOMPARE(f.home.read(QStringLiteral("datos/tickets/diario.txt")).count("CIERRE|"), 1);
}

void TestTicketsGui::ordersWindowHidesTheTotals()
{
    StationFixture f;
    writeDays(f.home);
    ReTickets window(f.logic, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.windowTitle(),
        QStringLiteral("Hacer pedido con lo vendido + los encargos desde el día 20260311 a las 09:35"));
    // In the order window the totals frame stays hidden.
    QVERIFY(!window.findChild<QFrame *>(QStringLiteral("Frame1"))->isVisible());
    auto *vdx = window.findChild<QTableView *>(QStringLiteral("Vdx"));
    // Clicking row 3, the header of the 12:05 ticket, moves the start of the order to that ticket.
    QTest::mouseClick(vdx->viewport(), Qt::LeftButton, {}, vdx->visualRect(vdx->model()->index(3, 0)).center());
    QCOMPARE(window.form().startTime(), QStringLiteral("12:05"));
    QVERIFY(window.windowTitle().endsWith(QStringLiteral("a las 12:05")));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    // From 12:05 only the cream line and the order for 712345 remain, and the order's 3 appears in
    // column 4.
    QCOMPARE(vdx->model()->rowCount(), 2);
    QCOMPARE(cell(vdx, 0, 2), QStringLiteral("CREMA HIDRATANTE"));
    QCOMPARE(cell(vdx, 1, 4), QStringLiteral("3"));
}

void TestTicketsGui::unreadableRecordIsTold()
{
    StationFixture f;
    // The second record is malformed, so reading the file must report it.
    f.home.write(QStringLiteral("datos/tickets/20260311.tk"),
        header(kDay2, QStringLiteral("09:35:12"), QStringLiteral("1.00"), QStringLiteral("1.00"))
            + "\"roto\",\"\"\r\n");
    ReTickets window(f.logic, true);
    window.show();
    // Exactly one alert, naming the file and record number 2.
    QTRY_COMPARE(f.ui.alerts.size(), 1);
    QVERIFY(f.ui.lastAlert().titulo.contains(QStringLiteral("20260311.tk")));
    QVERIFY(f.ui.lastAlert().titulo.contains(QStringLiteral("número 2")));
    // Only the header that was read before the bad record is shown.
    QCOMPARE(window.findChild<QTableView *>(QStringLiteral("Vdx"))->model()->rowCount(), 1);
}

void TestTicketsGui::exportToADrive()
{
    StationFixture f;
    // Sales waiting to be exported.
    f.home.write(QStringLiteral("datos/VenDido"), sales());
    ReExportar window(f.logic);
    // Each drive pairs a label shown in the list with the folder it writes to.
    window.setDrives({ { QStringLiteral("c:"), f.home.path() + QStringLiteral("/drives/c") },
        { QStringLiteral("/media/pen [PEN]"), f.home.path() + QStringLiteral("/pen") } });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *drive1 = window.findChild<QListWidget *>(QStringLiteral("Drive1"));
    // Once loaded, the drive list takes focus so Return works at once.
    QTRY_VERIFY(drive1->hasFocus());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("a la unidad"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label5"))->text(),
        QStringLiteral("Desde Qualdo podrá importar estas dispensaciones y pasarlas a ventas"));
    // The recovery button stays hidden while there are new sales to export.
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("Command1"))->isVisible());
    keepScreenshot(&window, QStringLiteral("ReExportar"));
    drive1->setCurrentRow(1);
    // Return on the second drive exports and accepts the dialog.
    QTest::keyClick(drive1, Qt::Key_Return);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(!window.isVisible());
    // The export copies the file to QualdoMini on the drive, keeps a copy as VenDido.old and
    // leaves VenDido empty.
    QCOMPARE(f.home.read(QStringLiteral("pen/QualdoMini/VenDido")), sales());
    QCOMPARE(f.home.read(QStringLiteral("datos/VenDido.old")), sales());
    QCOMPARE(f.home.read(QStringLiteral("datos/VenDido")), QByteArray());
}

void TestTicketsGui::recoveryAndNothingToExport()
{
    StationFixture f;
    {
        // With no sales file at all, the window only says there is nothing to export.
        ReExportar window(f.logic);
        window.show();
        QTRY_COMPARE(window.findChild<QLabel *>(QStringLiteral("Label5"))->text(),
            QStringLiteral("No hay dispensaciones para exportar"));
        QVERIFY(!window.findChild<QListWidget *>(QStringLiteral("Drive1"))->isVisible());
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("Command1"))->isVisible());
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QString());
    }
    // Only a file that was already exported is left, which offers recovery.
    f.home.write(QStringLiteral("datos/VenDido.old"), sales());
    ReExportar window(f.logic);
    window.setDrives({ { QStringLiteral("/media/pen [PEN]"), f.home.path() + QStringLiteral("/pen") } });
    window.show();
    auto *command1 = window.findChild<QPushButton *>(QStringLiteral("Command1"));
    QTRY_VERIFY(command1->isVisible());
    keepScreenshot(&window, QStringLiteral("ReExportar-recuperar"));
    // Command1 switches to recovery mode and shows the drive list.
    QTest::mouseClick(command1, Qt::LeftButton);
    QCOMPARE(
        window.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("Recuperar Datos Ya Exportados"));
    auto *drive1 = window.findChild<QListWidget *>(QStringLiteral("Drive1"));
    QVERIFY(drive1->isVisible());
    // Here a single click on the drive entry is enough to export and accept.
    QTest::mouseClick(drive1->viewport(), Qt::LeftButton, {}, drive1->visualItemRect(drive1->item(0)).center());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // The recovered copy on the drive matches the kept bytes exactly.
    QCOMPARE(f.home.read(QStringLiteral("pen/QualdoMini/VenDido")), sales());
}

void TestTicketsGui::failedExportShowsTheErrorAndStaysOpen()
{
    StationFixture f;
    f.home.write(QStringLiteral("datos/VenDido"), sales());
    ReExportar window(f.logic);
    window.setDrives({ { QStringLiteral("/media/pen [PEN]"), f.home.path() + QStringLiteral("/pen") } });
    // The read-back hook reports success but returns bytes that differ from sales(), so the export
    // is treated as failed.
    window.form().setReadBack([](const QString &, bool *ok) {
        *ok = true;
        return QByteArray("otra cosa");
    });
    window.show();
    auto *drive1 = window.findChild<QListWidget *>(QStringLiteral("Drive1"));
    QTRY_VERIFY(drive1->hasFocus());
    drive1->setCurrentRow(0);
    QTest::keyClick(drive1, Qt::Key_Return);
    // On failure the dialog stays open, shows the error and hides the drive list.
    QVERIFY(window.isVisible());
    auto *label5 = window.findChild<QLabel *>(QStringLiteral("Label5"));
    QCOMPARE(label5->text(), QStringLiteral("ERROR\nIntentelo de nuevo\nSalga y Vuelva a entrar a Exportar"));
    QVERIFY(!drive1->isVisible());
    // Three whole lines fit.
    QVERIFY(label5->height() >= 3 * label5->fontMetrics().height());
    keepScreenshot(&window, QStringLiteral("ReExportar-error"));
    // The sales file is left untouched, so a new attempt still has the data.
    QCOMPARE(f.home.read(QStringLiteral("datos/VenDido")), sales());
}

void TestTicketsGui::mainWindowOpensBothWindows()
{
    TempHome home;
    writeDays(home);
    // Written into the home before the app starts.
    home.write(QStringLiteral("TestVent"), "1");
    StationApp app(home.paths());
    app.start(QString());
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    StationLogic &logic = app.logic();
    // Waits until the application has reached StationMode 1 before changing it.
    QTRY_COMPARE(logic.state().StationMode, 1);
    logic.state().StationMode = 2;
    logic.acc(7);

    // Toolbar buttons 22 and 23 must both open ReTickets, with the totals frame shown only for 22.
    const QList<std::pair<int, bool>> buttons = { { 22, true }, { 23, false } };
    for (const auto &[button, totals] : buttons) {
        bool opened = false;
        // Starts as the opposite of the expected value, so the compare fails if the callback never
        // runs.
        bool frame1 = !totals;
        onNextModal([&](QWidget *modal) {
            opened = modal->objectName() == QStringLiteral("ReTickets");
            frame1 = modal->findChild<QFrame *>(QStringLiteral("Frame1"))->isVisible();
            // Escape closes the modal so that toolbarClick returns.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        logic.toolbarClick(button);
        QVERIFY(opened);
        QCOMPARE(frame1, totals);
    }

    bool exported = false;
    onNextModal([&](QWidget *modal) {
        exported = modal->objectName() == QStringLiteral("ReExportar");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // The export menu must open the ReExportar dialog.
    logic.menuExport();
    QVERIFY(exported);
}

// QTEST_MAIN creates the application object and runs every slot of the class.
QTEST_MAIN(TestTicketsGui)
#include "tst_tickets_gui.moc"
