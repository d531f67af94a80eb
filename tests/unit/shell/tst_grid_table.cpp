/*
 * Checks GridTable's deferred rows. appendPendingRow stores a source and a key, and the source's
 * fill runs only when a cell of that row is first read or written, once per row in each table
 * copy. KeyRows records every key it fills, so the tests see which rows were made and in what
 * order. Removing rows or shrinking the grid drops pending rows unmade and releases their sources.
 */
#include "shell/GridTable.h"

#include <QTest>

namespace {

// Fills a row with its key in every column and remembers which keys it made.
class KeyRows : public GridTable::RowSource
{
public:
    QList<qint64> made;

    // Cell text is 'key:column', so key 9 in column 2 gives '9:2'. The foreground of column 0
    // takes the key.
    void fill(qint64 key, QList<GridTable::Cell> &cells) override
    {
        made.append(key);
        for (qsizetype c = 0; c < cells.size(); ++c)
            cells[c].text = QString::number(key) + u':' + QString::number(c);
        cells[0].foreColor = key;
    }
};

} // namespace

class TestGridTable : public QObject
{
    Q_OBJECT

private slots:
    void pendingRowsAreMadeOnceWhenRead();
    void writingAPendingRowKeepsItsOtherCells();
    void droppedPendingRowsAreNeverMade();
};

void TestGridTable::pendingRowsAreMadeOnceWhenRead()
{
    GridTable grid(3);
    grid.setText(0, 0, QStringLiteral("Código"));
    auto source = std::make_shared<KeyRows>();
    for (qint64 key : { 7, 3, 9 })
        grid.appendPendingRow(source, key);
    QCOMPARE(grid.rows(), 4);
    QCOMPARE(grid.pendingRows(), 3);
    // Appending alone makes nothing.
    QVERIFY(source->made.isEmpty());

    QCOMPARE(grid.text(3, 2), QStringLiteral("9:2"));
    QCOMPARE(grid.text(3, 0), QStringLiteral("9:0"));
    QCOMPARE(grid.foreColor(1, 0), 7);
    QCOMPARE(grid.backColor(1, 1), -1);
    QCOMPARE(grid.text(2, 1), QStringLiteral("3:1"));
    QCOMPARE(grid.text(3, 1), QStringLiteral("9:1"));
    // Rows are made in the order first read: row 3, then 1, then 2. Reading row 3 twice made it
    // once.
    QCOMPARE(source->made, QList<qint64>({ 9, 7, 3 }));
    QCOMPARE(grid.pendingRows(), 0);
    // Out of range reads stay empty and make nothing.
    QCOMPARE(grid.text(4, 0), QString());
    QCOMPARE(grid.text(1, 3), QString());
    QCOMPARE(grid.text(0, 0), QStringLiteral("Código"));
    QCOMPARE(source->made.size(), 3);
}

void TestGridTable::writingAPendingRowKeepsItsOtherCells()
{
    GridTable grid(3);
    auto source = std::make_shared<KeyRows>();
    grid.appendPendingRow(source, 5);
    grid.setRows(3); // an ordinary empty row after it
    grid.setText(1, 1, QStringLiteral("12"));
    grid.setBackColor(2, 2, 0xFF);
    // Writing column 1 made the row first, then replaced just that cell.
    QCOMPARE(grid.text(1, 0), QStringLiteral("5:0"));
    QCOMPARE(grid.text(1, 1), QStringLiteral("12"));
    QCOMPARE(grid.text(1, 2), QStringLiteral("5:2"));
    QCOMPARE(grid.text(2, 0), QString());
    QCOMPARE(grid.backColor(2, 2), 0xFF);
    QCOMPARE(source->made, QList<qint64>({ 5 }));

    // A copy reads the same, each making its own rows.
    grid.appendPendingRow(source, 6);
    const GridTable copy = grid;
    QCOMPARE(copy.text(3, 0), QStringLiteral("6:0"));
    QCOMPARE(grid.text(3, 0), QStringLiteral("6:0"));
    // The copy and the original each made key 6, so fill ran twice for it.
    QCOMPARE(source->made, QList<qint64>({ 5, 6, 6 }));
}

void TestGridTable::droppedPendingRowsAreNeverMade()
{
    GridTable grid(2);
    auto first = std::make_shared<KeyRows>();
    auto second = std::make_shared<KeyRows>();
    grid.appendPendingRow(first, 1);
    grid.appendPendingRow(first, 2);
    grid.appendPendingRow(second, 3);
    grid.setRow(3);
    // Removing row 2 drops key 2 unmade and moves the current row from 3 down to 2.
    grid.removeRow(2);
    QCOMPARE(grid.rows(), 3);
    QCOMPARE(grid.row(), 2);
    QCOMPARE(grid.pendingRows(), 2);
    QCOMPARE(grid.text(2, 0), QStringLiteral("3:0"));
    // Shrinking to the header drops key 1 unmade, so first never fills anything.
    grid.setRows(1);
    QCOMPARE(grid.pendingRows(), 0);
    QCOMPARE(first->made, QList<qint64>());
    QCOMPARE(second->made, QList<qint64>({ 3 }));
    // The grid lets go of sources once no row is left to make.
    QCOMPARE(first.use_count(), 1);
    QCOMPARE(second.use_count(), 1);
    grid.setRows(2);
    // Growing again adds an ordinary empty row, not the dropped pending one.
    QCOMPARE(grid.text(1, 0), QString());
}

QTEST_GUILESS_MAIN(TestGridTable)
#include "tst_grid_table.moc"
