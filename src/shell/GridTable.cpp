/*
 * Keeps the grid as a list of rows, each either built cells or a pending one-based source index
 * with its key, and every cell access goes through cell(), which checks bounds and builds a
 * pending row first. m_pending counts the rows still unbuilt. When setRows or removeRow brings
 * that count to zero, the shared sources are dropped, since no row refers to them any more. Zero
 * in Row::source means built, hence the one-based index.
 */
#include "GridTable.h"

#include <utility>

// Starts with the header row only, every column width -1.
GridTable::GridTable(int columns)
    : m_columns(columns)
    , m_widths(columns, -1)
{
    setRows(1);
}

void GridTable::setRows(int n)
{
    n = qMax(0, n);
    // Rows cut off while still pending leave the count, so m_pending stays equal to the number of
    // rows whose source is nonzero.
    while (m_cells.size() > n) {
        if (m_cells.constLast().source != 0)
            --m_pending;
        m_cells.removeLast();
    }
    while (m_cells.size() < n)
        m_cells.append(Row { QList<Cell>(m_columns) });
    // Example: with current row 5 and n = 3 the current row becomes 2; with n = 0 it becomes 0.
    if (m_row >= n)
        m_row = qMax(0, n - 1);
    if (m_pending == 0)
        m_sources.clear();
}

void GridTable::appendPendingRow(const std::shared_ptr<RowSource> &source, qint64 key)
{
    // Consecutive rows from the same source share one entry: a thousand rows from one search store
    // the source once.
    if (m_sources.empty() || m_sources.back() != source)
        m_sources.push_back(source);
    // The stored index is the vector's size after the push, that is the source's position plus
    // one.
    m_cells.append(Row { {}, int(m_sources.size()), key });
    ++m_pending;
}

void GridTable::build(int row) const
{
    // Looked at without a write, which would copy a table shared with
    // another.
    if (std::as_const(m_cells).at(row).source == 0)
        return;
    Row &r = m_cells[row];
    RowSource &source = *m_sources.at(size_t(r.source - 1));
    // The row counts as built before fill runs, and fill gets a fresh row of empty cells in place
    // of the empty list the pending row held.
    r.source = 0;
    --m_pending;
    r.cells = QList<Cell>(m_columns);
    source.fill(r.key, r.cells);
}

const GridTable::Cell *GridTable::cell(int row, int column) const
{
    // Out-of-range positions give null, which the text and colour readers turn into an empty text
    // or -1 and the setters ignore.
    if (row < 0 || row >= rows() || column < 0 || column >= m_columns)
        return nullptr;
    build(row);
    return &std::as_const(m_cells).at(row).cells.at(column);
}

GridTable::Cell *GridTable::cell(int row, int column)
{
    if (row < 0 || row >= rows() || column < 0 || column >= m_columns)
        return nullptr;
    build(row);
    return &m_cells[row].cells[column];
}

QString GridTable::text(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->text : QString();
}

void GridTable::setText(int row, int column, const QString &text)
{
    if (Cell *c = cell(row, column))
        c->text = text;
}

qint64 GridTable::foreColor(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->foreColor : -1;
}

void GridTable::setForeColor(int row, int column, qint64 color)
{
    if (Cell *c = cell(row, column))
        c->foreColor = color;
}

qint64 GridTable::backColor(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? c->backColor : -1;
}

void GridTable::setBackColor(int row, int column, qint64 color)
{
    if (Cell *c = cell(row, column))
        c->backColor = color;
}

int GridTable::columnWidth(int column) const
{
    return column >= 0 && column < m_columns ? m_widths.at(column) : -1;
}

void GridTable::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < m_columns)
        m_widths[column] = width;
}

void GridTable::removeRow(int row)
{
    // Row 0 is never removed; an index outside 1 to rows() - 1 removes nothing, but the current
    // row is still clamped and the sources may still be released.
    if (row >= 1 && row < rows()) {
        if (m_cells.at(row).source != 0)
            --m_pending;
        m_cells.removeAt(row);
    }
    if (m_row >= rows())
        m_row = rows() - 1;
    if (m_pending == 0)
        m_sources.clear();
}
