/*
 * Adapts a GridTable to Qt's table model without copying it. Row 0 of the table feeds the
 * horizontal header, and rows 1 onward become the model's rows, so every lookup adds one to the
 * view's row. A colour comes as a Windows integer, where a negative value means none, and is
 * turned into a brush. Since the model only holds a reference, reload() must follow any change to
 * the table before views see it.
 */
#include "GridModel.h"

#include "shell/GridTable.h"

#include <QBrush>
#include <QColor>

GridModel::GridModel(const GridTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // One table row is the header, so a table of 5 rows shows 4; qMax keeps an empty table at 0
    // rather than -1, and children of any index get none because the model is flat.
    return parent.isValid() ? 0 : qMax(0, m_table.rows() - 1);
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columns();
}

QColor GridModel::fromWindowsColor(qint64 color)
{
    // The low byte is red: 0x0000FF gives (255, 0, 0) and 0xFF0000 gives (0, 0, 255).
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Skips the header row: view row 0 reads table row 1.
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return m_table.text(row, index.column());
    case Qt::ForegroundRole: {
        const qint64 c = m_table.foreColor(row, index.column());
        // A negative colour leaves the role empty, so the view's own palette applies to that cell.
        return c < 0 ? QVariant() : QVariant(QBrush(fromWindowsColor(c)));
    }
    case Qt::BackgroundRole: {
        const qint64 c = m_table.backColor(row, index.column());
        return c < 0 ? QVariant() : QVariant(QBrush(fromWindowsColor(c)));
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table.text(0, section);
    return {};
}

void GridModel::reload()
{
    // Nothing is swapped in between: the reset alone makes attached views drop their state and
    // query counts and cells again from the table.
    beginResetModel();
    endResetModel();
}
