#include "QualdoMini.h"

#include "GridModel.h"
#include "Pictures.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QFrame *addFrame(const QString &name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    return frame;
}

} // namespace

QualdoMini::QualdoMini(StationLogic &station, QWidget *parent)
    : QMainWindow(parent)
    , m_station(station)
{
    setObjectName(QStringLiteral("QualdoMini"));
    setWindowTitle(QStringLiteral(" QUALDO mini"));
    buildMenus();
    buildToolbar();
    buildCentre();
    buildSaleTotals();

    // Every key comes to the window: no child takes the focus.
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    resize(1024, 700);
}

QualdoMini::~QualdoMini()
{
    if (!m_closed)
        m_station.destroy();
}

void QualdoMini::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto addItem = [this, bar](const QString &name, const QString &caption, auto handler) {
        QAction *action = bar->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    addItem(QStringLiteral("configurar"), QStringLiteral("&Configurar"), [this] { m_station.menuConfigurar(); });
    addItem(QStringLiteral("export"), QStringLiteral("Exportar Dispensaciones"), [this] { m_station.menuExport(); });
    addItem(QStringLiteral("siste"), QStringLiteral("Sistema"), [this] { m_station.menuSiste(); });
    addItem(QStringLiteral("gar"), QStringLiteral("Generar Archivo"), [this] {
        m_station.procedures().gar();
        refreshFromState();
    });
    addItem(QStringLiteral("velmarco"), QStringLiteral("velmarcó software"), [this] { m_station.menuVelmarco(); });

    for (const char16_t *hidden : {u"opciones", u"stc"}) {
        QMenu *menu = bar->addMenu(QString::fromUtf16(hidden));
        menu->setObjectName(QString::fromUtf16(hidden));
        menu->menuAction()->setObjectName(QString::fromUtf16(hidden));
        menu->menuAction()->setVisible(false);
    }

    static const char16_t *const kAcc[] = {
        u"Receta: dispensaciones pendientes",          u"Imprimir Nota para preparar medicamentos",
        u"Confimar los medicamentos dispensados ahora", u"Consultar dispensaciones realizadas",
        u"Anular dispensaciones realizadas",            u"Consular anulaciones realizadas",
        u"Enviar Alerta al médico",                     u"Ventas",
    };
    QMenu *accion = bar->addMenu(QStringLiteral("Acción"));
    accion->setObjectName(QStringLiteral("accion"));
    accion->menuAction()->setObjectName(QStringLiteral("accion"));
    for (int i = 0; i < 8; ++i) {
        QAction *item = accion->addAction(QString::fromUtf16(kAcc[i]));
        item->setObjectName(QStringLiteral("acc(%1)").arg(i));
        connect(item, &QAction::triggered, this, [this, i] { m_station.acc(i); });
    }
}

void QualdoMini::buildToolbar()
{
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, toolbar);
    const StationState &s = m_station.state();
    for (int b = 1; b <= 26; ++b) {
        const ToolButtonState &button = s.Toolbar1[b];
        QAction *action = button.separator ? toolbar->addSeparator() : toolbar->addAction(button.caption);
        action->setObjectName(QStringLiteral("Toolbar1(%1)").arg(b));
        if (!button.separator) {
            action->setToolTip(button.toolTip);
            action->setData(button.key);
            connect(action, &QAction::triggered, this, [this, b] { m_station.toolbarClick(b); });
        }
        m_buttons[b] = action;
    }
}

QLabel *QualdoMini::addLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QListWidget *QualdoMini::addList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    m_lists.insert(name, list);
    return list;
}

void QualdoMini::buildCentre()
{
    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("centre"));
    setCentralWidget(centre);
    auto *layout = new QVBoxLayout(centre);

    auto *header = new QHBoxLayout;
    QLabel *image2 = addLabel(QStringLiteral("Image2"), centre);
    QLabel *cipx = addLabel(QStringLiteral("CIPX"), centre);
    QFont big = cipx->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    cipx->setFont(big);
    header->addWidget(image2);
    header->addWidget(cipx, 1);
    auto *patient = new QVBoxLayout;
    patient->addWidget(addLabel(QStringLiteral("Label5(0)"), centre));
    patient->addWidget(addLabel(QStringLiteral("Label5(1)"), centre));
    header->addLayout(patient);
    layout->addLayout(header);

    auto *titles = new QHBoxLayout;
    titles->addWidget(addLabel(QStringLiteral("veo"), centre), 1);
    titles->addWidget(addLabel(QStringLiteral("veo2"), centre));
    layout->addLayout(titles);

    // The entry frame shows what is being typed or read.
    QFrame *entDatos = addFrame(QStringLiteral("EntDatos"), centre);
    entDatos->setFrameShape(QFrame::Box);
    auto *entLayout = new QHBoxLayout(entDatos);
    QLabel *entry = addLabel(QStringLiteral("Label2"), entDatos);
    entry->setFont(big);
    entLayout->addWidget(entry);
    layout->addWidget(entDatos);

    QFrame *espera = addFrame(QStringLiteral("espera"), centre);
    auto *esperaLayout = new QHBoxLayout(espera);
    esperaLayout->addWidget(addLabel(QStringLiteral("esperaTexto"), espera));
    espera->hide();
    layout->addWidget(espera);

    m_grid1 = new QTableView(centre);
    m_grid1->setObjectName(QStringLiteral("Grid1"));
    m_gridModel = new GridModel(m_station.state().Grid1, this);
    m_grid1->setModel(m_gridModel);
    m_grid1->verticalHeader()->hide();
    m_grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid1, 3);

    QFrame *frame5 = addFrame(QStringLiteral("Frame5"), centre);
    auto *frame5Layout = new QVBoxLayout(frame5);
    frame5Layout->setContentsMargins(0, 0, 0, 0);
    m_ssTab1 = new QTabWidget(frame5);
    m_ssTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *information = new QWidget(m_ssTab1);
    information->setObjectName(QStringLiteral("Informacion"));
    auto *infoLayout = new QHBoxLayout(information);
    infoLayout->addWidget(addList(QStringLiteral("List2(0)"), information));
    m_ssTab1->addTab(information, QStringLiteral("&Información"));
    auto *substitutions = new QWidget(m_ssTab1);
    substitutions->setObjectName(QStringLiteral("Sustituciones"));
    auto *subLayout = new QHBoxLayout(substitutions);
    subLayout->addWidget(addList(QStringLiteral("List2(1)"), substitutions));
    subLayout->addWidget(addList(QStringLiteral("List4(1)"), substitutions));
    subLayout->addWidget(addList(QStringLiteral("List2(2)"), substitutions));
    auto *command3 = new QPushButton(QStringLiteral("Sustituir"), substitutions);
    command3->setObjectName(QStringLiteral("Command3"));
    command3->hide();
    subLayout->addWidget(command3);
    subLayout->addWidget(addLabel(QStringLiteral("Label7"), substitutions));
    m_ssTab1->addTab(substitutions, QStringLiteral("&Sustituciones"));
    frame5Layout->addWidget(m_ssTab1);
    layout->addWidget(frame5, 2);
    connect(m_ssTab1, &QTabWidget::currentChanged, this, [this](int index) { m_station.state().SSTab1 = index; });

    // Lists that only carry data alongside the grid.
    for (const char16_t *hidden : {u"List1", u"List3", u"List4(0)"})
        addList(QString::fromUtf16(hidden), centre)->hide();

    QFrame *frame1 = addFrame(QStringLiteral("Frame1"), centre);
    auto *frame1Layout = new QHBoxLayout(frame1);
    auto *text1 = new QLineEdit(frame1);
    text1->setObjectName(QStringLiteral("Text1"));
    auto *command1 = new QPushButton(QStringLiteral("&Continuar"), frame1);
    command1->setObjectName(QStringLiteral("Command1"));
    auto *command5 = new QPushButton(QStringLiteral("&Volver"), frame1);
    command5->setObjectName(QStringLiteral("Command5"));
    frame1Layout->addWidget(text1);
    frame1Layout->addWidget(command1);
    frame1Layout->addWidget(command5);
    frame1->hide();
    layout->addWidget(frame1);
    connect(command1, &QPushButton::clicked, this, [this] { m_station.Command1Click(); });
    connect(command5, &QPushButton::clicked, this, [this] { m_station.Command5Click(); });
    connect(text1, &QLineEdit::returnPressed, this, [this] { m_station.Text1Enter(); });

    for (const char16_t *hiddenFrame : {u"logo", u"SumaT"})
        addFrame(QString::fromUtf16(hiddenFrame), centre)->hide();
}

void QualdoMini::buildSaleTotals()
{
    // The sale's totals frame sits right under the grid: the first row of the
    // open block, the total, and the reference and lower prices of the line
    // just added.
    auto *sumaT = centralWidget()->findChild<QFrame *>(QStringLiteral("SumaT"));
    auto *layout = qobject_cast<QVBoxLayout *>(centralWidget()->layout());
    if (!sumaT || !layout)
        return;
    layout->insertWidget(layout->indexOf(m_grid1) + 1, sumaT);
    auto *row = new QHBoxLayout(sumaT);
    row->setContentsMargins(4, 2, 4, 2);
    auto addPair = [this, sumaT, row](const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, sumaT);
        label->setObjectName(name + QStringLiteral("Caption"));
        row->addWidget(label);
        QLabel *value = addLabel(name, sumaT);
        value->setMinimumWidth(60);
        row->addWidget(value);
    };
    addPair(QStringLiteral("P.Ref.:"), QStringLiteral("Label10(2)"));
    addPair(QStringLiteral("P.Menor:"), QStringLiteral("Label10(3)"));
    addPair(QStringLiteral("Desde línea:"), QStringLiteral("Desde"));
    row->addStretch(1);
    addPair(QStringLiteral("Total:"), QStringLiteral("Totales"));
    auto *totales = sumaT->findChild<QLabel *>(QStringLiteral("Totales"));
    QFont big = totales->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    totales->setFont(big);
    totales->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void QualdoMini::bindList(QListWidget *widget, const ListBox &list)
{
    QStringList shown;
    shown.reserve(widget->count());
    for (int i = 0; i < widget->count(); ++i)
        shown.append(widget->item(i)->text());
    if (shown != list.items()) {
        widget->clear();
        widget->addItems(list.items());
    }
    if (widget->currentRow() != list.listIndex())
        widget->setCurrentRow(list.listIndex());
}

void QualdoMini::refreshFromState()
{
    const StationState &s = m_station.state();
    setWindowTitle(s.caption.isEmpty() ? QStringLiteral(" QUALDO mini") : s.caption);
    setWindowIcon(QIcon(s.iconIsRel ? Pictures::prescription() : Pictures::sale()));

    for (int b = 1; b <= 26; ++b) {
        const ToolButtonState &button = s.Toolbar1[b];
        QAction *action = m_buttons[b];
        if (!button.separator) {
            action->setText(button.caption);
            action->setToolTip(button.toolTip);
            action->setEnabled(button.enabled);
        }
        action->setVisible(button.visible);
    }

    for (auto it = s.controls().constBegin(); it != s.controls().constEnd(); ++it) {
        const ControlState &control = it.value();
        if (QAction *action = menuBar()->findChild<QAction *>(it.key())) {
            action->setVisible(control.visible);
            action->setEnabled(control.enabled);
            continue;
        }
        QWidget *widget = centralWidget()->findChild<QWidget *>(it.key());
        if (!widget)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(control.text);
        widget->setVisible(control.visible);
        widget->setEnabled(control.enabled);
    }

    m_gridModel->reload();
    m_grid1->setVisible(s.Grid1.visible());
    for (int c = 0; c < s.Grid1.columns(); ++c) {
        const int width = s.Grid1.columnWidth(c);
        if (width >= 0)
            m_grid1->setColumnWidth(c, width);
    }
    if (s.Grid1.row() >= 1)
        m_grid1->selectRow(s.Grid1.row() - 1);

    bindList(m_lists.value(QStringLiteral("List1")), s.List1);
    for (int i = 0; i < 3; ++i)
        bindList(m_lists.value(QStringLiteral("List2(%1)").arg(i)), s.List2[i]);
    bindList(m_lists.value(QStringLiteral("List3")), s.List3);
    for (int i = 0; i < 2; ++i)
        bindList(m_lists.value(QStringLiteral("List4(%1)").arg(i)), s.List4[i]);
    if (m_ssTab1->currentIndex() != s.SSTab1)
        m_ssTab1->setCurrentIndex(s.SSTab1);
}

bool QualdoMini::event(QEvent *event)
{
    // Tab and Backtab belong to the station's keys, not to focus moves.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QMainWindow::event(event);
}

void QualdoMini::keyPressEvent(QKeyEvent *event)
{
    m_station.keyDown(event->key(), event->text());
    event->accept();
}

void QualdoMini::closeEvent(QCloseEvent *event)
{
    m_closed = true;
    m_station.destroy();
    event->accept();
    QApplication::quit();
}
