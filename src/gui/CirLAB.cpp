/*
 * Searches a laboratory list and turns the row picked into the browser's Label2. Enter in Text1
 * runs LabPicker::search, fills the grid and moves focus to its first row. Enter there or a double
 * click passes that row through LabPicker::choice to BrowserPicker. m_rows keeps the last search's
 * rows, so the grid row indexes map straight onto them.
 */
#include "CirLAB.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

CirLAB::CirLAB(const QStringList &lab, const QString &label2, QWidget *parent)
    : BrowserPicker(QStringLiteral("CirLAB"), label2, parent)
    , m_lab(lab)
{

    auto *title = new QLabel(QStringLiteral("Laboratorios"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *label = new QLabel(QStringLiteral("Nombre del laboratorio"), this);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    label->setBuddy(m_text1);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setHorizontalHeaderLabels(
        { QStringLiteral("Código"), QStringLiteral("Laboratorio"), QStringLiteral("Productos") });
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("Código")) + 24);
    // Column 1 gets three quarters of the width of twenty M's plus 12 pixels; the products column
    // stretches over the rest.
    m_grid->setColumnWidth(1, fontMetrics().horizontalAdvance(QString(20, u'M')) * 3 / 4 + 12);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *hint = new QLabel(QStringLiteral("ESCape Cerrar"), this);

    auto *entry = new QHBoxLayout;
    entry->addWidget(label);
    entry->addWidget(m_text1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(entry);
    layout->addWidget(m_grid, 1);
    layout->addWidget(hint);
    resize(fontMetrics().horizontalAdvance(QString(48, u'M')), 420);

    // Both widgets are filtered, so Enter means "search" in the text field and "choose" in the
    // grid.
    m_text1->installEventFilter(this);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });
    m_text1->setFocus();
}

void CirLAB::showEvent(QShowEvent *event)
{
    BrowserPicker::showEvent(event);
    // Without a window manager a new window does not take the keyboard.
    activateWindow();
    m_text1->setFocus();
}

void CirLAB::search()
{
    // Each search replaces m_rows, and setRowCount trims any rows left from a longer earlier
    // result.
    m_rows = LabPicker::search(m_lab, m_text1->text());
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const LabPicker::Row &row = m_rows.at(r);
        m_grid->setItem(r, 0, new QTableWidgetItem(row.code));
        m_grid->setItem(r, 1, new QTableWidgetItem(row.name));
        m_grid->setItem(r, 2, new QTableWidgetItem(row.products));
    }
    // With no matches, focus stays in the text field so the name can be changed and searched
    // again.
    if (m_rows.isEmpty())
        return;
    // Selecting row 0 and moving focus there lets a second Enter choose the first match.
    m_grid->setCurrentCell(0, 0);
    m_grid->selectRow(0);
    m_grid->setFocus();
}

void CirLAB::choose(int row)
{
    // currentRow() is -1 when no row is current, and then nothing is chosen.
    if (row < 0 || row >= m_rows.size())
        return;
    acceptChoice(LabPicker::choice(m_rows.at(row)));
}

bool CirLAB::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_text1)
                search();
            else if (watched == m_grid)
                choose(m_grid->currentRow());
            // Enter is consumed in both widgets so it never reaches the dialog's own Enter
            // handling.
            return true;
        }
    }
    return BrowserPicker::eventFilter(watched, event);
}
