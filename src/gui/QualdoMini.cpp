#include "QualdoMini.h"

#include "ColumnFit.h"
#include "ElidedLabel.h"
#include "GridModel.h"
#include "Pictures.h"
#include "shell/GridTable.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"
#include "ShownText.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTableView>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QFrame *addFrame(const QString &name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    return frame;
}

// Labels whose text comes from outside (a patient's header, a scanner gone
// wrong) are cut to the window, never the other way round.
QLabel *addElidedLabel(const QString &name, Qt::TextElideMode mode, QWidget *parent)
{
    auto *label = new ElidedLabel(mode, parent);
    label->setObjectName(name);
    return label;
}

// A description column shares the room the other columns leave.
bool isDescription(const QString &header)
{
    return header.trimmed().startsWith(QStringLiteral("Descrip"));
}

// Characters a description keeps on the narrowest window.
constexpr int kDescriptionCharacters = 14;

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
    WindowPlacement::restore(*this);
}

QualdoMini::~QualdoMini()
{
    if (!m_closed) {
        WindowPlacement::save(*this);
        m_station.destroy();
    }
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
    addItem(QStringLiteral("manual"), QStringLiteral("&Manual"), [this] { m_station.ui().ReManual(); });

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
    for (int b = 1; b <= 26; ++b) {
        const ToolButtonState &button = s.Toolbar1[b];
        QAction *action = button.separator ? toolbar->addSeparator() : toolbar->addAction(button.caption);
        action->setObjectName(QStringLiteral("Toolbar1(%1)").arg(b));
        if (!button.separator) {
            action->setToolTip(button.toolTip);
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
    QLabel *cipx = addElidedLabel(QStringLiteral("CIPX"), Qt::ElideRight, centre);
    QFont big = cipx->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    cipx->setFont(big);
    header->addWidget(image2);
    header->addWidget(cipx, 1);
    layout->addLayout(header);

    auto *titles = new QHBoxLayout;
    titles->addWidget(addElidedLabel(QStringLiteral("veo"), Qt::ElideRight, centre), 2);
    titles->addWidget(addElidedLabel(QStringLiteral("veo2"), Qt::ElideRight, centre), 1);
    QLabel *aviso = addElidedLabel(QStringLiteral("Aviso"), Qt::ElideRight, centre);
    QFont boldHint = aviso->font();
    boldHint.setBold(true);
    aviso->setFont(boldHint);
    aviso->setStyleSheet(QStringLiteral("color: #a00000;"));
    aviso->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titles->addWidget(aviso, 3);
    layout->addLayout(titles);

    // The entry frame shows what is being typed or read.
    QFrame *entDatos = addFrame(QStringLiteral("EntDatos"), centre);
    entDatos->setFrameShape(QFrame::Box);
    auto *entLayout = new QHBoxLayout(entDatos);
    // The end of what is being typed is what matters: a long entry loses its
    // start.
    QLabel *entry = addElidedLabel(QStringLiteral("Label2"), Qt::ElideLeft, entDatos);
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
    connectGrid1();

    QFrame *frame5 = addFrame(QStringLiteral("Frame5"), centre);
    auto *frame5Layout = new QVBoxLayout(frame5);
    frame5Layout->setContentsMargins(0, 0, 0, 0);
    m_ssTab1 = new QTabWidget(frame5);
    m_ssTab1->setObjectName(QStringLiteral("SSTab1"));
    buildInformationTab();
    buildSubstitutionsTab();
    buildAlertsTab();
    frame5Layout->addWidget(m_ssTab1);
    layout->addWidget(frame5, 2);
    connect(m_ssTab1, &QTabWidget::currentChanged, this, [this](int index) { m_station.state().SSTab1 = index; });

    // Lists that only carry data alongside the grid.
    for (const char16_t *hidden : { u"List1", u"List3", u"List4(0)" })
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

    for (const char16_t *hiddenFrame : { u"logo", u"SumaT" })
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

QObject *QualdoMini::boundControl(const QString &name)
{
    const auto it = m_boundControls.constFind(name);
    if (it != m_boundControls.constEnd())
        return it.value();
    // Menu actions first, then the widgets of the window's own area: the
    // dialogs parented to the window have controls of the same names.
    QObject *found = menuBar()->findChild<QAction *>(name);
    if (!found)
        found = centralWidget()->findChild<QWidget *>(name);
    m_boundControls.insert(name, found);
    return found;
}

void QualdoMini::setTitlePrefix(const QString &prefix)
{
    m_titlePrefix = prefix;
    refreshFromState();
}

void QualdoMini::refreshFromState()
{
    const StationState &s = m_station.state();
    setWindowTitle(m_titlePrefix + (s.caption.isEmpty() ? QStringLiteral(" QUALDO mini") : s.caption));
    if (m_iconShown != int(s.iconIsRel)) {
        m_iconShown = int(s.iconIsRel);
        setWindowIcon(QIcon(s.iconIsRel ? Pictures::prescription() : Pictures::sale()));
    }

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

    for (int c = 0; c < kControlCount; ++c) {
        const ControlState &control = s.control(Control(c));
        QObject *bound = boundControl(controlName(Control(c)));
        if (auto *action = qobject_cast<QAction *>(bound)) {
            action->setVisible(control.visible);
            action->setEnabled(control.enabled);
            continue;
        }
        auto *widget = qobject_cast<QWidget *>(bound);
        if (!widget)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(control.text);
        widget->setVisible(control.visible);
        widget->setEnabled(control.enabled);
    }

    m_gridModel->reload();
    m_grid1->setVisible(s.Grid1.visible());
    applyColumnWidths(m_grid1, s.Grid1);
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
    refreshDispensing();
    ShownText::writeIfAsked(*m_grid1);
}

bool QualdoMini::event(QEvent *event)
{
    // Tab and Backtab belong to the station's keys, not to focus moves.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // On "&Sustituciones" Tab walks the three choices and "Sustituir";
            // elsewhere it is one of the station's keys.
            if (!substitutionFocus(nullptr, key->key() == Qt::Key_Backtab))
                keyPressEvent(key);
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
        m_station.keyDown(event->key(), QString(QChar(29)));
        event->accept();
        return;
    }
    m_station.keyDown(event->key(), event->text());
    event->accept();
}

void QualdoMini::closeEvent(QCloseEvent *event)
{
    m_closed = true;
    WindowPlacement::save(*this);
    m_station.destroy();
    event->accept();
    QApplication::quit();
}

void QualdoMini::buildInformationTab()
{
    // The selected line of the grid: the headers of its visible columns
    // beside their values.
    auto *information = new QWidget(m_ssTab1);
    information->setObjectName(QStringLiteral("Informacion"));
    auto *layout = new QHBoxLayout(information);
    QLabel *headers = addLabel(QStringLiteral("Label5(0)"), information);
    QFont bold = headers->font();
    bold.setBold(true);
    headers->setFont(bold);
    headers->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QLabel *values = addLabel(QStringLiteral("Label5(1)"), information);
    values->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(headers);
    layout->addWidget(values, 1);
    m_ssTab1->addTab(information, QStringLiteral("&Información"));
}

void QualdoMini::buildSubstitutionsTab()
{
    auto *substitutions = new QWidget(m_ssTab1);
    substitutions->setObjectName(QStringLiteral("Sustituciones"));
    auto *layout = new QVBoxLayout(substitutions);
    layout->addWidget(addLabel(QStringLiteral("Label6"), substitutions));
    auto *columns = new QHBoxLayout;
    layout->addLayout(columns, 1);

    auto listColumn = [this, substitutions, columns](int index) {
        auto *column = new QVBoxLayout;
        column->addWidget(addLabel(QStringLiteral("Label4(%1)").arg(index), substitutions));
        QListWidget *list = addList(QStringLiteral("List2(%1)").arg(index), substitutions);
        column->addWidget(list, 1);
        columns->addLayout(column, 1);
        return list;
    };
    // " Preparado" is kept with its list but never shown.
    addLabel(QStringLiteral("Label4(0)"), substitutions)->hide();
    addList(QStringLiteral("List2(0)"), substitutions)->hide();
    listColumn(1);
    listColumn(2);

    auto *frame6 = new QGroupBox(QStringLiteral("Motivo de la sustitución"), substitutions);
    frame6->setObjectName(QStringLiteral("Frame6"));
    auto *reasonLayout = new QVBoxLayout(frame6);
    reasonLayout->addWidget(addList(QStringLiteral("List4(1)"), frame6), 1);
    QLabel *reasonText = addLabel(QStringLiteral("Label7"), frame6);
    reasonText->setWordWrap(true);
    reasonLayout->addWidget(reasonText);
    auto *command3 = new QPushButton(QStringLiteral("Sustituir"), frame6);
    command3->setObjectName(QStringLiteral("Command3"));
    // The button keeps its place while hidden, so that the lists do not
    // jump under the pharmacist's eyes when it appears.
    QSizePolicy keepsItsPlace = command3->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    command3->setSizePolicy(keepsItsPlace);
    command3->hide();
    reasonLayout->addWidget(command3);
    columns->addWidget(frame6, 1);
    m_ssTab1->addTab(substitutions, QStringLiteral("&Sustituciones"));

    // A click selects an entry (or, with Ctrl, clears it); the logic decides
    // what follows.
    StationState &state = m_station.state();
    auto onClick = [this](const QString &name, ListBox &box, const std::function<void()> &handler) {
        QListWidget *list = m_lists.value(name);
        m_substitutionChoices.append({ list, &box, handler });
        list->installEventFilter(this);
        connect(list, &QListWidget::itemClicked, this, [this, list, &box, handler](QListWidgetItem *) {
            const QList<QListWidgetItem *> selected = list->selectedItems();
            box.setListIndex(selected.isEmpty() ? -1 : list->row(selected.first()));
            handler();
            refreshFromState();
        });
    };
    onClick(QStringLiteral("List2(1)"), state.List2[1], [this] { m_station.procedures().List2Click(1); });
    onClick(QStringLiteral("List2(2)"), state.List2[2], [this] { m_station.procedures().List2Click(2); });
    onClick(QStringLiteral("List4(1)"), state.List4[1], [this] { m_station.procedures().List4Click(1); });
    command3->installEventFilter(this);
    m_command3 = command3;
    connect(command3, &QPushButton::clicked, this, [this] {
        m_station.procedures().Command3Click();
        refreshFromState();
    });
}

void QualdoMini::buildAlertsTab()
{
    auto *alerts = new QWidget(m_ssTab1);
    alerts->setObjectName(QStringLiteral("Alertas"));
    auto *layout = new QVBoxLayout(alerts);
    QLabel *incid = addLabel(QStringLiteral("Incid"), alerts);
    QFont bold = incid->font();
    bold.setBold(true);
    incid->setFont(bold);
    layout->addWidget(incid);
    m_grid2 = new QTableView(alerts);
    m_grid2->setObjectName(QStringLiteral("Grid2"));
    m_grid2Model = new GridModel(m_station.state().Grid2, this);
    m_grid2->setModel(m_grid2Model);
    m_grid2->verticalHeader()->hide();
    m_grid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid2->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid2->setWordWrap(false);
    m_grid2->viewport()->installEventFilter(this);
    layout->addWidget(m_grid2, 1);
    m_ssTab1->addTab(alerts, QStringLiteral("&Alertas"));
}

void QualdoMini::connectGrid1()
{
    // A click moves the current cell: the logic shows the line in
    // "&Información" and enables what the line allows.
    connect(m_grid1, &QTableView::clicked, this, [this](const QModelIndex &index) {
        GridTable &grid = m_station.state().Grid1;
        grid.setRow(index.row() + 1);
        grid.setCol(index.column());
        m_station.procedures().Grid1RowColChange();
        m_station.procedures().Grid1SelChange();
        refreshFromState();
    });
    m_grid1->setWordWrap(false);
    m_grid1->viewport()->installEventFilter(this);
}

double QualdoMini::pixelsPerTwip(const QWidget *view)
{
    // Column widths were made for a font whose digits are 90 twips wide;
    // measured in this font's digits, a code column still holds its code.
    return qMax(1, view->fontMetrics().horizontalAdvance(u'0')) / 90.0;
}

QList<QWidget *> QualdoMini::substitutionStops() const
{
    QList<QWidget *> stops;
    for (const SubstitutionChoice &choice : m_substitutionChoices)
        stops.append(choice.list);
    if (m_command3->isVisible())
        stops.append(m_command3);
    return stops;
}

bool QualdoMini::substitutionFocus(QWidget *from, bool backwards)
{
    if (m_ssTab1->currentIndex() != 1 || !m_ssTab1->isVisible())
        return false;
    const QList<QWidget *> stops = substitutionStops();
    qsizetype next = from ? stops.indexOf(from) + (backwards ? -1 : 1) : (backwards ? stops.size() - 1 : 0);
    if (next < 0 || next >= stops.size()) {
        // Past either end the keys go back to the station.
        setFocus();
        return true;
    }
    stops.at(next)->setFocus();
    return true;
}

void QualdoMini::chooseInList(const SubstitutionChoice &choice, int row)
{
    if (row < 0 || row >= choice.list->count())
        return;
    choice.box->setListIndex(row);
    choice.list->setCurrentRow(row);
    choice.handler();
    refreshFromState();
}

bool QualdoMini::substitutionKey(QWidget *widget, QKeyEvent *key)
{
    const int code = key->key();
    const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
    if (code == Qt::Key_Tab || code == Qt::Key_Backtab)
        return substitutionFocus(widget, code == Qt::Key_Backtab);
    if (code == Qt::Key_Escape) {
        setFocus();
        return true;
    }
    // A code being typed or read still goes to the station, Enter included.
    if (enter && !m_station.state().EntryBuffer.isEmpty()) {
        keyPressEvent(key);
        return true;
    }
    if (widget == m_command3) {
        if (enter || code == Qt::Key_Space) {
            m_command3->click();
            setFocus();
            return true;
        }
        keyPressEvent(key);
        return true;
    }
    for (const SubstitutionChoice &choice : std::as_const(m_substitutionChoices)) {
        if (choice.list != widget)
            continue;
        const int count = choice.list->count();
        // The station's selection, not the toolkit's cursor, which sits on the
        // first entry as soon as the list has the focus.
        const int row = choice.box->listIndex();
        switch (code) {
        case Qt::Key_Up:
            chooseInList(choice, row <= 0 ? 0 : row - 1);
            return true;
        case Qt::Key_Down:
            chooseInList(choice, row < 0 ? 0 : qMin(count - 1, row + 1));
            return true;
        case Qt::Key_Home:
            chooseInList(choice, 0);
            return true;
        case Qt::Key_End:
            chooseInList(choice, count - 1);
            return true;
        default:
            break;
        }
        if (enter) {
            // Enter takes the entry under the cursor and moves on.
            chooseInList(choice, row < 0 ? 0 : row);
            substitutionFocus(widget, false);
            return true;
        }
    }
    keyPressEvent(key);
    return true;
}

bool QualdoMini::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == m_command3 || m_lists.key(qobject_cast<QListWidget *>(widget)).startsWith(u"List"))
            return substitutionKey(widget, static_cast<QKeyEvent *>(event));
    }
    // The views scale their columns to the grid's width as it stands, and the
    // columns follow the window as it is resized.
    if (event->type() == QEvent::Resize) {
        if (watched == m_grid1->viewport()) {
            const int pixels = static_cast<QResizeEvent *>(event)->size().width();
            const int twips = qRound(pixels / pixelsPerTwip(m_grid1));
            if (twips > 0)
                m_station.state().Grid1Width = twips;
            applyColumnWidths(m_grid1, m_station.state().Grid1);
        } else if (watched == m_grid2->viewport()) {
            applyColumnWidths(m_grid2, m_station.state().Grid2);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void QualdoMini::applyColumnWidths(QTableView *view, const GridTable &table)
{
    // A grid that no view has laid out yet keeps the toolkit's widths.
    if (table.columnWidth(0) < 0)
        return;
    const QFontMetrics cells = view->fontMetrics();
    const QFontMetrics headers = view->horizontalHeader()->fontMetrics();
    const int headerMargin = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view) + 8;
    const int cellMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2;
    const double scale = pixelsPerTwip(view);
    QList<ColumnFit::Column> columns(table.columns());
    for (int c = 0; c < table.columns(); ++c) {
        ColumnFit::Column &column = columns[c];
        column.twips = table.columnWidth(c);
        const QString header = table.text(0, c);
        column.takesTheRest = isDescription(header);
        column.minimum
            = qMax(view->horizontalHeader()->minimumSectionSize(), headers.horizontalAdvance(header) + headerMargin);
        if (column.takesTheRest) {
            column.minimum = qMax(column.minimum, cells.averageCharWidth() * kDescriptionCharacters);
            continue;
        }
        // A code, a price or an amount is not cut while the descriptions
        // can give up room; a long text is held to the column's own width.
        int widest = 0;
        for (int r = 1; r < table.rows(); ++r)
            widest = qMax(widest, cells.horizontalAdvance(table.text(r, c)) + cellMargin);
        column.minimum = qMax(column.minimum, qMin(widest, int(column.twips * scale)));
    }
    const QList<int> widths = ColumnFit::fit(columns, scale, view->viewport()->width());
    for (int c = 0; c < table.columns(); ++c) {
        const bool hidden = widths.at(c) < 0;
        if (view->isColumnHidden(c) != hidden)
            view->setColumnHidden(c, hidden);
        if (!hidden && view->columnWidth(c) != widths.at(c))
            view->setColumnWidth(c, widths.at(c));
    }
}

void QualdoMini::refreshDispensing()
{
    const StationState &s = m_station.state();
    m_grid2Model->reload();
    m_grid2->setVisible(s.Grid2.visible());
    applyColumnWidths(m_grid2, s.Grid2);
    if (s.Grid2.row() >= 1)
        m_grid2->selectRow(s.Grid2.row() - 1);

    // The regime picture stands where the state names it.
    auto *image2 = centralWidget()->findChild<QLabel *>(QStringLiteral("Image2"));
    const QString picture = s.control(Control::Image2).text;
    if (picture == u"Image1(0)" || picture == u"Image1(1)")
        image2->setPixmap(Pictures::regime(picture == u"Image1(0)" ? 0 : 1));
    else
        image2->clear();
}
