/*
 * GUI tests for the name-search window (ReBuscar): how it shows its entries, each way of choosing
 * or cancelling, and its sale picture. Two tests run it through the station: one through the
 * product index, and one after the catalogue-only browser has loaded a catalogue. When the window
 * is opened by a blocking station call, the check is queued first with whenModal and runs inside
 * the window's loop.
 */
#include "catalogue/NameSearch.h"
#include "gui/ReBuscar.h"
#include "gui/ReCatalogo.h"
#include "gui/StationApp.h"
#include "ProductFilesFixture.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "TempHome.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace ProductFilesFixture;

namespace {

QStringList sampleEntries()
{
    // Three entries. Only the first has the "*" mark, and the grid test expects it in bold. The
    // "0.00" price of the second is expected to show as an empty cell.
    return { NameSearch::entry(QStringLiteral("ASPIRINA 500 MG"), QStringLiteral("*"), QStringLiteral("    3.10"),
                 QStringLiteral("712786")),
        NameSearch::entry(
            QStringLiteral("ASPIRINA C"), QStringLiteral(" "), QStringLiteral("    0.00"), QStringLiteral("712794")),
        NameSearch::entry(
            QStringLiteral("ASPARTAMO"), QStringLiteral(" "), QStringLiteral("   12.00"), QStringLiteral("154321")) };
}

// Runs f on the modal window once it is up.
void whenModal(const std::function<void(QWidget *)> &f)
{
    // Fires inside the modal loop the caller enters next. A failed check returns from the lambda
    // without closing the window.
    QTimer::singleShot(0, [f] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        f(QApplication::activeModalWidget());
    });
}

} // namespace

class TestCatalogueGui : public QObject
{
    Q_OBJECT

private slots:
    void gridShowsTheEntries();
    void chooseByKeysAndClicks_data();
    void chooseByKeysAndClicks();
    void saleModeShowsTheSalePicture();
    void nameSearchThroughTheStation();
    void catalogueOnlyModeLoadsTheCatalogue();
};

void TestCatalogueGui::gridShowsTheEntries()
{
    ReBuscar window(QStringLiteral("ASP"), sampleEntries(), QString());
    window.show();
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("grid"));
    QVERIFY(grid);
    QTRY_COMPARE(grid->rowCount(), 3);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("texto"))->text(), QStringLiteral("ASP"));
    auto *list1 = window.findChild<QListWidget *>(QStringLiteral("List1"));
    // List1 holds the same three entries but stays hidden.
    QCOMPARE(list1->count(), 3);
    QVERIFY(list1->isHidden());
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers.append(grid->horizontalHeaderItem(c)->text());
    QCOMPARE(headers,
        QStringList({ QStringLiteral("C.N."), QStringLiteral("Nombre"), QStringLiteral(" "), QStringLiteral("PVP") }));
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("712786"));
    QCOMPARE(grid->item(0, 1)->text().trimmed(), QStringLiteral("ASPIRINA 500 MG"));
    QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("*"));
    QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("3.10"));
    QCOMPARE(grid->item(1, 3)->text(), QString());
    QVERIFY(grid->item(0, 1)->font().bold());
    QVERIFY(!grid->item(1, 1)->font().bold());
    // The first row is current when the window opens, so Enter alone chooses it.
    QCOMPARE(grid->currentRow(), 0);
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("Label1"))->text() == QStringLiteral("ESCape Cancelar"));
}

void TestCatalogueGui::chooseByKeysAndClicks_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    // Each row gives an action, the code it should choose and whether the dialog is accepted.
    // Escape expects no code and a rejected dialog.
    QTest::newRow("Enter on the first row") << "enter"
                                            << "712786" << true;
    QTest::newRow("Down and Enter") << "down-enter"
                                    << "712794" << true;
    QTest::newRow("double click") << "double-click"
                                  << "154321" << true;
    QTest::newRow("Escape") << "escape"
                            << "" << false;
    QTest::newRow("Enter on the list") << "list-enter"
                                       << "712794" << true;
}

void TestCatalogueGui::chooseByKeysAndClicks()
{
    QFETCH(QString, action);
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    ReBuscar window(QStringLiteral("ASP"), sampleEntries(), QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("grid"));
    QTRY_COMPARE(grid->rowCount(), 3);
    if (action == u"enter") {
        QTest::keyClick(grid, Qt::Key_Return);
    } else if (action == u"down-enter") {
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Enter);
    } else if (action == u"double-click") {
        // The single click first makes row 2, ASPARTAMO, current; the double click then chooses
        // it.
        const QRect cell = grid->visualItemRect(grid->item(2, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (action == u"escape") {
        QTest::keyClick(grid, Qt::Key_Escape);
    } else if (action == u"list-enter") {
        auto *list1 = window.findChild<QListWidget *>(QStringLiteral("List1"));
        // Row 1 of the hidden list chooses the same code as row 1 of the grid.
        list1->setCurrentRow(1);
        QTest::keyClick(list1, Qt::Key_Return);
    }
    QTRY_VERIFY(!window.isVisible());
    // Both the dialog result and the code of the answer are checked, so a cancel must also leave
    // the code empty.
    QCOMPARE(window.result() == QDialog::Accepted, accepted);
    QCOMPARE(window.answer().first, code);
}

void TestCatalogueGui::saleModeShowsTheSalePicture()
{
    // The third argument "VENTA" shows a picture in Image1; with an empty third argument, Image1
    // has no pixmap.
    ReBuscar sale(QStringLiteral("ASP"), sampleEntries(), QStringLiteral("VENTA"));
    QVERIFY(!sale.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
    ReBuscar prescription(QStringLiteral("ASP"), sampleEntries(), QString());
    QVERIFY(prescription.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
}

void TestCatalogueGui::nameSearchThroughTheStation()
{
    TempHome home;
    ProductSet set;
    // Two products at positions 71278 and 71279, both indexed under the name key of "ASP".
    set.add(Product { QStringLiteral("712786"), QStringLiteral("ASPIRINA 500 MG") }, 71278);
    set.add(Product { QStringLiteral("712794"), QStringLiteral("ASPIRINA C") }, 71279);
    set.index(NameSearch::nameKey(QStringLiteral("ASP")), { 71278, 71279 });
    set.writeLive(home);
    StationApp app(home.paths());
    app.logic().create(QString());
    app.logic().state().StationMode = 2;
    app.logic().procedures().OpenProductFiles();

    // Queued before buscarnombre, which blocks in the window's modal loop.
    whenModal([](QWidget *window) {
        auto *grid = window->findChild<QTableWidget *>(QStringLiteral("grid"));
        QTRY_COMPARE(grid->rowCount(), 2);
        // Visited from the last position: ASPIRINA C first.
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("712794"));
        // Down then Return from the first row chooses row 1, ASPIRINA 500 MG.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    // The chosen code is both returned and stored in the state's DialogAnswer.
    QCOMPARE(app.logic().procedures().buscarnombre(QStringLiteral("aspi")), QStringLiteral("712786"));
    QCOMPARE(app.logic().state().DialogAnswer.first, QStringLiteral("712786"));
}

void TestCatalogueGui::catalogueOnlyModeLoadsTheCatalogue()
{
    TempHome home;
    QByteArray catalogue;
    for (const char *code : { "154321", "712786" }) {
        // Each record is 97 bytes plus "#\r\n", with the code at byte 0 and "PRODUCTO" at byte 43.
        QByteArray data(97, ' ');
        data.replace(0, 6, code);
        data.replace(43, 8, "PRODUCTO");
        catalogue += data + "#\r\n";
    }
    home.write(QStringLiteral("catalogo/catalogo.txt"), catalogue);
    // The charges file is present, so the load does not stop at the own-prices window that opens
    // when it is missing.
    home.write(QStringLiteral("catalogo/cargos.txt"), "5\r\n-1\r\n");
    StationApp app(home.paths());
    app.logic().create(QString());
    app.logic().state().StationMode = 4;
    app.logic().procedures().OpenProductFiles();
    // The browser loads the catalogue once it is up; "Venta" goes back to the sale.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(qobject_cast<ReCatalogo *>(QApplication::activeModalWidget()));
        auto *browser = qobject_cast<ReCatalogo *>(QApplication::activeModalWidget());
        QTRY_VERIFY(browser->isLoaded());
        // The action is triggered directly here, not from a fresh event as the browser tests do.
        browser->findChild<QAction *>(QStringLiteral("Venta"))->trigger();
    });
    app.logic().procedures().ReCatalogo();
    // The loading notice has come and gone; the catalogue is there for names.
    const auto noticeShown = [] {
        const QWidgetList widgets = QApplication::allWidgets();
        return std::any_of(widgets.begin(), widgets.end(),
            [](QWidget *w) { return w->objectName() == u"ReExpandir" && w->isVisible(); });
    };
    QTRY_VERIFY(!noticeShown());
    whenModal([](QWidget *window) {
        auto *grid = window->findChild<QTableWidget *>(QStringLiteral("grid"));
        QTRY_COMPARE(grid->rowCount(), 2);
        // Two rows show that both catalogue records are found by name. Escape then cancels, so
        // buscarnombre returns an empty code.
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    QCOMPARE(app.logic().procedures().buscarnombre(QStringLiteral("PRODUCTO")), QString());
}

QTEST_MAIN(TestCatalogueGui)
#include "tst_catalogue_gui.moc"
