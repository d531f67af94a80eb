/*
 * Lays out the main window's widgets and names each one the way the station's state names its
 * controls, so refresh code can find them by name. buildCentre() stacks, from top to bottom, the
 * patient header, the title row, the entry frame, a hidden wait frame, Grid1, the frame holding
 * the three tabs, hidden data lists, the hidden Text1 frame, and the hidden logo and SumaT frames.
 * buildSaleTotals() then moves SumaT up under Grid1 and fills it. Every list is registered in
 * m_lists by addList(). Both grid models read GridTables held in the station's state. The
 * substitution lists and Command3 are stored for the keyboard walk and watched through the
 * window's event filter.
 */
#include "QualdoMini.h"

#include "ElidedLabel.h"
#include "GridModel.h"
#include "shell/GridTable.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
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
    // The ElidedLabel keeps the full text in text() and only cuts what it paints.
    auto *label = new ElidedLabel(mode, parent);
    label->setObjectName(name);
    return label;
}

// A description column shares the room the other columns leave.

} // namespace

QLabel *QualdoMini::addLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text, so a text containing '<' from outside is never taken for rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QListWidget *QualdoMini::addList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    // Registered by name for eventFilter() and the substitution code; a second list under the same
    // name replaces the first in the hash.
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
    // Forty percent larger than the label's own font: 10 points become 14.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    cipx->setFont(big);
    header->addWidget(image2);
    // Stretch 1 gives the CIPX label all the room the picture leaves.
    header->addWidget(cipx, 1);
    layout->addLayout(header);

    auto *titles = new QHBoxLayout;
    // The stretches 2, 1 and 3 split the row's spare width: of 600 px, veo gets 200, veo2 100 and
    // Aviso 300.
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
    // The entry uses the same enlarged bold font as the patient header.
    entry->setFont(big);
    entLayout->addWidget(entry);
    layout->addWidget(entDatos);

    QFrame *espera = addFrame(QStringLiteral("espera"), centre);
    auto *esperaLayout = new QHBoxLayout(espera);
    esperaLayout->addWidget(addLabel(QStringLiteral("esperaTexto"), espera));
    // Hidden until the state calls for it.
    espera->hide();
    layout->addWidget(espera);

    m_grid1 = new QTableView(centre);
    m_grid1->setObjectName(QStringLiteral("Grid1"));
    // The model reads the state's Grid1 by reference, so the state must outlive the window; the
    // model is a child of the window.
    m_gridModel = new GridModel(m_station.state().Grid1, this);
    m_grid1->setModel(m_gridModel);
    m_grid1->verticalHeader()->hide();
    m_grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Stretch 3 against the tab frame's 2: the grid takes three fifths of the spare height.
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
    // The tab on top is written back into the state so the logic knows which one the pharmacist
    // sees.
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
    // The Text1 frame starts hidden.
    frame1->hide();
    layout->addWidget(frame1);
    // Each button and the field's Enter go straight to the station.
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
    // Without the frame, or with a central layout that is not a QVBoxLayout, the totals are simply
    // not built.
    if (!sumaT || !layout)
        return;
    // Placed at the index just after Grid1, above the tab frame.
    layout->insertWidget(layout->indexOf(m_grid1) + 1, sumaT);
    auto *row = new QHBoxLayout(sumaT);
    row->setContentsMargins(4, 2, 4, 2);
    auto addPair = [this, sumaT, row](const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, sumaT);
        // Each caption is named after its value with "Caption" added, e.g. "TotalesCaption".
        label->setObjectName(name + QStringLiteral("Caption"));
        row->addWidget(label);
        QLabel *value = addLabel(name, sumaT);
        // At least 60 px, so an empty value still holds its place in the row.
        value->setMinimumWidth(60);
        row->addWidget(value);
    };
    addPair(QStringLiteral("P.Ref.:"), QStringLiteral("Label10(2)"));
    addPair(QStringLiteral("P.Menor:"), QStringLiteral("Label10(3)"));
    addPair(QStringLiteral("Desde línea:"), QStringLiteral("Desde"));
    // The stretch pushes the total to the right end of the row.
    row->addStretch(1);
    addPair(QStringLiteral("Total:"), QStringLiteral("Totales"));
    // addPair() has just made this label, so the lookup finds it.
    auto *totales = sumaT->findChild<QLabel *>(QStringLiteral("Totales"));
    QFont big = totales->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    totales->setFont(big);
    totales->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
    // Headers aligned right and values left, so that each header sits against its value.
    headers->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QLabel *values = addLabel(QStringLiteral("Label5(1)"), information);
    values->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(headers);
    // The values take whatever width the headers leave.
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
    // A hidden button keeps its size in the layout, so showing it moves nothing.
    keepsItsPlace.setRetainSizeWhenHidden(true);
    command3->setSizePolicy(keepsItsPlace);
    command3->hide();
    reasonLayout->addWidget(command3);
    columns->addWidget(frame6, 1);
    m_ssTab1->addTab(substitutions, QStringLiteral("&Sustituciones"));

    // A click selects an entry (or, with Ctrl, clears it); the logic decides
    // what follows.
    StationState &state = m_station.state();
    // For each list, stores a SubstitutionChoice for the keyboard walk, has the window filter its
    // keys, and connects its click. The box is captured by reference: it is an element of the
    // state's List2 or List4 and must keep its address as long as the window lives.
    auto onClick = [this](const QString &name, ListBox &box, const std::function<void()> &handler) {
        QListWidget *list = m_lists.value(name);
        m_substitutionChoices.append({ list, &box, handler });
        list->installEventFilter(this);
        connect(list, &QListWidget::itemClicked, this, [this, list, &box, handler](QListWidgetItem *) {
            const QList<QListWidgetItem *> selected = list->selectedItems();
            // The selection becomes the box's index, -1 when none is selected (as after a
            // Ctrl-click). The handler then runs, and the refresh shows whatever the logic
            // decided.
            box.setListIndex(selected.isEmpty() ? -1 : list->row(selected.first()));
            handler();
            refreshFromState();
        });
    };
    // The choices are appended in this order: List2(1), List2(2), List4(1).
    onClick(QStringLiteral("List2(1)"), state.List2[1], [this] { m_station.procedures().List2Click(1); });
    onClick(QStringLiteral("List2(2)"), state.List2[2], [this] { m_station.procedures().List2Click(2); });
    onClick(QStringLiteral("List4(1)"), state.List4[1], [this] { m_station.procedures().List4Click(1); });
    // Command3's keys go through the filter too, so the keyboard walk can leave from it.
    command3->installEventFilter(this);
    m_command3 = command3;
    connect(command3, &QPushButton::clicked, this, [this] {
        m_station.procedures().Command3Click();
        // Refreshed after the substitution so the window shows its result.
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
    // Alert rows stay on one line each.
    m_grid2->setWordWrap(false);
    // The viewport is watched so that a resize refits Grid2's columns from the widths in the
    // state.
    m_grid2->viewport()->installEventFilter(this);
    layout->addWidget(m_grid2, 1);
    m_ssTab1->addTab(alerts, QStringLiteral("&Alertas"));
}
