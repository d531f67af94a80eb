#pragma once

#include <QAbstractTableModel>

class GridTable;

// Shows a GridTable in a table view: row 0 of the table is the header, the
// cells' Windows colours become foreground and background brushes.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(const GridTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The table changed: the view reads it again.
    void reload();

    // 0x00BBGGRR to a colour.
    static QColor fromWindowsColor(qint64 color);

private:
    const GridTable &m_table;
};
