#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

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

    // Makes the cells of rows whose texts are worked out only when first
    // read: a search that matches thousands of products adds each as a
    // number, and the few rows a window shows are the only ones built.
    class RowSource
    {
    public:
        virtual ~RowSource() = default;
        // Sets the texts of the row that key stands for; cells has one empty
        // cell per column.
        virtual void fill(qint64 key, QList<Cell> &cells) = 0;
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

    // Appends a row whose cells the source fills from key the first time any
    // of them is read or written; until then the row reads as the source
    // makes it, never as empty.
    void appendPendingRow(const std::shared_ptr<RowSource> &source, qint64 key);
    // Rows appended but not built yet.
    qsizetype pendingRows() const { return m_pending; }

private:
    struct Row
    {
        QList<Cell> cells;
        // Index in m_sources plus one while the cells are still to be made.
        int source = 0;
        qint64 key = 0;
    };

    const Cell *cell(int row, int column) const;
    Cell *cell(int row, int column);
    // Builds the row's cells when they are still pending.
    void build(int row) const;

    int m_columns;
    // Mutable: reading a pending row builds it.
    mutable QList<Row> m_cells;
    mutable qsizetype m_pending = 0;
    std::vector<std::shared_ptr<RowSource>> m_sources;
    QList<int> m_widths;
    int m_row = 0;
    int m_col = 0;
    bool m_visible = true;
};
