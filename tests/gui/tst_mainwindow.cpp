/*
 * Drives the real main window of the station with key presses and checks what each step shows.
 * init gives each test a fresh temporary home and a started StationApp, and waits until the window
 * is exposed and the logic reports StationMode 1. cleanup destroys the app before the home it was
 * built from. Tests that open a message window first arm a handler with onNextModal, then press
 * the key, then check what the handler wrote into a Shown record. Other tests write into
 * StationState directly and call refreshFromState so the widgets take up the change before they
 * are checked.
 */
#include "ModalHelper.h"
#include "TempHome.h"
#include "gui/QualdoMini.h"
#include "gui/ServiceStatusLabel.h"
#include "gui/StationApp.h"
#include "shell/StationLogic.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

// Copies what the message window showed, so the checks can run after the window has been closed
// with Escape.
struct Shown
{
    QString alerta, titulo, sustituye, mensaje, picture;
    // Visibility is kept apart from the texts because a hidden label can still hold text; the F5
    // case checks that mensaje is hidden while sustituye shows.
    bool sustituyeVisible = false, mensajeVisible = false;
};

// Reads the message window's texts and closes it with Escape, as the user does.
void readAlertAndEscape(Shown &shown)
{
    // The handler captures the caller's Shown by reference, so that record must stay alive across
    // the key press that opens the window. Each test keeps it on its own stack.
    onNextModal([&shown](QWidget *modal) {
        // Each label is looked up by object name, so the message window must carry labels named
        // Alerta, Titulo, sustituye, mensaje and Image1.
        auto text = [modal](const char *name) { return modal->findChild<QLabel *>(QLatin1String(name))->text(); };
        shown.alerta = text("Alerta");
        shown.titulo = text("Titulo");
        shown.sustituye = text("sustituye");
        shown.mensaje = text("mensaje");
        shown.sustituyeVisible = modal->findChild<QLabel *>(QStringLiteral("sustituye"))->isVisible();
        shown.mensajeVisible = modal->findChild<QLabel *>(QStringLiteral("mensaje"))->isVisible();
        // The picture is read from a dynamic property on Image1, not from its pixmap, so the test
        // can compare a plain name such as "receta".
        shown.picture = modal->findChild<QLabel *>(QStringLiteral("Image1"))->property("picture").toString();
        QCOMPARE(modal->objectName(), QStringLiteral("ReAlerta"));
        // Escape ends the modal window the way the user would. The test's key press that opened it
        // can then return and the test's checks can run.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
}

} // namespace

// The real main window, driven by key presses.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toolbarAndMenus();
    void everyControlHasItsWidget();
    void f1WithDisabledButtonsShowsDisabledTexts();
    void enabledFunctionWithoutCipShowsFaltaCip();
    void gridShowsStateWithColours();
    void f10HandsBackAndHides();
    void failedExchangeOffersRetry();
    void statusBarFollowsTheExchangeLog();

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<StationApp> m_app;
};

void TestMainWindow::init()
{
    m_home = std::make_unique<TempHome>();
    // Called up by the management program: the station opens on e-prescription.
    m_home->write(QStringLiteral("TestVent"), "1");
    // The app reads and writes only under the temporary home's paths, so TestVent and the other
    // files stay private to the test.
    m_app = std::make_unique<StationApp>(m_home->paths());
    m_app->start(QString());
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    // QTRY_COMPARE keeps processing events until the mode reaches 1, so no test starts before the
    // station has taken the call-up into account.
    QTRY_COMPARE(m_app->logic().state().StationMode, 1);
}

void TestMainWindow::cleanup()
{
    // The app goes first because it was built on the home's paths. The temporary home is removed
    // only after nothing uses it.
    m_app.reset();
    m_home.reset();
}

// The state of a control is only worth keeping when the window shows it.
void TestMainWindow::everyControlHasItsWidget()
{
    QualdoMini &w = m_app->window();
    // Every control name must match either a QAction under the menu bar or a QWidget under the
    // central widget. A failure reports the name that had neither.
    for (int c = 0; c < kControlCount; ++c) {
        const QString name = controlName(Control(c));
        const bool found = w.menuBar()->findChild<QAction *>(name) || w.centralWidget()->findChild<QWidget *>(name);
        QVERIFY2(found, qPrintable(name));
    }
}

void TestMainWindow::toolbarAndMenus()
{
    QualdoMini &w = m_app->window();
    auto *toolbar = w.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QVERIFY(toolbar);
    // The 26 entries include separators, at positions 3 and 7, so this count is of QAction entries
    // and not of buttons.
    QCOMPARE(toolbar->actions().size(), 26);
    QVERIFY(toolbar->actions().at(3)->isSeparator());
    QVERIFY(toolbar->actions().at(7)->isSeparator());
    // Toolbar actions are named after their array slot, so "Toolbar1(2)" is the F2 button. Its
    // data "Nota" is checked next to its text and tooltip.
    QAction *b2 = w.findChild<QAction *>(QStringLiteral("Toolbar1(2)"));
    QCOMPARE(b2->text(), QStringLiteral("F2-Nota"));
    QCOMPARE(b2->toolTip(), QStringLiteral("Imrimir Medicamentos a Dispensar"));
    QCOMPARE(b2->data().toString(), QStringLiteral("Nota"));
    // In the e-prescription mode set up by init, F2 starts disabled and Toolbar1(12) is hidden.
    QVERIFY(!b2->isEnabled());
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("Toolbar1(12)"))->isVisible());
    QCOMPARE(w.findChild<QAction *>(QStringLiteral("acc(5)"))->text(), QStringLiteral("Consular anulaciones realizadas"));
    QVERIFY(!w.menuBar()->findChild<QAction *>(QStringLiteral("accion"))->isVisible());
    QVERIFY(!w.menuBar()->findChild<QAction *>(QStringLiteral("opciones"))->isVisible());
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("CIPX"))->text(), QStringLiteral("Teclee un CIP o lea la Tarjeta Sanitaria"));
}

void TestMainWindow::f1WithDisabledButtonsShowsDisabledTexts()
{
    Shown shown;
    readAlertAndEscape(shown);
    QTest::keyClick(&m_app->window(), Qt::Key_F1);
    QCOMPARE(shown.alerta, QStringLiteral("Consultar Dispensaciones Pendientes"));
    QCOMPARE(shown.titulo, QStringLiteral("Desde la consulta actual\nno puede acceder a esta función"));
    QCOMPARE(shown.sustituye, QStringLiteral("Utilice sólo las funciones habilitadas\nen cada momento"));
    QCOMPARE(shown.mensaje, QStringLiteral("F1-Rece (función deshabilitada)"));
    QVERIFY(shown.mensajeVisible);
    QCOMPARE(shown.picture, QStringLiteral("receta"));
    // No modal window may be left open once the handler has pressed Escape.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::enabledFunctionWithoutCipShowsFaltaCip()
{
    StationState &s = m_app->logic().state();
    // A change to the state shows on the action only after refreshFromState has copied the state
    // onto the widgets. The next check relies on that.
    s.Toolbar1[5].enabled = true;
    m_app->window().refreshFromState();
    QVERIFY(m_app->window().findChild<QAction *>(QStringLiteral("Toolbar1(5)"))->isEnabled());
    Shown shown;
    readAlertAndEscape(shown);
    QTest::keyClick(&m_app->window(), Qt::Key_F5);
    QCOMPARE(shown.alerta, QStringLiteral("Falta CIP"));
    QCOMPARE(shown.titulo, QStringLiteral("No hay paciente identificado"));
    QCOMPARE(shown.sustituye, QStringLiteral("Pulse en 'Continuar'\ny pase el CIP del paciente"));
    // This is the reverse of the F1 case: sustituye shows and mensaje is hidden.
    QVERIFY(shown.sustituyeVisible);
    QVERIFY(!shown.mensajeVisible);
}

void TestMainWindow::gridShowsStateWithColours()
{
    StationState &s = m_app->logic().state();
    // Row 0 of Grid1 holds the headers, so three rows give a model of two. Grid cell (1,0) appears
    // at model index (0,0) and cell (2,1) appears at (1,1).
    s.Grid1.setRows(3);
    s.Grid1.setText(0, 0, QStringLiteral("C.N."));
    s.Grid1.setText(1, 0, QStringLiteral("712345"));
    s.Grid1.setText(2, 1, QStringLiteral("IBUPROFENO"));
    // The colour is a single integer. Here 255 comes out as QColor(255, 0, 0), pure red, in the
    // ForegroundRole of that cell.
    s.Grid1.setForeColor(2, 1, 255);
    s.Grid1.setVisible(true);
    m_app->window().refreshFromState();
    auto *view = m_app->window().findChild<QTableView *>(QStringLiteral("Grid1"));
    QVERIFY(view->isVisible());
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("C.N."));
    QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("712345"));
    QCOMPARE(view->model()->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
}

void TestMainWindow::f10HandsBackAndHides()
{
    // F10 hands control back: the window must disappear and TestVent must go from "1" to "2".
    QTest::keyClick(&m_app->window(), Qt::Key_F10);
    QTRY_VERIFY(!m_app->window().isVisible());
    QCOMPARE(m_home->read(QStringLiteral("TestVent")), QByteArray("2"));
}


void TestMainWindow::failedExchangeOffersRetry()
{
    Ui &ui = m_app->logic().ui();
    // "Reintentar" closes the window asking for the same request again.
    bool shownButton = false;
    // Enter alone must leave the window open, so the handler then uses Alt+R, the shortcut of the
    // Reintentar button, to answer yes.
    onNextModal([&shownButton](QWidget *modal) {
        auto *retry = modal->findChild<QPushButton *>(QStringLiteral("Reintentar"));
        shownButton = retry && retry->isVisible();
        // Enter alone does not send anything again.
        QTest::keyClick(modal, Qt::Key_Return);
        QVERIFY(modal->isVisible());
        QTest::keyClick(modal, Qt::Key_R, Qt::AltModifier);
    });
    // ReAlertaReintentar returns true when Reintentar was chosen and false when the window was
    // dismissed with Escape.
    QVERIFY(ui.ReAlertaReintentar(QStringLiteral("Error"), QStringLiteral("Servicio Web no disponible o sin conexión"),
        QStringLiteral("Error -3"), QString()));
    QVERIFY(shownButton);
    // Escape is no.
    onNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QVERIFY(!ui.ReAlertaReintentar(QStringLiteral("Error"), QStringLiteral("x"), QString(), QString()));
    // The plain message window has no such button.
    onNextModal([&shownButton](QWidget *modal) {
        // The plain window must still own a Reintentar button, or findChild would find nothing.
        // The check is that this button is hidden.
        shownButton = modal->findChild<QPushButton *>(QStringLiteral("Reintentar"))->isVisible();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    ui.ReAlerta(QStringLiteral("Error"), QStringLiteral("x"), QString(), QString());
    QVERIFY(!shownButton);
}

void TestMainWindow::statusBarFollowsTheExchangeLog()
{
    auto *label = m_app->window().findChild<ServiceStatusLabel *>(QStringLiteral("EstadoServicio"));
    QVERIFY(label && label->isVisible());
    // With no service user and no RecasClient.ini in the fresh home, the label reports that the
    // service is not set up.
    QCOMPARE(label->text(), QStringLiteral("Receta electrónica: sin configurar"));

    m_app->logic().state().ServiceUser = QStringLiteral("16000123");
    m_home->write(QStringLiteral("RecasClient.ini"), "[service]\nurl=http://127.0.0.1:1/recas\n");
    // The text is compared right after update with no wait, so the label must read the settings
    // and the log again during this call.
    label->update();
    QCOMPARE(label->text(), QStringLiteral("Receta electrónica: preparada"));
    // A failure appended to the log shows at the next look.
    m_home->write(QStringLiteral("Datos/RSeslog.txt"),
        "\r\n31/03/202610:15:00\r\n<b/>\r\n\r\nError -3 Servicio Web no disponible o sin conexi\xf3n\r\n");
    label->update();
    // The label text goes into the failure message so that a wrong status can be seen.
    QVERIFY2(label->text().startsWith(QStringLiteral("Receta electrónica: falla desde ")), qPrintable(label->text()));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
