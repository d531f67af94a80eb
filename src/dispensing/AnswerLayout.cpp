/*
 * Lays out a grid of name/value answer rows as a view's table. Row 0 of the target holds the
 * view's 16 headers. Each answer row whose name is one of the view's fields up to LastField is
 * written to that field's column, and field 0 opens a new line. When the view sorts, the lines are
 * also kept in a copy, ordered through a sorted ListBox keyed by padded sort value plus row tag,
 * and then rewritten in that order. The result also lists the headers, the codes in order and,
 * with pendingExtras, code/prescription pairs.
 */
#include "AnswerLayout.h"

#include "core/BasicNumber.h"
#include "shell/GridTable.h"
#include "shell/ListBox.h"

#include <array>

QString AnswerLayout::rowTag(int row)
{
    // Row 7 gives "1007", which becomes "007", so the tag is always three digits and can be read
    // back with right(3).
    return QString::number(row + 1000).right(3);
}

AnswerLayout::Result AnswerLayout::fill(
    GridTable &target, const GridTable &answer, const ViewDefinition &view, bool pendingExtras)
{
    Result result;
    target.setRows(1);
    target.setRow(0);
    target.setCol(0);
    for (int c = 0; c < 16; ++c) {
        const int width = view.ColumnWidths[size_t(c)];
        target.setColumnWidth(c, width);
        target.setText(0, c, view.ColumnHeaders[size_t(c)]);
        // Columns one unit wide or narrower are left out of the headers list.
        if (width > 1)
            result.headers += view.ColumnHeaders[size_t(c)] + u'\n';
    }

    const bool sorted = view.SortColumn < 16;
    // The cells of each line while the lines are ordered.
    QList<std::array<QString, 16>> copy(kMaxOrderedRows);
    // Sorted as it is filled, as the ordering list box does.
    ListBox order(true);
    // The empty first item sorts before any line's entry, so sorted entry i lines up with target
    // row i, which starts at 1.
    order.addItem(QString());
    QString lineCode;

    const int lastField = qBound(0, view.LastField, 15);
    int current = 0;
    for (int r = 1; r < answer.rows(); ++r) {
        const QString name = answer.text(r, 0);
        int k = -1;
        // When a name appears among several fields, the first of those fields wins.
        for (int f = 0; f <= lastField; ++f) {
            if (view.ViewFields[size_t(f)] == name) {
                k = f;
                break;
            }
        }
        if (k < 0)
            continue;
        if (k == 0) {
            target.setRows(target.rows() + 1);
            current = target.rows() - 1;
            target.setRow(current);
        }
        const int column = qBound(0, view.FieldColumn[size_t(k)], 15);
        const QString text = answer.text(r, 1);
        target.setText(current, column, text);

        if (pendingExtras) {
            // Each column-1 value is paired with the last column-0 value seen, so code "123"
            // followed by "R1" gives "123 R1".
            if (column == 0)
                lineCode = text;
            else if (column == 1)
                result.prescriptions.append(lineCode + u' ' + text);
        }
        if (sorted && current < kMaxOrderedRows)
            copy[current][size_t(column)] = text;
    }

    // One ordering entry per line, made from the line itself: a line whose
    // sort field is missing or given twice still takes exactly one place.
    if (sorted && target.rows() < kMaxOrderedRows) {
        for (int row = 1; row < target.rows(); ++row)
            order.addItem(copy[row][size_t(view.SortColumn)].leftJustified(40) + rowTag(row));
    }

    result.sortItems = order.items();
    // The empty first code mirrors the empty first sort item, so codes[i] belongs to target row i.
    result.codes.append(QString());
    if (sorted && target.rows() < kMaxOrderedRows && order.count() >= 2) {
        for (int i = 1; i < order.count(); ++i) {
            const int j = basicInt(order.item(i).right(3));
            if (j < 0 || j >= kMaxOrderedRows)
                continue;
            result.codes.append(copy[j][0]);
            // The rows are rewritten from the copy rather than from the target, so overwriting row
            // i never loses a line that a later row still needs.
            if (i != j) {
                for (int c = 0; c < 16; ++c)
                    target.setText(i, c, copy[j][size_t(c)]);
            }
        }
    }
    return result;
}
