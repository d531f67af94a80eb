/*
 * Builds the day's tickets window, or the order window, over a TicketsForm that holds all data and
 * decisions. TicketsModel shows the form's Vdx grid and lets the quantity-to-order column be typed
 * over while a proposal is shown. Each user action (choosing a file, clicking a ticket, the
 * proposal, saving, printing, closing the day) calls the form and then refresh, which copies
 * caption, grid, totals, chart and button states back. The form's set-up runs once on a zero-delay
 * timer after the first show, and any problem the form reports afterwards is shown as an alert.
 * View row r is always form row r+1, since the form's row 0 is the header.
 */
#include "ReTickets.h"

#include "core/Clock.h"
#include "GridModel.h"
#include "HourlyChart.h"
#include "shell/NotePrinterBackend.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The grid of the window; in the proposal the quantities to order can be
// typed over.
class TicketsModel : public GridModel
{
public:
    TicketsModel(TicketsForm &form, QObject *parent)
        : GridModel(form.Vdx(), parent)
        , m_form(form)
    {
    }

    // Only the ordering column, and only while a proposal is shown, is editable.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = GridModel::flags(index);
        if (m_form.proposalShown() && index.column() == TicketsForm::kPedirColumn)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The editor starts from the shown text, so typing over a quantity begins from what is
        // displayed.
        if (role == Qt::EditRole)
            return GridModel::data(index, Qt::DisplayRole);
        // In a proposal, columns 3 onward are right-aligned.
        if (role == Qt::TextAlignmentRole && m_form.proposalShown() && index.column() >= 3)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return GridModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Writes that are not edits or that hit a read-only cell are refused.
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        // View row 0 is form row 1; the form stores the typed text and only that one cell is
        // signalled as changed.
        m_form.setPedir(index.row() + 1, value.toString());
        emit dataChanged(index, index);
        return true;
    }

private:
    TicketsForm &m_form;
};

// The grid gives its nominal column widths in twips; dividing by this turns them into pixels.
constexpr int kTwipsPerPixel = 15;
// Limit in pixels for widening a column to its contents.
constexpr int kWidestColumn = 340;

} // namespace

ReTickets::ReTickets(StationLogic &station, bool frame1Shown, QWidget *parent)
    : QDialog(parent)
    , m_station(station)
    , m_form(station.paths(), frame1Shown)
{
    setObjectName(QStringLiteral("ReTickets"));
    // frame1Shown chooses between the tickets window with totals and the order window; the form
    // receives the same flag.
    setWindowTitle(frame1Shown ? QStringLiteral("Caja y Tickets del día") : QStringLiteral("Hacer pedido"));

    m_file1 = new QListWidget(this);
    m_file1->setObjectName(QStringLiteral("File1"));
    m_file1->setMaximumWidth(130);

    m_vdx = new QTableView(this);
    m_vdx->setObjectName(QStringLiteral("Vdx"));
    m_model = new TicketsModel(m_form, this);
    m_vdx->setModel(m_model);
    // A fixed-width font keeps the digits of the number columns aligned.
    m_vdx->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_vdx->verticalHeader()->hide();
    m_vdx->verticalHeader()->setDefaultSectionSize(m_vdx->fontMetrics().height() + 4);
    m_vdx->setSelectionMode(QAbstractItemView::SingleSelection);
    // Arrows move in the grid; Tab goes on to the buttons.
    m_vdx->setTabKeyNavigation(false);
    // Any key press starts editing an editable cell, so a quantity can be typed straight over.
    m_vdx->setEditTriggers(
        QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameShape(QFrame::Box);
    auto *totals = new QGridLayout;
    const QStringList captions
        = { QStringLiteral("Ventas:"), QStringLiteral("Caja:"), QStringLiteral("Pendiente clientes:") };
    QFont big = font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(captions.at(i), m_frame1);
        caption->setObjectName(QStringLiteral("Label2_%1").arg(i));
        m_label3[i] = new QLabel(m_frame1);
        m_label3[i]->setObjectName(QStringLiteral("Label3_%1").arg(i));
        m_label3[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_label3[i]->setFont(big);
        // Each total is at least as wide as 000000.00, so values do not shift the layout as they
        // grow.
        m_label3[i]->setMinimumWidth(m_label3[i]->fontMetrics().horizontalAdvance(QStringLiteral("000000.00")));
        totals->addWidget(caption, i, 0);
        totals->addWidget(m_label3[i], i, 1);
    }
    m_chart = new HourlyChart(m_frame1);
    auto *frameLayout = new QHBoxLayout(m_frame1);
    frameLayout->addLayout(totals);
    frameLayout->addWidget(m_chart, 1);

    m_command1 = new QPushButton(QStringLiteral("Propuesta de Pedido"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_save = new QPushButton(QStringLiteral("Guardar pedido"), this);
    m_save->setObjectName(QStringLiteral("Command2"));
    m_print = new QPushButton(QStringLiteral("Imprimir pedido"), this);
    m_print->setObjectName(QStringLiteral("Command3"));
    m_pdf = new QPushButton(QStringLiteral("Guardar como PDF"), this);
    m_pdf->setObjectName(QStringLiteral("Command4"));
    m_cierre = new QPushButton(QStringLiteral("Cierre"), this);
    m_cierre->setObjectName(QStringLiteral("Command5"));
    auto *hint = new QLabel(QStringLiteral("ESCape Salir"), this);
    hint->setObjectName(QStringLiteral("Label4"));

    // Enter belongs to the file list and the grid, never to a button.
    for (QPushButton *button : { m_command1, m_save, m_print, m_pdf, m_cierre })
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_command1);
    buttons->addWidget(m_cierre);
    buttons->addWidget(m_save);
    buttons->addWidget(m_print);
    buttons->addWidget(m_pdf);
    buttons->addStretch(1);
    buttons->addWidget(hint);
    auto *right = new QVBoxLayout;
    right->addWidget(m_vdx, 1);
    right->addWidget(m_frame1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_file1);
    layout->addLayout(right, 1);
    m_frame1->setVisible(frame1Shown);

    // Enter on a file loads it; Enter or a click on a ticket sets the start.
    connect(
        m_file1, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { loadFile(m_file1->row(item)); });
    // A click and Enter on a ticket both set the start in the form, and the title follows the
    // form's new caption.
    connect(m_vdx, &QTableView::clicked, this, [this](const QModelIndex &index) {
        m_form.VdxClick(index.row() + 1);
        setWindowTitle(m_form.caption());
    });
    connect(m_vdx, &QTableView::activated, this, [this](const QModelIndex &index) {
        m_form.VdxClick(index.row() + 1);
        setWindowTitle(m_form.caption());
    });
    // Ctrl+C copies the day (or the proposal) to paste it into a spreadsheet.
    auto *copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, [this] { QGuiApplication::clipboard()->setText(m_form.copyText()); });
    connect(m_command1, &QPushButton::clicked, this, &ReTickets::command1Click);
    connect(m_save, &QPushButton::clicked, this, &ReTickets::saveOrder);
    connect(m_print, &QPushButton::clicked, this, [this] { printOrder(false); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { printOrder(true); });
    connect(m_cierre, &QPushButton::clicked, this, &ReTickets::closeDay);

    // The file list is filled once; its rows are the indices loadFile passes to the form.
    for (const QString &name : m_form.File1())
        m_file1->addItem(name);
    refresh();
}

ReTickets::~ReTickets()
{
    // The grid's model reads the form, which goes before the view does.
    m_vdx->setModel(nullptr);
}

void ReTickets::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Two shows before the tick can queue two calls; Timer1Tick's check makes the second one do
    // nothing.
    if (!m_ticked)
        QTimer::singleShot(0, this, &ReTickets::Timer1Tick);
}

void ReTickets::Timer1Tick()
{
    if (m_ticked)
        return;
    // Set first, so a second queued call returns at once.
    m_ticked = true;
    m_form.Timer1Tick();
    refresh();
    m_vdx->setFocus();
    showProblem();
}

void ReTickets::loadFile(int index)
{
    m_form.loadFile(index);
    refresh();
    showProblem();
}

void ReTickets::command1Click()
{
    m_form.Command1Click();
    // A new proposal has not been saved yet, so printing names it from the current time, not from
    // the last save.
    m_savedBase.clear();
    refresh();
    m_vdx->setFocus();
    showProblem();
}

void ReTickets::showProblem()
{
    // Nothing is shown when the form reports no problem.
    if (!m_form.problem().isEmpty())
        m_station.ui().ReAlerta(QStringLiteral("Tickets"), m_form.problem(), QString(), QString());
}

void ReTickets::saveOrder()
{
    const QDateTime now = Clock::now();
    QString path;
    // The same instant names the saved file and the later print, so a PDF printed after saving
    // carries the saved order's name.
    const QString error = m_form.saveOrder(now, &path);
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(
            QStringLiteral("Pedido"), QStringLiteral("No se ha podido guardar el pedido"), error, QString());
        return;
    }
    // Only a successful save sets the base name; after an error the previous one stays.
    m_savedBase = TicketsForm::orderBaseName(now);
    m_station.ui().ReAlerta(QStringLiteral("Pedido"), QStringLiteral("Pedido guardado"), path, QString());
}

void ReTickets::printOrder(bool pdf)
{
    // Uses the base name of the last save since the proposal, or else the current time.
    const QString base = m_savedBase.isEmpty() ? TicketsForm::orderBaseName(Clock::now()) : m_savedBase;
    printNote(pdf, QStringLiteral("Pedido"), m_form.orderFolder(), base + QStringLiteral(".pdf"),
        [this] { return m_form.orderPrintLines(); });
}

void ReTickets::printNote(bool pdf, const QString &what, const QString &folder, const QString &pdfName,
    const std::function<QStringList()> &lines)
{
    const StationState &s = m_station.state();
    NotePrinterBackend &printers = m_station.printers();
    const QString printer = pdf ? NotePrinterBackend::pdfChoice() : s.NotePrinter;
    // A paper print needs a printer the backend lists; the PDF choice skips this check.
    if (!pdf && !printers.printers().contains(printer)) {
        m_station.ui().ReAlerta(QStringLiteral("Problema de Impresora"),
            QStringLiteral("Elija la impresora en la configuración"), QString(), QString());
        return;
    }
    const QString pdfPath = folder + u'/' + pdfName;
    // For a PDF, the folder is created first, with any missing parents.
    if (pdf && !QDir().mkpath(folder)) {
        m_station.ui().ReAlerta(what, QStringLiteral("No se puede crear la carpeta"), folder, QString());
        return;
    }
    // The lines are only built once the checks have passed.
    const QString error = printers.print(printer, s.NoteFont, lines(), pdfPath);
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Problema de Impresora"), error, QString(), QString());
        return;
    }
    // A paper print ends silently; a PDF reports where it was saved.
    if (pdf)
        m_station.ui().ReAlerta(what, what + QStringLiteral(" guardado como PDF"), pdfPath, QString());
}

void ReTickets::refresh()
{
    // An empty caption keeps the current title.
    setWindowTitle(m_form.caption().isEmpty() ? windowTitle() : m_form.caption());
    const GridTable &grid = m_form.Vdx();
    m_model->reload();
    // The nominal widths, widened to what the cells hold so that names and
    // descriptions stay readable, up to a limit.
    m_vdx->resizeColumnsToContents();
    for (int c = 0; c < grid.columns(); ++c) {
        // Content widening is capped and the nominal width always wins when wider: content 500 px
        // becomes 340, and with a nominal 1500 twips (100 px) the column is 340; with a nominal
        // 3000 twips (200 px) and content 120 px it is 200.
        const int content = std::min(m_vdx->columnWidth(c), kWidestColumn);
        m_vdx->setColumnWidth(c, std::max(grid.columnWidth(c) / kTwipsPerPixel, content));
    }
    // The view cursor follows the form's current cell only when there are data rows and the form
    // points at one.
    if (grid.rows() > 1 && grid.row() > 0)
        m_vdx->setCurrentIndex(m_model->index(grid.row() - 1, grid.col()));
    if (m_form.fileIndex() >= 0)
        m_file1->setCurrentRow(m_form.fileIndex());
    for (int i = 0; i < 3; ++i)
        m_label3[i]->setText(m_form.Label3(i));
    m_chart->setSales(m_form.salesByHour());
    const bool proposal = m_form.proposalShown();
    // A proposal can only be asked for from a loaded day and not while one is already shown.
    m_command1->setEnabled(!proposal && m_form.fileIndex() >= 0);
    m_save->setVisible(proposal);
    m_print->setVisible(proposal);
    m_pdf->setVisible(proposal);
    // Closing the day is offered only in the tickets window outside a proposal, and only once a
    // file is loaded.
    m_cierre->setVisible(m_form.frame1Visible() && !proposal);
    m_cierre->setEnabled(m_form.fileIndex() >= 0);
}

void ReTickets::closeDay()
{
    DayClosing::Report report;
    const QString error = m_form.closeDay(&report);
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(
            QStringLiteral("Cierre"), QStringLiteral("No se puede hacer el cierre del día"), error, QString());
        return;
    }
    // The report on screen, to print or to keep as PDF.
    QDialog shown(this);
    shown.setObjectName(QStringLiteral("ReCierre"));
    shown.setWindowTitle(QStringLiteral("Cierre del día ") + TicketJournal::dateOfDay(report.day));
    auto *text = new QPlainTextEdit(&shown);
    text->setObjectName(QStringLiteral("Text1"));
    text->setReadOnly(true);
    text->setTabChangesFocus(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(DayClosing::lines(report).join(u'\n'));
    text->setMinimumSize(520, 420);
    auto *print = new QPushButton(QStringLiteral("Imprimir"), &shown);
    print->setObjectName(QStringLiteral("Command1"));
    auto *pdf = new QPushButton(QStringLiteral("Guardar como PDF"), &shown);
    pdf->setObjectName(QStringLiteral("Command2"));
    auto *leave = new QPushButton(QStringLiteral("Salir"), &shown);
    leave->setObjectName(QStringLiteral("Command3"));
    auto *row = new QHBoxLayout;
    row->addWidget(print);
    row->addWidget(pdf);
    row->addStretch(1);
    row->addWidget(leave);
    auto *layout = new QVBoxLayout(&shown);
    layout->addWidget(text, 1);
    layout->addLayout(row);
    connect(print, &QPushButton::clicked, &shown, [this, &report] { printClosing(report, false); });
    connect(pdf, &QPushButton::clicked, &shown, [this, &report] { printClosing(report, true); });
    connect(leave, &QPushButton::clicked, &shown, &QDialog::accept);
    shown.exec();
}

void ReTickets::printClosing(const DayClosing::Report &report, bool pdf)
{
    // Closing reports go to the program's datos\cierres folder as cierre-<day>.pdf.
    printNote(pdf, QStringLiteral("Cierre"), m_station.paths().program(QStringLiteral("\\datos\\cierres")),
        QStringLiteral("cierre-") + report.day + QStringLiteral(".pdf"),
        [&report] { return DayClosing::lines(report); });
}
