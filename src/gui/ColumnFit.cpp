#include "ColumnFit.h"

#include <QtGlobal>

#include <cmath>

QList<int> ColumnFit::fit(const QList<Column> &columns, double pixelsPerTwip, int available)
{
    QList<int> widths(columns.size(), -1);
    qint64 allTwips = 0;
    for (const Column &column : columns) {
        if (!hidden(column.twips))
            allTwips += column.twips;
    }
    if (allTwips <= 0)
        return widths;
    // On a grid narrower than the table, every column shrinks in the
    // table's proportions; on a wider one the others keep their width and
    // the descriptions take the rest.
    const double shrink = qMin(1.0, double(available) / (double(allTwips) * pixelsPerTwip));

    int fixedWanted = 0;
    int fixedMinimum = 0;
    qint64 restTwips = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const Column &column = columns.at(c);
        if (hidden(column.twips))
            continue;
        if (column.takesTheRest) {
            restTwips += column.twips;
            widths[c] = column.minimum;
            continue;
        }
        widths[c] = qMax(column.minimum, int(std::lround(column.twips * pixelsPerTwip * shrink)));
        fixedWanted += widths.at(c);
        fixedMinimum += column.minimum;
    }
    // The descriptions' share: their proportion of the table, at least their
    // minimum.
    int restWanted = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const Column &column = columns.at(c);
        if (widths.at(c) >= 0 && column.takesTheRest)
            restWanted += qMax(column.minimum, int(std::lround(column.twips * pixelsPerTwip * shrink)));
    }

    // Still too little room for the descriptions' share: the other columns
    // give up their extra width, in proportion to it, down to their headers.
    const int excess = fixedWanted + restWanted - available;
    if (excess > 0 && fixedWanted > fixedMinimum) {
        const double giveUp = qMin(1.0, double(excess) / double(fixedWanted - fixedMinimum));
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const Column &column = columns.at(c);
            if (widths.at(c) < 0 || column.takesTheRest)
                continue;
            const int extra = widths.at(c) - column.minimum;
            widths[c] = widths.at(c) - int(std::ceil(extra * giveUp));
        }
    }

    int used = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (widths.at(c) > 0)
            used += widths.at(c);
    }
    int room = available - used;
    if (room <= 0 || restTwips <= 0)
        return widths;

    // What is left goes to the description columns in the proportions of
    // their twips; the last one takes the rounding.
    qsizetype lastRest = -1;
    const int shared = room;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const Column &column = columns.at(c);
        if (widths.at(c) < 0 || !column.takesTheRest)
            continue;
        const int share = int(qint64(shared) * column.twips / restTwips);
        widths[c] += share;
        room -= share;
        lastRest = c;
    }
    if (lastRest >= 0)
        widths[lastRest] += room;
    return widths;
}
