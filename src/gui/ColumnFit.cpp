#include "ColumnFit.h"

#include <QtGlobal>

#include <cmath>

QList<int> ColumnFit::fit(const QList<Column> &columns, double pixelsPerTwip, int available)
{
    QList<int> widths(columns.size(), -1);
    int fixedWanted = 0;
    int fixedMinimum = 0;
    int restMinimum = 0;
    qint64 restTwips = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const Column &column = columns.at(c);
        if (hidden(column.twips))
            continue;
        const int wanted = qMax(column.minimum, int(std::lround(column.twips * pixelsPerTwip)));
        if (column.takesTheRest) {
            restMinimum += column.minimum;
            restTwips += column.twips;
            widths[c] = column.minimum;
        } else {
            widths[c] = wanted;
            fixedWanted += wanted;
            fixedMinimum += column.minimum;
        }
    }

    // Too little room: the fixed columns give up their extra width first, in
    // proportion to it, down to their headers.
    const int excess = fixedWanted + restMinimum - available;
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
