/*
 * GUI tests for the catalogue browser window, its group, laboratory and name pickers, and the
 * own-prices window, driven by keys and clicks. A station test builds a BrowserStation, queues its
 * checks with whenModal, then calls the ReCatalogo procedure. That call blocks in the browser's
 * modal loop, and the queued checks run inside it. The checks end by clicking "Venta", which lets
 * the procedure return, and the test then asserts that the checks reached their end. Picker checks
 * are queued before the action that opens the picker, because that action blocks in the picker's
 * own loop.
 */
#include "BrowserFixture.h"
#include "gui/CirGT.h"
#include "gui/CirLAB.h"
#include "gui/ReCatalogo.h"
#include "gui/ReMiCatalogo.h"
#include "gui/StationApp.h"
#include "shell/StationLogic.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

using namespace BrowserFixture;

namespace {

// Runs f on the modal window of that name once it is the active one.
void whenModal(const QString &name, const std::function<void(QWidget *)> &f, int attemptsLeft = 500)
{
    // Polls every 10 ms and re-arms itself, up to 500 more times. If the window never appears, f
    // never runs and the caller's flag stays false.
    QTimer::singleShot(10, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *browser = qobject_cast<ReCatalogo *>(modal);
        // A browser must also report that it has loaded, so the checks do not race the catalogue
        // load.
        if (modal && modal->objectName() == name && modal->isVisible() && (!browser || browser->isLoaded())) {
            f(modal);
            // A failed check leaves the window open: close it, so that the
            // test ends instead of waiting on it.
            if (QTest::currentTestFailed()) {
                qWarning() << "focus:" << QApplication::focusWidget() << "active:" << QApplication::activeWindow();
                // Closing the window ends its modal loop, so the blocking call in the test
                // returns.
                modal->close();
            }
            return;
        }
        // When the attempts run out, it stops without a message; the caller's final QVERIFY
        // reports the failure.
        if (attemptsLeft > 0)
            whenModal(name, f, attemptsLeft - 1);
    });
}

// Reads the display text of column c for every model row, top to bottom, so a grid can be compared
// with a list of codes.
QStringList column(QTableView *grid, int c)
{
    QStringList values;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        values.append(grid->model()->index(r, c).data().toString());
    return values;
}

// The action is found inside Toolbar1 by an object name equal to its caption.
void clickButton(QWidget *window, const QString &caption)
{
    auto *toolbar = window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QAction *action = toolbar->findChild<QAction *>(caption);
    // A failed QVERIFY2 returns only from this helper: the test is marked failed, and the caller
    // carries on.
    QVERIFY2(action, qPrintable(caption));
    // Through the button, as a click would: the action is triggered from a
    // fresh event so that a modal picker it opens runs its own loop.
    QTimer::singleShot(0, action, &QAction::trigger);
}

// A station in catalogue-only mode on the browser's test home.
struct BrowserStation
{
    TempHome home;
    // Members are built in declaration order, so home exists when home.paths() is read here, and
    // app is destroyed before home.
    StationApp app { home.paths() };

    BrowserStation()
    {
        // The temporary home is filled before the station logic is created, so the station starts
        // on the browser's test files.
        copyBrowserHome(home);
        app.logic().create(QString());
        // Mode 4 is the catalogue-only mode named above; it is set on the state before the product
        // files are opened.
        app.logic().state().StationMode = 4;
        app.logic().procedures().OpenProductFiles();
    }
};

} // namespace

class TestCatalogueBrowserGui : public QObject
{
    Q_OBJECT

private slots:
    void windowLayout();
    void codeNameAndOrderByKeys();
    void tabsAndPickers();
    void escapeInTheGroupPickerKeepsTheGrid();
    void laboratoryPickerWithoutMatches();
    void escapeStopsALongSearch();
    void missingChargesOpenTheOwnPricesWindow();
    void ownPricesWindow();
    void ownPricesEscapeSavesNothing();
};

void TestCatalogueBrowserGui::windowLayout()
{
    BrowserStation station;
    bool checked = false;
    // The lambda captures by reference; the locals it uses outlive it because the ReCatalogo call
    // below blocks until the window closes.
    whenModal(QStringLiteral("ReCatalogo"), [&](QWidget *window) {
        auto *grid = window->findChild<QTableView *>(QStringLiteral("grid"));
        auto *text1 = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        // QTRY_VERIFY waits for the focus to arrive instead of checking once.
        QTRY_VERIFY(text1->hasFocus());
        QCOMPARE(window->windowTitle(), QStringLiteral("Catálogo de Distribuidora de Prueba"));
        QStringList headers;
        // The model has 13 columns, and the last one (index 12) is expected to be hidden.
        for (int c = 0; c < 13; ++c)
            headers.append(grid->model()->headerData(c, Qt::Horizontal).toString());
        QCOMPARE(headers, CatalogueBrowser::headers());
        QVERIFY(grid->isColumnHidden(12));
        // Widths follow the header lengths.
        QVERIFY(grid->columnWidth(2) > 3 * grid->columnWidth(0));
        QVERIFY(grid->columnWidth(7) < grid->columnWidth(9));
        auto *tabs = window->findChild<QTabBar *>(QStringLiteral("SSTab1"));
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Parafarm"));
        QStringList buttons;
        for (QAction *a : window->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions())
            buttons.append(a->text());
        QCOMPARE(
            buttons, QStringList({ "Pedir", "Enviar P.", "Consul", "Bonific", "GMarg", "GTera", "Labor", "Venta" }));
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("Frame4"))->isHidden());
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("Frame1"))->isHidden());
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("Command2"))->text(), QStringLiteral("Leer"));

        // At 1366 x 768 every product of a full grid reads whole.
        window->resize(1366 - 40, 768 - 60);
        // Three codes are entered one after another. Text1 is cleared by hand between them, since
        // a found code stays in it.
        QTest::keyClicks(text1, QStringLiteral("712786"));
        QTest::keyClick(text1, Qt::Key_Return);
        // A code found keeps its text in Text1 until a quantity is typed.
        text1->clear();
        QTest::keyClicks(text1, QStringLiteral("154321"));
        QTest::keyClick(text1, Qt::Key_Return);
        text1->clear();
        QTest::keyClicks(text1, QStringLiteral("654321"));
        QTest::keyClick(text1, Qt::Key_Return);
        // One row per code entered: three rows.
        QTRY_COMPARE(grid->model()->rowCount(), 3);
        const QFontMetrics metrics = grid->fontMetrics();
        // Only the 12 visible columns are measured. Each must be at least 4 pixels wider than its
        // widest header or cell text.
        for (int c = 0; c < 12; ++c) {
            int widest = metrics.horizontalAdvance(headers.at(c).trimmed());
            for (const QString &cell : column(grid, c))
                widest = qMax(widest, metrics.horizontalAdvance(cell.trimmed()));
            QVERIFY2(grid->columnWidth(c) >= widest + 4,
                qPrintable(QStringLiteral("column %1: %2 < %3").arg(c).arg(grid->columnWidth(c)).arg(widest)));
        }
        int total = 0;
        // The visible widths must add up to no more than the viewport, so the full grid needs no
        // horizontal scrolling.
        for (int c = 0; c < 13; ++c)
            total += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
        QVERIFY(total <= grid->viewport()->width());
        // When QM_SCREENSHOTS names a folder, a picture of the window is saved there.
        const QString shots = qEnvironmentVariable("QM_SCREENSHOTS");
        if (!shots.isEmpty())
            window->grab().save(shots + QStringLiteral("/ReCatalogo.png"));
        // Set only after every check has passed: a failed check returns from the lambda first, so
        // QVERIFY(checked) below fails too.
        checked = true;
        clickButton(window, QStringLiteral("Venta"));
    });
    // Blocks in the browser's modal loop, where the queued checks run, until "Venta" closes the
    // window.
    station.app.logic().procedures().ReCatalogo();
    QVERIFY(checked);
}

void TestCatalogueBrowserGui::codeNameAndOrderByKeys()
{
    BrowserStation station;
    bool checked = false;
    whenModal(QStringLiteral("ReCatalogo"), [&](QWidget *window) {
        auto *grid = window->findChild<QTableView *>(QStringLiteral("grid"));
        auto *text1 = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        auto *text2 = window->findChild<QLineEdit *>(QStringLiteral("Text2"));
        auto *label2 = window->findChild<QLabel *>(QStringLiteral("Label2"));
        QTRY_VERIFY(text1->hasFocus());
        // A name fragment: the name-search window lists the four products.
        whenModal(QStringLiteral("ReBuscar"), [](QWidget *buscar) {
            auto *list = buscar->findChild<QTableWidget *>(QStringLiteral("grid"));
            QTRY_COMPARE(list->rowCount(), 4);
            QCOMPARE(list->item(3, 0)->text(), QStringLiteral("712794"));
            // Three presses of Down from row 0 land on row 3, the 712794 row checked above.
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        });
        QTest::keyClicks(text1, QStringLiteral("aspi"));
        QTest::keyClick(text1, Qt::Key_Return);
        // The chosen product becomes the only row of the grid.
        QTRY_COMPARE(column(grid, 0), QStringList({ QStringLiteral("712794") }));
        // After a product is added, the focus moves to Text2 for the quantity. The 4 typed there
        // shows in column 11.
        QTRY_VERIFY(text2->hasFocus());
        QVERIFY(label2->text().contains(QStringLiteral("\nLaboratorio:  QUIMIFARMA ESPAÑOLA")));
        QTest::keyClicks(text2, QStringLiteral("4"));
        QTest::keyClick(text2, Qt::Key_Return);
        QCOMPARE(column(grid, 11), QStringList({ QStringLiteral("4") }));
        // After the quantity, the focus returns to Text1, now empty, ready for the next code.
        QVERIFY(text1->hasFocus());
        QCOMPARE(text1->text(), QString());
        // A code that is not there: nothing added, nothing said.
        QTest::keyClicks(text1, QStringLiteral("999999"));
        QTest::keyClick(text1, Qt::Key_Return);
        // Still the single row added before.
        QCOMPARE(grid->model()->rowCount(), 1);
        QVERIFY(text1->hasFocus());
        // Escape outside a search leaves the window and its grid as they are.
        QTest::keyClick(text1, Qt::Key_Escape);
        QVERIFY(window->isVisible());
        checked = true;
        clickButton(window, QStringLiteral("Venta"));
    });
    station.app.logic().procedures().ReCatalogo();
    QVERIFY(checked);
}

void TestCatalogueBrowserGui::tabsAndPickers()
{
    BrowserStation station;
    bool checked = false;
    whenModal(QStringLiteral("ReCatalogo"), [&](QWidget *window) {
        auto *grid = window->findChild<QTableView *>(QStringLiteral("grid"));
        auto *tabs = window->findChild<QTabBar *>(QStringLiteral("SSTab1"));
        QTRY_VERIFY(window->findChild<QLineEdit *>(QStringLiteral("Text1"))->hasFocus());
        // Clicking the middle of a tab's rectangle switches tabs as a user would. Tab 1 lists
        // three products, and tab 2 below lists none.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTRY_COMPARE(column(grid, 0), QStringList({ "000123", "154321", "154338" }));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QTRY_COMPARE(grid->model()->rowCount(), 0);

        // GTera: Medicamentos, open it, N, open it, N02 chosen with Enter.
        whenModal(QStringLiteral("CirGT"), [](QWidget *picker) {
            auto *gr = picker->findChild<QTableWidget *>(QStringLiteral("GR"));
            QTRY_COMPARE(gr->rowCount(), 3);
            QTest::keyClick(gr, Qt::Key_Down);
            QTest::keyClick(gr, Qt::Key_Right);
            QTRY_COMPARE(gr->rowCount(), 5);
            QTest::keyClick(gr, Qt::Key_Down);
            QTest::keyClick(gr, Qt::Key_Right);
            QTest::keyClick(gr, Qt::Key_Down);
            QCOMPARE(gr->item(3, 2)->text().trimmed(), QStringLiteral(">-N02"));
            QCOMPARE(picker->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                QString(QStringLiteral(">-N02     ") + QStringLiteral("ANALGESICOS").leftJustified(50)).left(30));
            // The row reached shows the grey background, and the row above it is white.
            QCOMPARE(gr->item(3, 3)->background().color(), QColor(0xCC, 0xCC, 0xCC));
            QCOMPARE(gr->item(2, 3)->background().color(), QColor(0xFF, 0xFF, 0xFF));
            // Enter chooses the group. The browser then lists the three codes under it.
            QTest::keyClick(gr, Qt::Key_Return);
        });
        clickButton(window, QStringLiteral("GTera"));
        QTRY_COMPARE(column(grid, 0), QStringList({ "600000", "712786", "712794" }));

        // Labor: a part of the name, Enter, Enter on the first laboratory.
        whenModal(QStringLiteral("CirLAB"), [](QWidget *picker) {
            auto *text1 = picker->findChild<QLineEdit *>(QStringLiteral("Text1"));
            auto *list = picker->findChild<QTableWidget *>(QStringLiteral("grid"));
            QTRY_VERIFY(text1->hasFocus());
            QTest::keyClicks(text1, QStringLiteral("cura"));
            QTest::keyClick(text1, Qt::Key_Return);
            QCOMPARE(list->rowCount(), 1);
            QCOMPARE(list->item(0, 2)->text(), QStringLiteral("Parafarm"));
            QTRY_VERIFY(list->hasFocus());
            QTest::keyClick(list, Qt::Key_Return);
        });
        clickButton(window, QStringLiteral("Labor"));
        QTRY_COMPARE(column(grid, 0), QStringList({ "154338" }));
        checked = true;
        clickButton(window, QStringLiteral("Venta"));
    });
    station.app.logic().procedures().ReCatalogo();
    QVERIFY(checked);
}

void TestCatalogueBrowserGui::escapeInTheGroupPickerKeepsTheGrid()
{
    BrowserStation station;
    bool checked = false;
    whenModal(QStringLiteral("ReCatalogo"), [&](QWidget *window) {
        auto *grid = window->findChild<QTableView *>(QStringLiteral("grid"));
        auto *text1 = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        QTRY_VERIFY(text1->hasFocus());
        QTest::keyClicks(text1, QStringLiteral("712786"));
        QTest::keyClick(text1, Qt::Key_Return);
        QTRY_COMPARE(grid->model()->rowCount(), 1);
        bool pickerClosed = false;
        // pickerClosed belongs to the outer lambda, which waits on it below, so it still exists
        // when this check runs.
        whenModal(QStringLiteral("CirGT"), [&](QWidget *picker) {
            auto *gr = picker->findChild<QTableWidget *>(QStringLiteral("GR"));
            QTRY_COMPARE(gr->rowCount(), 3);
            QTest::keyClick(gr, Qt::Key_Down);
            QTest::keyClick(gr, Qt::Key_Right);
            // Escape after a group has been opened, without choosing it.
            QTest::keyClick(gr, Qt::Key_Escape);
            pickerClosed = true;
        });
        clickButton(window, QStringLiteral("GTera"));
        // Both conditions together mean the picker has closed and the browser is the active modal
        // window again.
        QTRY_VERIFY(pickerClosed && QApplication::activeModalWidget() == window);
        // Once the browser has stopped searching, the earlier row is still the only one, and
        // Label2 is empty.
        QTRY_VERIFY(!static_cast<ReCatalogo *>(window)->isSearching());
        QCOMPARE(column(grid, 0), QStringList({ "712786" }));
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QString());
        checked = true;
        clickButton(window, QStringLiteral("Venta"));
    });
    station.app.logic().procedures().ReCatalogo();
    QVERIFY(checked);
}

void TestCatalogueBrowserGui::laboratoryPickerWithoutMatches()
{
    // Built directly, with a single laboratory line, outside any station.
    CirLAB picker({ QStringLiteral("<    3 DERMOSUAVE          ") }, QStringLiteral("antes"));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto *text1 = picker.findChild<QLineEdit *>(QStringLiteral("Text1"));
    auto *grid = picker.findChild<QTableWidget *>(QStringLiteral("grid"));
    text1->setFocus();
    QTest::keyClicks(text1, QStringLiteral("nada"));
    QTest::keyClick(text1, Qt::Key_Return);
    // "nada" matches nothing: the list is empty, and the focus and the window stay.
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(text1->hasFocus());
    QVERIFY(picker.isVisible());
    QTest::keyClick(text1, Qt::Key_Escape);
    QVERIFY(!picker.isVisible());
    // Escape closes the picker with an empty Label2.
    QCOMPARE(picker.Label2(), QString());
}

void TestCatalogueBrowserGui::escapeStopsALongSearch()
{
    BrowserStation station;
    // A catalogue of many medicines, so that listing them takes a while.
    QByteArray many;
    // Each record is 97 bytes plus "#\r\n", 100 bytes in all, so the reserve of 150000 × 100 bytes
    // holds the whole file. Codes run from 600000 to 749999, with the name at byte 43 and an "M"
    // at byte 90.
    constexpr int kRecords = 150000;
    many.reserve(kRecords * 100);
    for (int i = 0; i < kRecords; ++i) {
        QByteArray line(97, ' ');
        line.replace(0, 6, QByteArray::number(600000 + i));
        line.replace(43, 10, "GENERICO X");
        line.replace(90, 1, "M");
        many += line + "#\r\n";
    }
    // Written before the browser opens, so its load reads these records in place of the test
    // home's catalogue.
    station.home.write(QStringLiteral("catalogo/catalogo.txt"), many);
    bool checked = false;
    whenModal(QStringLiteral("ReCatalogo"), [&](QWidget *w) {
        auto *window = static_cast<ReCatalogo *>(w);
        auto *grid = window->findChild<QTableView *>(QStringLiteral("grid"));
        auto *tabs = window->findChild<QTabBar *>(QStringLiteral("SSTab1"));
        auto *progress = window->findChild<QProgressBar *>(QStringLiteral("PB"));
        QTRY_VERIFY(window->findChild<QLineEdit *>(QStringLiteral("Text1"))->hasFocus());
        // Listing them takes a few milliseconds here: every step of the bar
        // is made to cost one, as on a slow machine, so that the search runs
        // long enough to be stopped.
        const QMetaObject::Connection slow
            = QObject::connect(progress, &QProgressBar::valueChanged, [] { QThread::msleep(1); });
        int seenProgress = -1;
        bool wasSearching = false;
        // Escape as soon as the search shows some progress.
        std::function<void()> watch = [&] {
            if (window->isSearching() && progress->value() > 0) {
                wasSearching = true;
                seenProgress = progress->value();
                QTest::keyClick(window, Qt::Key_Escape);
                return;
            }
            QTimer::singleShot(5, watch);
        };
        QTimer::singleShot(0, watch);
        // Clicking tab 0 starts the listing. The checks below run straight after the click, so
        // they expect the search to have ended by the time it returns.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QObject::disconnect(slow);
        QVERIFY(wasSearching);
        QVERIFY(seenProgress > 0);
        // After Escape the bar is back at 0.
        QCOMPARE(progress->value(), 0);
        // The rows found before Escape stay.
        const int rows = grid->model()->rowCount();
        QVERIFY(rows > 0);
        // Some rows but fewer than all 150000 show that the search stopped part-way and kept what
        // it had found.
        QVERIFY(rows < kRecords);
        QVERIFY(grid->isVisible());
        QVERIFY(window->isVisible());
        checked = true;
        clickButton(window, QStringLiteral("Venta"));
    });
    station.app.logic().procedures().ReCatalogo();
    QVERIFY(checked);
}

void TestCatalogueBrowserGui::missingChargesOpenTheOwnPricesWindow()
{
    BrowserStation station;
    // Without this file, the load stops at the own-prices window (ReMiCatalogo).
    QFile::remove(station.home.path() + QStringLiteral("/catalogo/cargos.txt"));
    bool saved = false;
    // The load stops at the own-prices window; what it saves is the table.
    whenModal(QStringLiteral("ReMiCatalogo"), [&](QWidget *window) {
        // The catalogue is loaded by now: the browser no longer says it is
        // loading behind this window.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("ReCatalogo"))
                QVERIFY(!top->findChild<QWidget *>(QStringLiteral("Frame4"))->isVisible());
        }
        auto *grid = window->findChild<QTableWidget *>(QStringLiteral("grid"));
        QTRY_COMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->item(0, 1)->text(), QString());
        // A margin of 20 goes into row 0, column 2, then Command1 saves it.
        grid->setCurrentCell(0, 2);
        QTest::keyClicks(grid, QStringLiteral("20"));
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        saved = true;
    });
    bool checked = false;
    whenModal(QStringLiteral("ReCatalogo"), [&](QWidget *window) {
        auto *text1 = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        QTest::keyClicks(text1, QStringLiteral("654321"));
        QTest::keyClick(text1, Qt::Key_Return);
        // 10.00 x 1.08 / (1 - 20 %), with the margin just saved.
        auto *grid = window->findChild<QTableView *>(QStringLiteral("grid"));
        // The price is 10.80 / 0.80 = 13.50, shown with two decimals in column 9.
        QTRY_COMPARE(column(grid, 9), QStringList({ QStringLiteral("13.50") }));
        checked = true;
        clickButton(window, QStringLiteral("Venta"));
    });
    station.app.logic().procedures().ReCatalogo();
    QVERIFY(saved);
    QVERIFY(checked);
    // Saving recreated the file; only its first two lines are compared.
    QVERIFY(station.home.read(QStringLiteral("catalogo/cargos.txt")).startsWith("5\r\n2\r\n"));
}

void TestCatalogueBrowserGui::ownPricesWindow()
{
    Browser b;
    // The first field of this file is the value Text1 is expected to show.
    b.station.home.write(QStringLiteral("catalogo/usuario.txt"), "\"04512\",\"\"\r\n");
    ReMiCatalogo window(b.catalogue, b.station.secrets);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("grid"));
    QTRY_COMPARE(grid->rowCount(), 3);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label5"))->text(),
        QStringLiteral("Catálogo de Distribuidora de Prueba"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Cargo/Dto."));
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), QStringLiteral("04512"));
    // Column 0 takes no keys; column 2 takes Backspace and digits.
    grid->setCurrentCell(0, 0);
    // Keys typed in column 0 are ignored, so its text stays as it was.
    QTest::keyClicks(grid, QStringLiteral("X1"));
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("GM-Medicamentos"));
    grid->setCurrentCell(0, 2);
    // Two Backspaces empty the cell before "22,5" is typed. The cell keeps the comma, but the file
    // written on save holds 22.5 with a point, in the row saved as "M-Medicamentos".
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClicks(grid, QStringLiteral("22,5"));
    QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("22,5"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(b.station.home.read(QStringLiteral("catalogo/cargos.txt"))
                .startsWith("5\r\n2\r\n\"M-Medicamentos\",\"0\",\"22.5\"\r\n"));
}

void TestCatalogueBrowserGui::ownPricesEscapeSavesNothing()
{
    Browser b;
    const QByteArray before = b.station.home.read(QStringLiteral("catalogo/cargos.txt"));
    ReMiCatalogo window(b.catalogue, b.station.secrets);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("grid"));
    QTRY_COMPARE(grid->rowCount(), 3);
    // A 9 typed into row 1, column 1 and then Escape: the file stays byte for byte the same, and
    // the table in memory still holds 10.
    grid->setCurrentCell(1, 1);
    QTest::keyClicks(grid, QStringLiteral("9"));
    QTest::keyClick(grid, Qt::Key_Escape);
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(b.station.home.read(QStringLiteral("catalogo/cargos.txt")), before);
    QCOMPARE(b.catalogue.chargeTable().rows[1].charge, QStringLiteral("10"));
}

QTEST_MAIN(TestCatalogueBrowserGui)
#include "tst_catalogue_browser_gui.moc"
