#pragma once

#include "ViewDefinition.h"

#include <QStringList>

class GridTable;

// Lays the answer table out as grid lines by a view definition: each element
// named in the view goes to its column, a field-0 element opens a line, and
// in a sorted view the lines are put in the order of their sort values.
class AnswerLayout
{
public:
    // Views with this many rows or more (header included) are not ordered.
    static constexpr int kMaxOrderedRows = 151;

    struct Result
    {
        // Header of each column wider than 1, each followed by a line feed.
        QString headers;
        // The ordering list, item 0 empty: sort value padded to 40, then the
        // line's answer position as three digits.
        QStringList sortItems;
        // The code of each line after ordering, item 0 empty; only item 0
        // when the lines were not ordered.
        QStringList codes;
        // The pending view's "Prescripción" items: code, blank, description,
        // in answer order.
        QStringList prescriptions;
    };

    // Fills target (header row and lines) from the answer table. With
    // pendingExtras the prescription items are collected as well.
    static Result fill(GridTable &target, const GridTable &answer, const ViewDefinition &view, bool pendingExtras);

    // The three-digit tag of an answer row.
    static QString rowTag(int row);
};
