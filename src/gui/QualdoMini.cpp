/*
 * Builds the main window and hands every input to the station's logic. The constructor builds
 * menus, toolbar, centre and sale totals, then takes focus away from every child so each key press
 * lands on the window. Keys pass through event() and keyPressEvent() to StationLogic::keyDown();
 * menu and toolbar actions call the station directly. eventFilter() serves the substitution tab's
 * keys and refits grid columns on resize. Closing saves the placement and destroys the station,
 * and m_closed stops the destructor from doing both again.
 */
#include "QualdoMini.h"

#include "shell/GridTable.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QToolBar>

QualdoMini::QualdoMini(StationLogic &station, QWidget *parent)
    : QMainWindow(parent)
    , m_station(station)
{
    setObjectName(QStringLiteral("QualdoMini"));
    setWindowTitle(QStringLiteral(" QUALDO mini"));
    buildMenus();
    buildToolbar();
    buildCentre();
    // Must follow buildCentre(): it looks up the SumaT frame and Grid1 made there and places the
    // frame right under the grid.
    buildSaleTotals();

    // Every key comes to the window: no child takes the focus.
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    // Restored once the window is complete, so the saved geometry applies to its full contents.
    WindowPlacement::restore(*this);
}

QualdoMini::~QualdoMini()
{
    // Only a window destroyed without a close event saves and destroys the station here;
    // closeEvent() has already done both otherwise.
    if (!m_closed) {
        WindowPlacement::save(*this);
        m_station.destroy();
    }
}

void QualdoMini::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Each item gets an object name so the station's control names can find it; handler is generic
    // so any lambda fits.
    auto addItem = [this, bar](const QString &name, const QString &caption, auto handler) {
        QAction *action = bar->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    addItem(QStringLiteral("configurar"), QStringLiteral("&Configurar"), [this] { m_station.menuConfigurar(); });
    addItem(QStringLiteral("export"), QStringLiteral("Exportar Dispensaciones"), [this] { m_station.menuExport(); });
    addItem(QStringLiteral("siste"), QStringLiteral("Sistema"), [this] { m_station.menuSiste(); });
    // This item refreshes the window itself right after the procedure, so whatever it changed in
    // the state shows at once.
    addItem(QStringLiteral("gar"), QStringLiteral("Generar Archivo"), [this] {
        m_station.procedures().gar();
        refreshFromState();
    });
    addItem(QStringLiteral("velmarco"), QStringLiteral("velmarcó software"), [this] { m_station.menuVelmarco(); });
    addItem(QStringLiteral("manual"), QStringLiteral("&Manual"), [this] { m_station.ui().ReManual(); });

    // These menus exist only by their object names; their menu actions are invisible.
    for (const char16_t *hidden : { u"opciones", u"stc" }) {
        QMenu *menu = bar->addMenu(QString::fromUtf16(hidden));
        menu->setObjectName(QString::fromUtf16(hidden));
        menu->menuAction()->setObjectName(QString::fromUtf16(hidden));
        menu->menuAction()->setVisible(false);
    }

    static const char16_t *const kAcc[] = {
        u"Receta: dispensaciones pendientes",
        u"Imprimir Nota para preparar medicamentos",
        u"Confimar los medicamentos dispensados ahora",
        u"Consultar dispensaciones realizadas",
        u"Anular dispensaciones realizadas",
        u"Consular anulaciones realizadas",
        u"Enviar Alerta al médico",
        u"Ventas",
    };
    QMenu *accion = bar->addMenu(QStringLiteral("Acción"));
    accion->setObjectName(QStringLiteral("accion"));
    accion->menuAction()->setObjectName(QStringLiteral("accion"));
    // Eight items, each passing its index 0 to 7 to acc() and named acc(0) to acc(7).
    for (int i = 0; i < 8; ++i) {
        QAction *item = accion->addAction(QString::fromUtf16(kAcc[i]));
        item->setObjectName(QStringLiteral("acc(%1)").arg(i));
        connect(item, &QAction::triggered, this, [this, i] { m_station.acc(i); });
    }
    QAction *reprint = accion->addAction(QStringLiteral("Reimprimir el último recibo"));
    reprint->setObjectName(QStringLiteral("reimprimir"));
    connect(reprint, &QAction::triggered, this, [this] { m_station.procedures().reprintReceipt(); });
}

void QualdoMini::buildToolbar()
{
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, toolbar);
    const StationState &s = m_station.state();
    // Buttons are numbered from 1 to 26; slot 0 of m_buttons stays empty. Separators are stored
    // under their number too.
    for (int b = 1; b <= 26; ++b) {
        const ToolButtonState &button = s.Toolbar1[b];
        QAction *action = button.separator ? toolbar->addSeparator() : toolbar->addAction(button.caption);
        action->setObjectName(QStringLiteral("Toolbar1(%1)").arg(b));
        if (!button.separator) {
            action->setToolTip(button.toolTip);
            // The button's key rides along as the action's data.
            action->setData(button.key);
            // "Caja&Tiket" and "&Pedidos" open with Alt and their letter, as
            // the captions promise; the toolbar itself does not underline.
            if (button.caption.contains(u'&'))
                action->setShortcut(QKeySequence::mnemonic(button.caption));
            connect(action, &QAction::triggered, this, [this, b] { m_station.toolbarClick(b); });
        }
        m_buttons[b] = action;
    }
}

void QualdoMini::setTitlePrefix(const QString &prefix)
{
    m_titlePrefix = prefix;
    refreshFromState();
}

bool QualdoMini::event(QEvent *event)
{
    // Tab and Backtab belong to the station's keys, not to focus moves.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Caught in event(), before the widget's own handling can use Tab to move focus.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // On "&Sustituciones" Tab walks the three choices and "Sustituir";
            // elsewhere it is one of the station's keys.
            if (!substitutionFocus(nullptr, key->key() == Qt::Key_Backtab))
                keyPressEvent(key);
            // Consumed in both cases, so Qt never moves the focus itself.
            return true;
        }
    }
    return QMainWindow::event(event);
}

void QualdoMini::keyPressEvent(QKeyEvent *event)
{
    // A 2D scanner sends the group separator as Ctrl+]; not every platform
    // turns that into character 29.
    if (event->key() == Qt::Key_BracketRight && event->modifiers().testFlag(Qt::ControlModifier)) {
        // The window passes character 29 as text itself instead of relying on the event's text.
        m_station.keyDown(event->key(), QString(QChar(29)));
        event->accept();
        return;
    }
    m_station.keyDown(event->key(), event->text());
    event->accept();
}

void QualdoMini::closeEvent(QCloseEvent *event)
{
    // Set first, so the destructor that follows skips saving and destroying a second time.
    m_closed = true;
    WindowPlacement::save(*this);
    m_station.destroy();
    event->accept();
    // Quits the application once this window is closed.
    QApplication::quit();
}

bool QualdoMini::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Only widgets that installed this filter arrive here. A key press from Command3, or from
        // a list whose registered name starts with "List", goes to substitutionKey(), whose answer
        // decides whether the event is consumed. Widgets not found in m_lists yield an empty key
        // and fall through.
        if (widget == m_command3 || m_lists.key(qobject_cast<QListWidget *>(widget)).startsWith(u"List"))
            return substitutionKey(widget, static_cast<QKeyEvent *>(event));
    }
    // The views scale their columns to the grid's width as it stands, and the
    // columns follow the window as it is resized.
    if (event->type() == QEvent::Resize) {
        if (watched == m_grid1->viewport()) {
            const int pixels = static_cast<QResizeEvent *>(event)->size().width();
            // The viewport's width converted to twips: if pixelsPerTwip() gives 0.0667, 900 px
            // becomes 13500 twips.
            const int twips = qRound(pixels / pixelsPerTwip(m_grid1));
            // A zero width keeps the last one recorded, so the state is not overwritten with 0.
            if (twips > 0)
                m_station.state().Grid1Width = twips;
            applyColumnWidths(m_grid1, m_station.state().Grid1);
        } else if (watched == m_grid2->viewport()) {
            // Grid2's width is not recorded; its columns are only refitted from the state's Grid2.
            applyColumnWidths(m_grid2, m_station.state().Grid2);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
