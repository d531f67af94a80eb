#include "GridTable.h"

GridTable::GridTable(int columns)
    : m_columns(columns)
    , m_widths(columns, -1)
{
    setRows(1);
}

void GridTable::setRows(int n)
{
    n = qMax(0, n);
    while (m_cells.size() > n)
        m_cells.removeLast();
    while (m_cells.size() < n)
        m_cells.append(QList<Cell>(m_columns));
    if (m_row >= n)
        m_row = qMax(0, n - 1);
}

const GridTable::Cell *GridTable::cell(int row, int column) const
{
    if (row < 0 || row >= rows() || column < 0 || column >= m_columns)
        return nullptr;
    return &m_cells[row][column];
}

GridTable::Cell *GridTable::cell(int row, int column)
{
    if (row < 0 || row >= rows() || column < 0 || column >= m_columns)
        return nullptr;
    return &m_cells[row][column];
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
    if (row >= 1 && row < rows())
        m_cells.removeAt(row);
    if (m_row >= rows())
        m_row = rows() - 1;
}
