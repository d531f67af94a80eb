/*
 * Builds a modal dialog that turns product entry strings into a four-column grid after the window
 * first shows. The raw strings are kept in a hidden list widget. showEvent queues timer1Tick with
 * a zero-delay single shot. timer1Tick fills the grid once, guarded by m_filled, then selects and
 * focuses the first row. Enter, caught by the event filter, or a double click picks a row:
 * chooseGridRow takes its code cell, chooseListEntry the entry's last six characters. Both store
 * that as the answer and accept.
 */
#include "ReBuscar.h"

#include "catalogue/NameSearch.h"
#include "Pictures.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

ReBuscar::ReBuscar(const QString &texto, const QStringList &entries, const QString &saleMode, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReBuscar"));
    setModal(true);
    setWindowTitle(QStringLiteral("QUALDO mini"));

    auto *image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    // The sale picture shows only when saleMode is non-empty; otherwise the label stays blank but
    // keeps its place in the header.
    if (!saleMode.isEmpty())
        image1->setPixmap(Pictures::sale(48));
    m_texto = new QLabel(texto, this);
    m_texto->setObjectName(QStringLiteral("texto"));
    m_texto->setTextFormat(Qt::PlainText);
    QFont big = m_texto->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_texto->setFont(big);

    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->addItems(entries);
    // The list stays hidden and serves as the store of raw entries that timer1Tick reads.
    m_list1->hide();

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setHorizontalHeaderLabels(
        { QStringLiteral("C.N."), QStringLiteral("Nombre"), QStringLiteral(" "), QStringLiteral("PVP") });
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto *hint = new QLabel(QStringLiteral("ESCape Cancelar"), this);
    hint->setObjectName(QStringLiteral("Label1"));

    auto *header = new QHBoxLayout;
    header->addWidget(image1);
    header->addWidget(m_texto, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_list1);
    layout->addWidget(hint);
    resize(640, 420);

    m_grid->installEventFilter(this);
    m_list1->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseGridRow(row); });
    connect(m_list1, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *item) { chooseListEntry(m_list1->row(item)); });
}

void ReBuscar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The rows are laid out on the first tick once the window is up.
    if (!m_filled)
        QTimer::singleShot(0, this, &ReBuscar::timer1Tick);
}

void ReBuscar::timer1Tick()
{
    // Two shows before the first tick would queue two ticks; this check keeps the grid from being
    // filled twice.
    if (m_filled)
        return;
    m_filled = true;
    m_grid->setRowCount(m_list1->count());
    for (int r = 0; r < m_list1->count(); ++r) {
        // Each entry is split by NameSearch::gridRow into code, name, flag, price and a bold flag;
        // row r of the grid always matches entry r of the list.
        const NameSearch::GridRow row = NameSearch::gridRow(m_list1->item(r)->text());
        const QString cells[4] = { row.code, row.name, row.flag, row.price };
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (row.bold) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            m_grid->setItem(r, c, item);
        }
    }
    // Column 1 stretches, so only the other three are fitted to their contents.
    m_grid->resizeColumnToContents(0);
    m_grid->resizeColumnToContents(2);
    m_grid->resizeColumnToContents(3);
    // With no entries nothing is selected; Enter then calls chooseGridRow(-1), which returns
    // without closing.
    if (m_grid->rowCount() > 0) {
        m_grid->setCurrentCell(0, 0);
        m_grid->selectRow(0);
    }
    m_grid->setFocus();
}

bool ReBuscar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_grid)
                chooseGridRow(m_grid->currentRow());
            else if (watched == m_list1)
                chooseListEntry(m_list1->currentRow());
            // Enter is consumed for both widgets even when no row is chosen, so the dialog's own
            // key handling never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReBuscar::chooseGridRow(int row)
{
    // Rejects -1, which is the current row when nothing is selected, and rows past the end; the
    // answer's second part is always empty.
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 0))
        return;
    m_answer = { m_grid->item(row, 0)->text(), QString() };
    accept();
}

void ReBuscar::chooseListEntry(int index)
{
    // Out-of-range indexes leave the dialog open. An entry shorter than six characters gives its
    // whole text as the code.
    if (index < 0 || index >= m_list1->count())
        return;
    // An entry ends with the code; its first characters are the name.
    m_answer = { m_list1->item(index)->text().right(6), QString() };
    accept();
}
