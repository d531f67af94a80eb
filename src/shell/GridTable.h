#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A text grid as the station's windows use it: row 0 is the header, each cell
// has a text and a text and background colour (Windows colour values,
// 0x00BBGGRR; -1 for the default), one current row and column.
class GridTable
{
public:
    struct Cell
    {
        QString text;
        qint64 foreColor = -1;
        qint64 backColor = -1;
    };

    explicit GridTable(int columns = 16);

    int rows() const { return int(m_cells.size()); }
    int columns() const { return m_columns; }

    // Grows or shrinks to n rows; new rows are empty.
    void setRows(int n);

    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    qint64 foreColor(int row, int column) const;
    void setForeColor(int row, int column, qint64 color);
    qint64 backColor(int row, int column) const;
    void setBackColor(int row, int column, qint64 color);

    int row() const { return m_row; }
    int col() const { return m_col; }
    void setRow(int row) { m_row = row; }
    void setCol(int col) { m_col = col; }

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    // Removes one row, keeping at least the header.
    void removeRow(int row);

private:
    const Cell *cell(int row, int column) const;
    Cell *cell(int row, int column);

    int m_columns;
    QList<QList<Cell>> m_cells;
    QList<int> m_widths;
    int m_row = 0;
    int m_col = 0;
    bool m_visible = true;
};
