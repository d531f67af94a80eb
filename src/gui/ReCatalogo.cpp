/*
 * Builds and sizes the catalogue browser window and drives its start-up. The constructor registers
 * the window as the browser's view, loads the browser, builds the widgets and refreshes them from
 * the browser; the destructor unregisters it. Filter buttons, tab clicks and Enter in the
 * code-or-name box run through search(). Enter in the order box calls the browser directly, and
 * both paths end in refresh(). On first show a zero-delay timer runs timer3Tick, which lets the
 * browser do its first display with this window as load view, then marks the catalogue loaded.
 */
#include "ReCatalogo.h"

#include "catalogue/CatalogueBrowser.h"
#include "GridModel.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

ReCatalogo::ReCatalogo(CatalogueBrowser &browser, Ui &ui, QWidget *parent)
    : QDialog(parent)
    , m_browser(browser)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("ReCatalogo"));
    setModal(true);
    // Set before load(), so the browser already has this window as its view while it loads; the
    // destructor clears it again.
    m_browser.setView(this);
    m_browser.load();
    build();
    // refresh() reads the model that build() creates, so it must come after it.
    refresh();
}

ReCatalogo::~ReCatalogo()
{
    m_browser.setView(nullptr);
}

void ReCatalogo::build()
{
    setWindowTitle(m_browser.caption());

    m_menu = new QMenuBar(this);
    QAction *opciones = m_menu->addAction(QStringLiteral("Opciones"));
    opciones->setObjectName(QStringLiteral("opciones"));
    // After the options, the widgets are redrawn from the browser's state.
    connect(opciones, &QAction::triggered, this, [this] {
        m_browser.opciones();
        refresh();
    });

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Entries with an empty function (Pedir, Enviar P., GMarg) get a button that only hides the
    // distributor page. Consul runs directly, the filter buttons run as searches, and Venta
    // accepts the dialog.
    const QList<QPair<QString, std::function<void()>>> buttons = {
        { QStringLiteral("Pedir"), {} },
        { QStringLiteral("Enviar P."), {} },
        { QStringLiteral("Consul"), [this] { m_browser.Consul(); } },
        { QStringLiteral("Bonific"), [this] { search([this] { m_browser.Bonific(); }); } },
        { QStringLiteral("GMarg"), {} },
        { QStringLiteral("GTera"), [this] { search([this] { m_browser.GTera(); }); } },
        { QStringLiteral("Labor"), [this] { search([this] { m_browser.Labor(); }); } },
        { QStringLiteral("Venta"), [this] { accept(); } },
    };
    // The buttons that do something here are also at hand from the keyboard.
    const QHash<QString, QString> keys = {
        { QStringLiteral("Consul"), QStringLiteral("Alt+C") },
        { QStringLiteral("Bonific"), QStringLiteral("Alt+B") },
        { QStringLiteral("GTera"), QStringLiteral("Alt+G") },
        { QStringLiteral("Labor"), QStringLiteral("Alt+L") },
        { QStringLiteral("Venta"), QStringLiteral("Alt+V") },
    };
    for (const auto &[caption, action] : buttons) {
        QAction *button = m_toolbar->addAction(caption);
        button->setObjectName(caption);
        // Every button but "Consul" puts the grid back in place of the page.
        if (caption != u"Consul")
            connect(button, &QAction::triggered, this, &ReCatalogo::hideExtranetPage);
        // Buttons without an action get no shortcut or tooltip; each button that does have one has
        // an entry in keys.
        if (!action)
            continue;
        connect(button, &QAction::triggered, this, action);
        const QKeySequence key(keys.value(caption));
        button->setShortcut(key);
        // Gives a tooltip such as "Consul (Alt+C)", with the key in the platform's own notation.
        button->setToolTip(caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')');
    }

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->setExpanding(false);
    // The tab bar never takes focus, so focus stays in one of the boxes or the grid, the places
    // noteFocus records.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    for (const QString &tab : m_browser.tabs())
        m_tabs->addTab(tab);
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int tab) {
        // Clicks before the window is visible and clicks outside any tab (index -1) are ignored.
        if (isVisible() && tab >= 0)
            search([this, tab] { m_browser.SSTab1Click(tab); });
    });

    // The model reads the browser's grid table; refresh() reloads it after every action.
    m_model = new GridModel(m_browser.grid(), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    // Each row is the font height plus 6 pixels tall.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideNone);
    // Row changes made by refresh() itself are dropped in currentRowChanged through m_refreshing.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { currentRowChanged(current.row()); });

    auto *label1 = new QLabel(QStringLiteral("Código o Nombre"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    label1->setBuddy(m_text1);
    connect(m_text1, &QLineEdit::returnPressed, this, [this] { search([this] { m_browser.Text1Enter(); }); });
    auto *label3 = new QLabel(QStringLiteral("Pedir"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    // Wide enough for seven digits plus 16 pixels of padding.
    m_text2->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    label3->setBuddy(m_text2);
    // The order box does not go through search(): the typed text and focus are handed to the
    // browser, then the widgets are brought up to date.
    connect(m_text2, &QLineEdit::returnPressed, this, [this] {
        noteFocus();
        m_browser.Text2Enter();
        refresh();
    });

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setTextFormat(Qt::PlainText);
    // Room for two lines of product description.
    m_label2->setMinimumHeight(2 * fontMetrics().height() + 4);
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("PB"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(fontMetrics().height());

    m_frame4 = new QFrame(this);
    m_frame4->setObjectName(QStringLiteral("Frame4"));
    m_frame4->setFrameShape(QFrame::Box);
    auto *loading = new QLabel(QStringLiteral("Cargando información del catalogo"), m_frame4);
    QFont big = loading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    loading->setFont(big);
    auto *frame4Layout = new QHBoxLayout(m_frame4);
    frame4Layout->addWidget(loading, 0, Qt::AlignCenter);
    // Hidden until the browser shows it through setLoadingFrameVisible.
    m_frame4->hide();

    // The maintenance commands: the catalogue's build and two timings.
    m_hiddenFrame = new QFrame(this);
    m_hiddenFrame->setObjectName(QStringLiteral("Frame1"));
    auto *hiddenLayout = new QHBoxLayout(m_hiddenFrame);
    const QList<QPair<QString, std::function<void()>>> commands = {
        { QStringLiteral("Sumar"), [this] { m_browser.Sumar(); } },
        { QStringLiteral("Leer"), [this] { m_browser.Leer(); } },
        { QStringLiteral("Buscar"), [this] { m_browser.Buscar(); } },
    };
    // The buttons are named Command1, Command2 and Command3, in the order listed.
    int number = 1;
    for (const auto &[caption, action] : commands) {
        auto *button = new QPushButton(caption, m_hiddenFrame);
        button->setObjectName(QStringLiteral("Command%1").arg(number++));
        // Not auto-default, so none of them becomes the dialog's default button and answers Enter.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        hiddenLayout->addWidget(button);
    }
    m_hiddenFrame->hide();

    auto *entry = new QHBoxLayout;
    entry->addWidget(label1);
    entry->addWidget(m_text1, 2);
    entry->addSpacing(12);
    entry->addWidget(label3);
    entry->addWidget(m_text2);
    entry->addSpacing(12);
    entry->addWidget(m_label2, 3);

    auto *layout = new QVBoxLayout(this);
    // setMenuBar puts the menu above every other row of the layout.
    layout->setMenuBar(m_menu);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_tabs);
    layout->addWidget(m_frame4);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_progress);
    layout->addLayout(entry);
    layout->addWidget(m_hiddenFrame);

    // Down from either box goes to the grid, whose cells Ctrl+C copies.
    m_text1->installEventFilter(this);
    m_text2->installEventFilter(this);

    applyColumnWidths();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Four fifths of the available area, at least 1000 by 560, but never within 40 by 60
        // pixels of its size. For example, a 1024-wide area gives 819, raised to 1000, then capped
        // at 984; a 1920-wide area gives 1536.
        resize(qMin(available.width() - 40, qMax(1000, available.width() * 4 / 5)),
            qMin(available.height() - 60, qMax(560, available.height() * 4 / 5)));
    }
}

void ReCatalogo::applyColumnWidths()
{
    // Each column is as wide as its header; a header character is made a
    // little wider than a digit so that capital names fit their column.
    const double pixelsPerTwip = qMax(1, m_grid->fontMetrics().horizontalAdvance(u'0')) / 80.0;
    const GridTable &table = m_browser.grid();
    for (int c = 0; c < table.columns(); ++c) {
        // With a 7-pixel digit, pixelsPerTwip is 7/80 = 0.0875, so a 1200-twip column gets
        // round(105) + 8 = 113 pixels.
        const int twips = table.columnWidth(c);
        // Columns with zero or negative width are hidden rather than sized.
        m_grid->setColumnHidden(c, twips <= 0);
        if (twips > 0)
            m_grid->setColumnWidth(c, qRound(twips * pixelsPerTwip) + 8);
    }
}

void ReCatalogo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_displayed keeps the first-display work to the first show only.
    if (!m_displayed) {
        m_displayed = true;
        // Zero delay: timer3Tick runs after the show has been handled, so the window is already on
        // screen during the load.
        QTimer::singleShot(0, this, &ReCatalogo::timer3Tick);
    }
}

void ReCatalogo::timer3Tick()
{
    // The window is passed in as the CatalogueLoadView whose loading frame and progress bar the
    // load uses.
    m_browser.firstDisplay(this);
    // isLoaded() turns true only once firstDisplay has returned.
    m_loaded = true;
    // The loading notice took the activation while it was up.
    raise();
    activateWindow();
    refresh();
}

void ReCatalogo::setLoadingFrameVisible(bool visible)
{
    m_frame4->setVisible(visible);
    // Painted at once, without running other events in the middle of the load.
    if (visible && isVisible()) {
        // Activating the layout first gives the frame its place before the immediate repaint.
        layout()->activate();
        repaint();
    }
}

void ReCatalogo::setProgress(int percent)
{
    // The bar's range is 0 to 100.
    m_progress->setValue(percent);
}
