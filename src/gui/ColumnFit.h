#pragma once

#include <QList>

// Turns the column widths of a station grid (twips, as the views and the sale
// give them) into pixel widths for the grid on screen: every visible column at
// least as wide as its header, the description columns sharing whatever room
// is left, the others keeping their proportions while there is room.
class ColumnFit
{
public:
    struct Column
    {
        int twips = 0; // 2 or less hides the column
        int minimum = 0; // pixels the column needs (its header, or a few characters of text)
        bool takesTheRest = false;
    };

    // Pixel widths, -1 for a hidden column. available is the width of the
    // grid's viewport.
    static QList<int> fit(const QList<Column> &columns, double pixelsPerTwip, int available);

    static bool hidden(int twips) { return twips <= 2; }
};
