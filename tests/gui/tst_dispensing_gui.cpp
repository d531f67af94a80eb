/*
 * Tests the dispensing tabs of the real main window, started through StationApp in a fresh
 * temporary home. init() writes a TestVent file and starts the app, then waits until the window is
 * exposed and StationMode reaches 1. It then sets a patient code and a pending answer of two
 * prescription lines, runs Option11 and refreshes the window; cleanup() destroys the app before
 * its home. Each test changes StationState, calls refreshFromState to redraw, and checks both the
 * widgets and the state after mouse and key input, answering modals through onNextModal.
 */
#include "gui/QualdoMini.h"
#include "gui/StationApp.h"
#include "ModalHelper.h"
#include "PendingAnswer.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "TempHome.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

namespace {

// Builds a pending answer with one patient header and two lines, each with a national code, a
// name, a pack count and instructions. The tests later find 654321 (2 packs) and 611223 (1 pack)
// as the grid's two lines.
QList<QPair<QString, QString>> pendingRows()
{
    PendingAnswer::Rows rows = PendingAnswer::header(QStringLiteral("REG_PACIENTE_1"));
    PendingAnswer::addLine(rows, QStringLiteral("654321"), QStringLiteral("OMEPRAZOL PENSA 20 MG"), QStringLiteral("2"),
        QStringLiteral("1 en ayunas"));
    PendingAnswer::addLine(rows, QStringLiteral("611223"), QStringLiteral("SINTROM 4 MG"), QStringLiteral("1"),
        QStringLiteral("segun pauta"));
    return rows;
}

// Clicks the centre of a row inside the viewport, which is where item views take mouse input. A
// failing QVERIFY here returns only from this helper, but the failure is still recorded for the
// test.
void clickItem(QListWidget *list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QVERIFY(list->isVisible());
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

} // namespace

// The dispensing tabs of the real main window, worked with the mouse and keys.
class TestDispensingGui : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void substitutionTabWithClicks();
    void gridClickShowsTheLine();
    void keysGoToTheEntry();
    void packCodeWithCtrlBracket();
    void alertsTabShowsTheRefusedLines();
    void lineEntryDialogModes_data();
    void lineEntryDialogModes();

private:
    // window(), state() and child() reach objects of the app built in init(), so they are valid
    // only between init() and cleanup().
    QualdoMini &window() { return m_app->window(); }
    StationState &state() { return m_app->logic().state(); }
    // Logs the missing name, so a null pointer that fails a later check can be traced to its
    // object name.
    template <typename T> T *child(const QString &name)
    {
        T *found = window().findChild<T *>(name);
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<StationApp> m_app;
};

void TestDispensingGui::init()
{
    m_home = std::make_unique<TempHome>();
    // The TestVent file is written before the app is built and started on these paths.
    m_home->write(QStringLiteral("TestVent"), "1");
    m_app = std::make_unique<StationApp>(m_home->paths());
    m_app->start(QString());
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    // Waits for start() to bring StationMode to 1 before the test overwrites the state.
    QTRY_COMPARE(state().StationMode, 1);
    state().CurrentCip = QStringLiteral("GAMA550318512345");
    PendingAnswer::set(state(), pendingRows());
    // Option11 processes the pending answer set above, and refreshFromState then draws the result
    // on the widgets.
    m_app->logic().procedures().Option11();
    window().refreshFromState();
}

void TestDispensingGui::cleanup()
{
    // The app goes first, while the home it was started on still exists.
    m_app.reset();
    m_home.reset();
}

// A prescription, a reason and a waiting substitute are chosen by clicks. Command3 shows only when
// all three are chosen, and substituting three packs for a prescription of two raises an alert and
// writes the substitute into Grid1 row 1.
void TestDispensingGui::substitutionTabWithClicks()
{
    StationState &s = state();
    s.List2[2].addItem(QStringLiteral("698745 03 IBUPROFENO NORMON 600 MG"));
    // SSTab1 in the state selects the tab, and refreshFromState applies it to the tab widget.
    s.SSTab1 = 1;
    window().refreshFromState();
    QCOMPARE(child<QTabWidget>(QStringLiteral("SSTab1"))->currentIndex(), 1);
    QCOMPARE(child<QLabel>(QStringLiteral("Label6"))->text(),
        QStringLiteral("Selecione una PRESCRIPCION y su SUSTITUTO. Indique el motivo y pulse en Sustituir"));
    QCOMPARE(child<QLabel>(QStringLiteral("Label4(2)"))->text(), QStringLiteral(" Sustituir por:"));
    QCOMPARE(child<QLabel>(QStringLiteral("Label7"))->text(), QStringLiteral("***"));
    auto *prescriptions = child<QListWidget>(QStringLiteral("List2(1)"));
    auto *waiting = child<QListWidget>(QStringLiteral("List2(2)"));
    auto *reasons = child<QListWidget>(QStringLiteral("List4(1)"));
    auto *command3 = child<QPushButton>(QStringLiteral("Command3"));
    QCOMPARE(prescriptions->count(), 2);
    QVERIFY(!command3->isVisible());

    clickItem(prescriptions, 0);
    QCOMPARE(s.List2[1].listIndex(), 0);
    clickItem(reasons, 0);
    QCOMPARE(child<QLabel>(QStringLiteral("Label7"))->text(),
        QStringLiteral("Medicamento prescrito no disponible en stock"));
    QVERIFY(!command3->isVisible());
    clickItem(waiting, 0);
    QVERIFY(command3->isVisible());
    // Ctrl and a click clear a choice: "Sustituir" goes.
    clickItem(waiting, 0, Qt::ControlModifier);
    QCOMPARE(s.List2[2].listIndex(), -1);
    QVERIFY(!command3->isVisible());
    clickItem(waiting, 0);
    QVERIFY(command3->isVisible());

    // Three packs for a prescription of two: one to take back.
    QString alert;
    onNextModal([&alert](QWidget *modal) {
        alert = modal->findChild<QLabel *>(QStringLiteral("mensaje"))->text();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::mouseClick(command3, Qt::LeftButton);
    // The alert counts the surplus: 3 packs offered minus 2 prescribed leaves 1 to take back.
    QCOMPARE(alert, QStringLiteral("Quite 1 envase(s)\nTIENE QUE DISPENSAR 2"));
    QCOMPARE(s.Grid1.text(1, 3), QStringLiteral("698745"));
    QCOMPARE(s.Grid1.text(1, 5), QStringLiteral("2"));
    QCOMPARE(s.Grid1.text(1, 9), QStringLiteral("STOCK sin existencias"));
    // After the substitution the lists are reset: one prescription left, no substitute and no
    // reason selected, so Command3 hides again.
    QCOMPARE(prescriptions->count(), 1);
    QCOMPARE(waiting->count(), 0);
    QVERIFY(!command3->isVisible());
    QVERIFY(reasons->selectedItems().isEmpty());
    auto *grid = child<QTableView>(QStringLiteral("Grid1"));
    // The view shows state row 1 as model row 0, so the same "2" appears at model index (0, 5).
    QCOMPARE(grid->model()->index(0, 5).data().toString(), QStringLiteral("2"));
    QVERIFY(window().findChild<QAction *>(QStringLiteral("Toolbar1(3)"))->isEnabled());
}

// Clicking the second grid line moves Grid1 to row 2, rewrites Label5(1) with that line's code and
// instructions, and switches from tab 2 back to tab 0.
void TestDispensingGui::gridClickShowsTheLine()
{
    auto *grid = child<QTableView>(QStringLiteral("Grid1"));
    QVERIFY(grid->isVisible());
    // Hidden columns: the instructions (width 2) and those of width 1.
    QVERIFY(grid->isColumnHidden(8));
    QVERIFY(grid->isColumnHidden(10));
    QVERIFY(!grid->isColumnHidden(1));
    auto *values = child<QLabel>(QStringLiteral("Label5(1)"));
    QVERIFY(values->text().startsWith(QStringLiteral("654321\n")));
    QVERIFY(values->text().contains(QStringLiteral("1 en ayunas")));
    state().SSTab1 = 2;
    window().refreshFromState();

    // Model row 1 is state row 2, which is why Grid1.row() reads 2 after the click.
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(state().Grid1.row(), 2);
    QVERIFY(values->text().startsWith(QStringLiteral("611223\n")));
    QVERIFY(values->text().contains(QStringLiteral("segun pauta")));
    QCOMPARE(child<QTabWidget>(QStringLiteral("SSTab1"))->currentIndex(), 0);
    QVERIFY(window().findChild<QAction *>(QStringLiteral("Toolbar1(9)"))->isEnabled());
}

// Keys typed on the window go to the entry. After four digits Label2 echoes them and EntDatos
// shows; the full code 654321 with Return sets row 1's column 5 to "1", hides the entry and lands
// on tab 1.
void TestDispensingGui::keysGoToTheEntry()
{
    QTest::keyClicks(&window(), QStringLiteral("6543"));
    QCOMPARE(child<QLabel>(QStringLiteral("Label2"))->text(), QStringLiteral("6543"));
    QVERIFY(child<QWidget>(QStringLiteral("EntDatos"))->isVisible());
    QTest::keyClicks(&window(), QStringLiteral("21"));
    QTest::keyClick(&window(), Qt::Key_Return);
    QCOMPARE(state().Grid1.text(1, 5), QStringLiteral("1"));
    QVERIFY(!child<QWidget>(QStringLiteral("EntDatos"))->isVisible());
    QCOMPARE(child<QTabWidget>(QStringLiteral("SSTab1"))->currentIndex(), 1);
}

void TestDispensingGui::packCodeWithCtrlBracket()
{
    // OMEPRAZOL PENSA 654321 as a 2D scanner types it: batch, Ctrl+], serial.
    QTest::keyClicks(&window(), QStringLiteral("]d20108470006543214179912311077"));
    QTest::keyClick(&window(), Qt::Key_BracketRight, Qt::ControlModifier);
    // Ctrl+] must put character 29 into EntryBuffer straight after the batch digits, so the
    // buffer's last three characters are "77" followed by that character.
    QCOMPARE(state().EntryBuffer.right(3), QStringLiteral("77") + QChar(29));
    QTest::keyClicks(&window(), QStringLiteral("21SN-1"));
    QTest::keyClick(&window(), Qt::Key_Return);
    // Return after the serial matches the code to row 1, whose column 5 becomes "1".
    QCOMPARE(state().Grid1.text(1, 5), QStringLiteral("1"));
    QCOMPARE(state().Grid1.text(1, 3), QStringLiteral("654321"));
    QVERIFY(!child<QWidget>(QStringLiteral("EntDatos"))->isVisible());
}

// In StationMode 4, with row 1 showing two packs, a pending answer refusing the line makes
// Option13 show two alerts and switch to tab 2. Grid2 then lists the refused line with its reason
// in visible column 13, and row 1's count falls to the one pack the answer reports.
void TestDispensingGui::alertsTabShowsTheRefusedLines()
{
    StationState &s = state();
    s.StationMode = 4;
    s.Grid1.setText(1, 3, QStringLiteral("654321"));
    s.Grid1.setText(1, 5, QStringLiteral("2"));
    s.BillingDocument = QStringLiteral("F-1");
    PendingAnswer::set(s,
        { { QStringLiteral("RECAS_CodigoResultado"), QStringLiteral("SESCAM_EXE_000") },
            { QStringLiteral("RECAS_CNMedicamentoPrescrito"), QStringLiteral("654321") },
            { QStringLiteral("RECAS_DescripMedicamentoPrescrito"), QStringLiteral("OMEPRAZOL PENSA 20 MG") },
            { QStringLiteral("RECAS_EnvasesDispensados"), QStringLiteral("1") },
            { QStringLiteral("RECAS_IdDocFacturacion"), QStringLiteral("F-1") },
            { QStringLiteral("RECAS_IdMotivoNoValida"), QStringLiteral("DISP_NOVALIDA_002") },
            { QStringLiteral("RECAS_DescripcionMotivoNoValida"), QStringLiteral("Demasiados envases") } });
    // The line's alert, then the summary; each closed with Escape.
    QStringList shown;
    // Re-registers itself before pressing Escape, so the modal that opens after this one closes is
    // caught too; after the second text it stops.
    std::function<void(QWidget *)> readAndClose = [&](QWidget *modal) {
        shown.append(modal->findChild<QLabel *>(QStringLiteral("Alerta"))->text());
        if (shown.size() < 2)
            onNextModal(readAndClose);
        QTest::keyClick(modal, Qt::Key_Escape);
    };
    onNextModal(readAndClose);
    m_app->logic().procedures().Option13();
    window().refreshFromState();
    QCOMPARE(shown,
        (QStringList { QStringLiteral("Dispensaciones Rechazada"), QStringLiteral("Dispensaciones Rechazadas") }));
    QCOMPARE(child<QTabWidget>(QStringLiteral("SSTab1"))->currentIndex(), 2);
    QCOMPARE(child<QLabel>(QStringLiteral("Incid"))->text(), QStringLiteral("DISPENSACIONES RECHAZADAS"));
    auto *grid2 = child<QTableView>(QStringLiteral("Grid2"));
    QVERIFY(grid2->isVisible());
    QCOMPARE(grid2->model()->rowCount(), 1);
    QCOMPARE(grid2->model()->index(0, 13).data().toString(), QStringLiteral("Demasiados envases"));
    QVERIFY(!grid2->isColumnHidden(13));
    QVERIFY(grid2->isColumnHidden(12));
    QCOMPARE(s.Grid1.text(1, 5), QStringLiteral("1"));
}

// Each row gives a mode, the text to type (empty means the reason list takes Return), the expected
// title, the expected answer and the DialogMode afterwards. Modes 14, 35, 36 and 37 leave 14,
// while mode 2 stays 2.
void TestDispensingGui::lineEntryDialogModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("modeAfter");
    QTest::newRow("14 billing document") << 14 << QStringLiteral("F-0100") << QStringLiteral("Documento de Facturación")
                                         << QStringLiteral("F-0100") << 14;
    QTest::newRow("35 special contribution")
        << 35 << QStringLiteral("3K") << QStringLiteral("Aportación especial") << QStringLiteral("3K") << 14;
    QTest::newRow("36 price") << 36 << QStringLiteral("12.50") << QStringLiteral("Indique el PVP")
                              << QStringLiteral("12.50") << 14;
    QTest::newRow("37 order") << 37 << QStringLiteral("2") << QStringLiteral("Anotar encargos") << QStringLiteral("2")
                              << 14;
    QTest::newRow("2 annulment reason") << 2 << QString() << QStringLiteral("Motivo de la anulación")
                                        << QStringLiteral("ANULACION_MOTIVO_001") << 2;
}

void TestDispensingGui::lineEntryDialogModes()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, titulo);
    QFETCH(QString, answer);
    QFETCH(int, modeAfter);
    StationState &s = state();
    s.DialogMode = mode;
    // The answer is preset to "viejo" so the check inside the modal proves it was cleared before
    // the dialog opened.
    s.DialogAnswer = { QStringLiteral("viejo"), QStringLiteral("viejo") };
    QString shownTitle;
    onNextModal([&](QWidget *modal) {
        shownTitle = modal->findChild<QLabel *>(QStringLiteral("Titulo"))->text();
        QCOMPARE(s.DialogAnswer.first, QString());
        // With nothing to type, Return goes to the reason list and takes its current row;
        // otherwise the line edit gets the text and Return.
        QWidget *entry = typed.isEmpty()
            ? static_cast<QWidget *>(modal->findChild<QListWidget *>(QStringLiteral("List1(1)")))
            : modal->findChild<QLineEdit *>(QStringLiteral("Text1"));
        QVERIFY(entry);
        QTest::keyClicks(entry, typed);
        QTest::keyClick(entry, Qt::Key_Return);
        // A dialog that stayed open must not hold the test up.
        if (modal->isVisible())
            modal->close();
    });
    // Blocks until the modal closes and returns the answer pair, whose first part is compared with
    // the expected answer.
    const DialogReply reply = m_app->logic().ui().ReMasInfo(mode, QString(), QString());
    QCOMPARE(shownTitle, titulo);
    QCOMPARE(reply.first, answer);
    QCOMPARE(s.DialogMode, modeAfter);
}

QTEST_MAIN(TestDispensingGui)
#include "tst_dispensing_gui.moc"
