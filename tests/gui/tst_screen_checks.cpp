/*
 * Checks the main window at 1024x768 and 1366x768. It covers readable grid headers and
 * descriptions, no widget outside the window, no total or patient data left from a previous sale
 * or patient, and substitution by keys only. It also covers remembered geometry, the manual, and
 * the ColumnFit sums. init gives each test a fresh temporary home that holds three products with
 * long names, and a started station in mode 1; cleanup removes the app and then the home. The
 * helpers put the window into a known state, most of them ending with refreshFromState so the
 * widgets match StationState before checks. checkGrid and checkNothingOverflows hold the measuring
 * rules, and saveScreen writes screenshots when asked.
 */
#include "../unit/sales/SaleFixture.h"
#include "gui/ColumnFit.h"
#include "gui/ElidedLabel.h"
#include "gui/QualdoMini.h"
#include "gui/StationApp.h"
#include "gui/WindowPlacement.h"
#include "ModalHelper.h"
#include "PendingAnswer.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

// What the pharmacist sees on the main window at the screen sizes of the
// pharmacies: every header and description readable, nothing of another sale
// or patient, nothing outside the window.
class TestScreenChecks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saleIsReadable_data();
    void saleIsReadable();
    void pendingViewIsReadable_data();
    void pendingViewIsReadable();
    void totalBelongsToTheSaleOnScreen();
    void longEntryKeepsTheWindowSize();
    void escapeClearsAHalfTypedEntryFirst();
    void nothingOfThePreviousPatientStays();
    void mistakesGetAHint();
    void substitutionWithKeysOnly();
    void windowRemembersItsPlace();
    void manualFromF9AndTheMenu();
    void columnFit_data();
    void columnFit();

private:
    // These accessors always go through m_app, so they need a started app and must not be used
    // after it has been reset.
    QualdoMini &window() { return m_app->window(); }
    StationState &state() { return m_app->logic().state(); }
    QTableView *grid() { return window().findChild<QTableView *>(QStringLiteral("Grid1")); }
    void showAt(const QSize &size);
    void startSale();
    void type(const QString &text, bool enter = true);
    void sellThreeLines();
    void showPendingView(int lines);
    // With QUALDOMINI_SCREENS set (scripts/screens), the window as it stands,
    // with a modal window over it when there is one, goes to a PNG there.
    void saveScreen(const QString &name, QWidget *modal = nullptr);

    // The app is created after the home and reset before it, because it works on the home's paths.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<StationApp> m_app;
};

namespace {

// Characters of a description that must show however narrow the window.
constexpr int kFewCharacters = 12;

// Products with names as long as the product files hold them (30).
ProductFilesFixture::ProductSet longNames()
{
    ProductFilesFixture::ProductSet set;
    auto add = [&set](const QString &code, const QString &name, const QString &pvp) {
        // Each product is keyed by the first five digits of its code as a number, so "700010" is
        // keyed by 70001.
        set.add(SaleProducts::make(code, name, pvp), code.left(5).toLongLong());
    };
    add(QStringLiteral("700010"), QStringLiteral("OMEPRAZOL CINFA 20 MG 28 CAPS"), QStringLiteral("2.50"));
    add(QStringLiteral("700020"), QStringLiteral("IBUPROFENO NORMON 600MG 40 COM"), QStringLiteral("1.97"));
    add(QStringLiteral("700030"), QStringLiteral("PARACETAMOL KERN 1 G 40 COMPRI"), QStringLiteral("2.21"));
    return set;
}

// How many characters of text a column of this width shows before "…".
int shownCharacters(const QTableView *view, int column, const QString &text)
{
    // The item view leaves a text margin of the focus frame margin plus one pixel on each side, so
    // that much of the column cannot hold text.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QString shown = view->fontMetrics().elidedText(text, Qt::ElideRight, view->columnWidth(column) - margin);
    // An elided string ends in "…", which is not a character of the text. For example, a shown
    // "OMEPRAZOL…" of size 10 counts as 9 characters.
    return shown == text ? int(text.size()) : int(shown.size()) - 1;
}

void checkGrid(const QTableView *view, const QList<int> &descriptions)
{
    const QAbstractItemModel *model = view->model();
    const QFontMetrics headerMetrics = view->horizontalHeader()->fontMetrics();
    // The header text needs the header margin on both sides as well as its own width.
    const int headerMargin = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
    int visible = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        ++visible;
        const QString header = model->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(view->columnWidth(c) >= headerMetrics.horizontalAdvance(header) + headerMargin,
            qPrintable(QStringLiteral("header \"%1\" is cut: %2 px").arg(header).arg(view->columnWidth(c))));
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->index(r, c).data().toString();
            // A description column must show only the first 12 characters (kFewCharacters), or the
            // whole text when it is shorter. Every other column must show its whole text.
            const int needed = descriptions.contains(c) ? qMin(int(text.size()), kFewCharacters) : int(text.size());
            QVERIFY2(shownCharacters(view, c, text) >= needed,
                qPrintable(QStringLiteral("\"%1\" shows %2 characters in %3 px of a %4 px grid")
                               .arg(text)
                               .arg(shownCharacters(view, c, text))
                               .arg(view->columnWidth(c))
                               .arg(view->viewport()->width())));
        }
    }
    // At least five columns must be visible, so a grid that hides its columns cannot pass by
    // showing too little.
    QVERIFY(visible >= 5);
    // The row fills the grid and does not run past it.
    const int used = view->horizontalHeader()->length();
    // The sum of the column widths may exceed the viewport by one pixel at most, to allow for
    // rounding.
    QVERIFY2(used <= view->viewport()->width() + 1,
        qPrintable(QStringLiteral("%1 px of columns in %2 px").arg(used).arg(view->viewport()->width())));
}

void checkNothingOverflows(QWidget *window, const QSize &size)
{
    // The window must really have the size asked for; otherwise the bounds checked below would be
    // wrong.
    QCOMPARE(window->size(), size);
    const QRect inside = window->rect();
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Hidden widgets and separate top-level windows do not count toward the main window's
        // area.
        if (!widget->isVisible() || widget->isWindow())
            continue;
        // What scrolls inside a grid or list is the grid's business.
        bool scrolled = false;
        // Any scroll area between the widget and the window excuses it, since its content may
        // scroll past the visible part.
        for (QWidget *p = widget->parentWidget(); p && p != window; p = p->parentWidget())
            scrolled = scrolled || qobject_cast<QAbstractScrollArea *>(p);
        if (scrolled)
            continue;
        // The widget's top-left corner is mapped into window coordinates, so its rectangle can be
        // compared with the window's own.
        const QRect where(widget->mapTo(window, QPoint(0, 0)), widget->size());
        QVERIFY2(inside.contains(where),
            qPrintable(QStringLiteral("%1 (%2) at %3,%4 %5x%6 leaves the window")
                           .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
                           .arg(where.x())
                           .arg(where.y())
                           .arg(where.width())
                           .arg(where.height())));
    }
    // These three ElidedLabels must exist. When they are visible they may be no wider than the
    // window, however long their text.
    for (const char *name : { "CIPX", "Label2", "veo" }) {
        auto *label = window->findChild<ElidedLabel *>(QLatin1String(name));
        QVERIFY(label);
        if (label->isVisible())
            QVERIFY(label->width() <= size.width());
    }
}

} // namespace

void TestScreenChecks::init()
{
    m_home = std::make_unique<TempHome>();
    // The long product names are written as the live product files before the app starts and reads
    // them.
    longNames().writeLive(*m_home);
    m_home->write(QStringLiteral("TestVent"), "1");
    m_app = std::make_unique<StationApp>(m_home->paths());
    m_app->start(QString());
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    QTRY_COMPARE(state().StationMode, 1);
}

void TestScreenChecks::cleanup()
{
    m_app.reset();
    m_home.reset();
}

void TestScreenChecks::showAt(const QSize &size)
{
    // showNormal comes first so the resize applies even when the window was maximised.
    window().showNormal();
    window().resize(size);
    QTRY_COMPARE(window().size(), size);
    // The short wait lets the layout settle after the size change, before the state is copied onto
    // the widgets.
    QTest::qWait(20);
    window().refreshFromState();
}

void TestScreenChecks::startSale()
{
    // Setting mode 2 and then calling acc(7) enters a sale, as in the sales tests.
    state().StationMode = 2;
    m_app->logic().acc(7);
    window().refreshFromState();
}

void TestScreenChecks::type(const QString &text, bool enter)
{
    // Keys go to the window itself. Without enter, the text stays as a half-typed entry.
    QTest::keyClicks(&window(), text);
    if (enter)
        QTest::keyClick(&window(), Qt::Key_Return);
}

void TestScreenChecks::sellThreeLines()
{
    type(QStringLiteral("700010"));
    type(QStringLiteral("700020"));
    type(QStringLiteral("700030"));
    QTest::keyClick(&window(), Qt::Key_F1);
    // F1 confirms the lines, and the grid then holds a header plus three rows.
    QCOMPARE(state().Grid1.rows(), 4);
}

void TestScreenChecks::showPendingView(int lines)
{
    static const char16_t *const kNames[] = { u"OMEPRAZOL CINFA 20 MG CAPSULAS DURAS GASTRORRESISTENTES EFG",
        u"IBUPROFENO NORMON 600 MG COMPRIMIDOS RECUBIERTOS CON PELICULA EFG", u"SINTROM 4 MG COMPRIMIDOS",
        u"PARACETAMOL KERN PHARMA 1 G COMPRIMIDOS EFG", u"ATORVASTATINA CINFA 20 MG COMPRIMIDOS RECUBIERTOS EFG" };
    state().CurrentCip = QStringLiteral("GAMA550318512345");
    PendingAnswer::Rows rows = PendingAnswer::header(QStringLiteral("REG_PACIENTE_1"));
    // Names cycle through five entries with i % 5. Codes start at 654321, and units run 1, 2, 3,
    // 1, 2 for i from 0 to 4.
    for (int i = 0; i < lines; ++i) {
        PendingAnswer::addLine(rows, QString::number(654321 + i), QString::fromUtf16(kNames[i % 5]),
            QString::number(1 + i % 3), QStringLiteral("1 cada 8 horas"));
    }
    // The built answer is stored into the state, and Option11 is then called to show the pending
    // dispensations on the window.
    PendingAnswer::set(state(), rows);
    m_app->logic().procedures().Option11();
    window().refreshFromState();
}

void TestScreenChecks::saveScreen(const QString &name, QWidget *modal)
{
    const QString folder = qEnvironmentVariable("QUALDOMINI_SCREENS");
    // Shots are taken only when QUALDOMINI_SCREENS names a folder and the window is 1366 wide, so
    // every saved picture has the same size.
    if (folder.isEmpty() || window().width() != 1366)
        return;
    // Pending events are processed first so the grab holds what was last laid out.
    QApplication::processEvents();
    QPixmap shot = window().grab();
    if (modal) {
        QPainter painter(&shot);
        const QPixmap over = modal->grab();
        // The modal window is drawn centred over the main window with a dark grey frame, as a
        // single picture.
        painter.drawPixmap((shot.width() - over.width()) / 2, (shot.height() - over.height()) / 2, over);
        painter.setPen(Qt::darkGray);
        painter.drawRect((shot.width() - over.width()) / 2, (shot.height() - over.height()) / 2, over.width() - 1,
            over.height() - 1);
    }
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(shot.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void TestScreenChecks::saleIsReadable_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

void TestScreenChecks::saleIsReadable()
{
    QFETCH(QSize, size);
    showAt(size);
    startSale();
    sellThreeLines();
    window().refreshFromState();
    // The model leaves out the header row, so three sold lines give three model rows.
    QCOMPARE(grid()->model()->rowCount(), 3);
    // Column 1 is the description, which needs only its first 12 characters shown.
    checkGrid(grid(), { 1 });
    checkNothingOverflows(&window(), size);
    saveScreen(QStringLiteral("venta-tres-lineas"));

    // The columns follow the window when it is resized.
    const QSize other = size.width() > 1100 ? QSize(1024, 768) : QSize(1366, 768);
    showAt(other);
    checkGrid(grid(), { 1 });
    checkNothingOverflows(&window(), other);
}

void TestScreenChecks::pendingViewIsReadable_data()
{
    saleIsReadable_data();
}

void TestScreenChecks::pendingViewIsReadable()
{
    QFETCH(QSize, size);
    showAt(size);
    showPendingView(5);
    QCOMPARE(grid()->model()->rowCount(), 5);
    // Columns 1 and 4 hold long texts and are held to the 12-character rule. Every other column
    // must show all of its text.
    checkGrid(grid(), { 1, 4 });
    checkNothingOverflows(&window(), size);
    saveScreen(QStringLiteral("dispensaciones-pendientes"));
}

void TestScreenChecks::totalBelongsToTheSaleOnScreen()
{
    showAt(QSize(1366, 768));
    startSale();
    sellThreeLines();
    // The handler saves the charging window over the sale, then takes the total with Enter.
    onNextModal([this](QWidget *modal) {
        saveScreen(QStringLiteral("cobro"), modal);
        QTest::keyClick(modal->findChild<QLineEdit *>(QStringLiteral("Text1")), Qt::Key_Return);
    });
    QTest::keyClick(&window(), Qt::Key_F10);
    auto *totales = window().findChild<QLabel *>(QStringLiteral("Totales"));
    // The charged sale's total stays while nothing else is on screen...
    QCOMPARE(totales->text(), QStringLiteral("6.68"));
    QCOMPARE(grid()->model()->rowCount(), 0);

    // ...and goes with the first line of the next one.
    type(QStringLiteral("700020"));
    QCOMPARE(grid()->model()->rowCount(), 1);
    QCOMPARE(totales->text(), QString());
    QTest::keyClick(&window(), Qt::Key_F1);
    QCOMPARE(totales->text(), QString());
}

void TestScreenChecks::longEntryKeepsTheWindowSize()
{
    const QSize size(1024, 768);
    showAt(size);
    startSale();
    // A scanner gone wrong: the entry shows its end, the window keeps its size.
    const QString junk = QString(200, u'7') + QStringLiteral("XYZ");
    type(junk, false);
    window().refreshFromState();
    QTest::qWait(20);
    auto *entry = window().findChild<ElidedLabel *>(QStringLiteral("Label2"));
    QCOMPARE(entry->text(), junk);
    QVERIFY(entry->isVisible());
    // The label keeps the full text but elides it on the left, so the end of what was typed stays
    // in view.
    QVERIFY(entry->shownText().endsWith(QStringLiteral("XYZ")));
    QVERIFY(entry->shownText().startsWith(QStringLiteral("…")));
    checkNothingOverflows(&window(), size);
    // The long entry must not raise the window's minimum width above the screen size under test.
    QVERIFY(window().minimumSizeHint().width() <= size.width());
}

void TestScreenChecks::escapeClearsAHalfTypedEntryFirst()
{
    startSale();
    type(QStringLiteral("700010"));
    type(QStringLiteral("700020"));
    // "70" is typed without Enter, so it stays as a half-typed entry next to the two confirmed
    // lines.
    type(QStringLiteral("70"), false);
    QTest::keyClick(&window(), Qt::Key_Escape);
    // The entry goes, the lines stay.
    QCOMPARE(state().EntryBuffer, QString());
    QCOMPARE(window().findChild<QLabel *>(QStringLiteral("Label2"))->text(), QString());
    QCOMPARE(state().Grid1.rows(), 3);
    // With nothing typed, Escape takes the last line away as before.
    QTest::keyClick(&window(), Qt::Key_Escape);
    QCOMPARE(state().Grid1.rows(), 2);
    // Escape removed the last line, 700020. The first line, 700010, is still at row 1, under the
    // header.
    QCOMPARE(state().Grid1.text(1, 0), QStringLiteral("700010"));
}

void TestScreenChecks::nothingOfThePreviousPatientStays()
{
    showPendingView(3);
    auto *image2 = window().findChild<QLabel *>(QStringLiteral("Image2"));
    auto *prescriptions = window().findChild<QListWidget *>(QStringLiteral("List2(1)"));
    QVERIFY(!image2->pixmap().isNull());
    QCOMPARE(prescriptions->count(), 3);

    // Another CIP typed: the service is not there, the old patient's badge,
    // lines and prescriptions must not stand under the new CIP.
    onNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); }, 400);
    type(QStringLiteral("BBBB550318512345"));
    // Events are processed before the refresh, so the widgets show whatever the failed lookup left
    // in the state.
    QApplication::processEvents();
    window().refreshFromState();
    QVERIFY(image2->pixmap().isNull());
    QCOMPARE(prescriptions->count(), 0);
    QCOMPARE(grid()->model()->rowCount(), 0);

    // The sale shows no prescriptions of anyone, and F11 shows it works.
    showPendingView(3);
    // Entering a sale after another pending view must clear that view's prescriptions and badge
    // too.
    startSale();
    QCOMPARE(prescriptions->count(), 0);
    QVERIFY(image2->pixmap().isNull());
    type(QStringLiteral("700010"));
    window().refreshFromState();
    auto *f11 = window().findChild<QAction *>(QStringLiteral("Toolbar1(21)"));
    QVERIFY(f11->isVisible());
    QVERIFY(f11->isEnabled());
}

void TestScreenChecks::mistakesGetAHint()
{
    startSale();
    auto *aviso = window().findChild<QLabel *>(QStringLiteral("Aviso"));
    QCOMPARE(aviso->text(), QString());
    // Five digits are one short of a code, so the hint asks for 6 digits.
    type(QStringLiteral("70001"));
    QVERIFY2(aviso->text().contains(QStringLiteral("6 cifras")), qPrintable(aviso->text()));
    QVERIFY(aviso->isVisible());
    // The next key takes the hint away.
    type(QStringLiteral("7"), false);
    QCOMPARE(aviso->text(), QString());
    // Escape clears the half-typed entry before the next case.
    QTest::keyClick(&window(), Qt::Key_Escape);

    type(QStringLiteral("ZZZZ"));
    QCOMPARE(
        aviso->text(), QStringLiteral("Ningún producto empieza por «ZZZZ»: pruebe con menos letras o pase el código"));

    // F10 with no lines gives a hint instead of opening the charging window.
    QTest::keyClick(&window(), Qt::Key_F10);
    QCOMPARE(aviso->text(), QStringLiteral("No hay nada que cobrar: pase el código de un producto"));
}

void TestScreenChecks::substitutionWithKeysOnly()
{
    showAt(QSize(1366, 768));
    showPendingView(3);
    StationState &s = state();
    // The waiting list gets one pack line, so Enter on it below selects index 0.
    s.List2[2].addItem(QStringLiteral("698745 01 IBUPROFENO NORMON 600 MG"));
    // SSTab1 set to 1 selects the tab that holds the substitution lists.
    s.SSTab1 = 1;
    window().refreshFromState();
    auto *prescriptions = window().findChild<QListWidget *>(QStringLiteral("List2(1)"));
    auto *waiting = window().findChild<QListWidget *>(QStringLiteral("List2(2)"));
    auto *reasons = window().findChild<QListWidget *>(QStringLiteral("List4(1)"));
    auto *command3 = window().findChild<QPushButton *>(QStringLiteral("Command3"));
    QTRY_VERIFY(reasons->isVisible());
    QTest::qWait(20);
    // The geometry is taken now so it can be checked after Command3 appears.
    const QRect reasonsBefore = reasons->geometry();

    // Tab goes into the tab's first list, arrows choose, Enter takes the
    // choice and moves on to the next list.
    QTest::keyClick(&window(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), prescriptions);
    QTest::keyClick(prescriptions, Qt::Key_Down);
    QTest::keyClick(prescriptions, Qt::Key_Down);
    // Two Down presses leave the prescriptions list at index 1.
    QCOMPARE(s.List2[1].listIndex(), 1);
    QTest::keyClick(prescriptions, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), waiting);
    QTest::keyClick(waiting, Qt::Key_Return);
    QCOMPARE(s.List2[2].listIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), reasons);
    QTest::keyClick(reasons, Qt::Key_Down);
    QTest::keyClick(reasons, Qt::Key_Return);
    // One Down press in the reasons list lands on index 0.
    QCOMPARE(s.List4[1].listIndex(), 0);
    QVERIFY(command3->isVisible());
    saveScreen(QStringLiteral("sustituciones"));
    // The lists did not move when the button appeared.
    QCOMPARE(reasons->geometry(), reasonsBefore);
    QCOMPARE(QApplication::focusWidget(), command3);
    // The first six characters of the chosen prescription line are its code, the same six-digit
    // form written by showPendingView.
    const QString prescribed = s.List2[1].item(1).left(6);
    QTest::keyClick(command3, Qt::Key_Return);
    // The pack now stands on its prescription; focus is back on the station.
    QCOMPARE(s.List2[2].count(), 0);
    QCOMPARE(QApplication::focusWidget(), &window());
    bool substituted = false;
    // Row 0 is the header, so the search starts at row 1. It looks for the prescribed code in
    // column 0 with the pack code in column 3.
    for (int r = 1; r < s.Grid1.rows(); ++r)
        substituted = substituted || (s.Grid1.text(r, 0) == prescribed && s.Grid1.text(r, 3) == u"698745");
    QVERIFY(substituted);
}

void TestScreenChecks::windowRemembersItsPlace()
{
    // The settings are the test's own, never the user's.
    const QSettings settings(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmarco"), QStringLiteral("QualdoMini"));
    // The check stops the test if the settings file is not under the temporary folder.
    QVERIFY2(settings.fileName().startsWith(QDir::tempPath()), qPrintable(settings.fileName()));

    window().showNormal();
    window().setGeometry(QRect(40, 50, 1100, 700));
    QTRY_COMPARE(window().size(), QSize(1100, 700));
    // The window is closed and the app destroyed, so the geometry is stored before a new app reads
    // it.
    window().close();
    m_app.reset();

    // The new app, on the same home, must come back at the stored size and position.
    StationApp again(m_home->paths());
    QCOMPARE(again.window().size(), QSize(1100, 700));
    QCOMPARE(again.window().pos(), QPoint(40, 50));

    // Without a remembered place, a small screen gets a maximised window.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmarco"), QStringLiteral("QualdoMini"))
        .clear();
    StationApp fresh(m_home->paths());
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // A maximised window is checked for only on a screen narrower than kSmallWidth; on wider
    // screens no state is checked.
    if (screen.width() < WindowPlacement::kSmallWidth)
        QVERIFY(fresh.window().windowState() & Qt::WindowMaximized);
}

void TestScreenChecks::manualFromF9AndTheMenu()
{
    showAt(QSize(1366, 768));
    QStringList seen;
    // The same handler serves both openings. Each opening appends its plain text to seen, in
    // order.
    auto readManual = [this, &seen](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("ReManual"));
        saveScreen(QStringLiteral("manual"), modal);
        auto *text = modal->findChild<QTextBrowser *>(QStringLiteral("manualText"));
        QVERIFY(text);
        seen.append(text->toPlainText());
        QTest::keyClick(modal, Qt::Key_Escape);
    };
    // In the e-prescription face, from the menu.
    onNextModal(readManual);
    window().findChild<QAction *>(QStringLiteral("manual"))->trigger();
    // In the sale, F9 ("&Manual").
    startSale();
    onNextModal(readManual);
    QTest::keyClick(&window(), Qt::Key_F9);
    // Two texts means the manual opened both from the menu and from F9.
    QCOMPARE(seen.size(), 2);
    for (const char *part : { "Una visita, paso a paso", "Una venta, paso a paso", "Qué quiere decir cada mensaje",
             "Dónde quedan los archivos", "Receta de pensionista" })
        QVERIFY2(seen.at(1).contains(QString::fromUtf8(part)), part);
    // The text from the menu must not be the notice given when the manual is absent.
    QVERIFY(!seen.at(0).contains(QStringLiteral("no está en esta instalación")));
}

void TestScreenChecks::columnFit_data()
{
    // A code (700 twips, header 40 px), a description (2400, at least 80 px),
    // units (500, 30 px) and a hidden column, at 0.1 px a twip.
    QTest::addColumn<int>("available");
    // Each width is the twips times 0.1. Row one: 70 and 50 are kept and the description takes the
    // rest, 1000 - 120 = 880. Row two: the natural 360 is scaled by 300/360, giving 58, 200 and
    // 42. From 150 down, every column stays at its minimum of 40, 80 and 30, even where the sum of
    // 150 exceeds 100.
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("room to spare: the description takes it") << 1000 << QList<int> { 70, 880, 50, -1 };
    QTest::newRow("a little short: all shrink in proportion") << 300 << QList<int> { 58, 200, 42, -1 };
    QTest::newRow("very short: headers and the description's minimum") << 150 << QList<int> { 40, 80, 30, -1 };
    QTest::newRow("shorter still: nothing below its minimum") << 100 << QList<int> { 40, 80, 30, -1 };
}

void TestScreenChecks::columnFit()
{
    QFETCH(int, available);
    QFETCH(QList<int>, widths);
    // Each column gives its width in twips, its minimum in pixels and whether it takes spare room.
    // Only the description takes spare room, and the last column is the hidden one, expected at
    // -1.
    const QList<ColumnFit::Column> columns { { 700, 40, false }, { 2400, 80, true }, { 500, 30, false },
        { 2, 10, false } };
    QCOMPARE(ColumnFit::fit(columns, 0.1, available), widths);
}

QTEST_MAIN(TestScreenChecks)
#include "tst_screen_checks.moc"
