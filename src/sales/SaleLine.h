#pragma once

#include <QString>
#include <QtGlobal>

class GridTable;

// A line of the counter sale: one row of Grid1 with sixteen text columns,
// each cell with its own text colour. Row 0 holds the headers.
namespace SaleLine {

enum Column : int {
    Code = 0,
    Description = 1,
    Condition = 2,
    Units = 3,
    Pvp = 4,
    ReferencePrice = 5,
    PrescriptionType = 6,
    ContributionPerUnit = 7,
    Amount = 8,
    Mark = 9,
    Cip = 10,
    ContributionCode = 11,
    Patient = 12,
    PrescriptionData = 13,
    ReferenceFields = 14,
    Document = 15,
};

constexpr int kColumns = 16;

// Windows colour values (0x00BBGGRR) the lines carry; -1 is the grid's default.
constexpr qint64 kDefaultColor = -1;
constexpr qint64 kBlue = 0xFF0000;
constexpr qint64 kRed = 255;
constexpr qint64 kMagenta = 0xFF00FF;
constexpr qint64 kGreen = 32768;

QString header(int column);
// Nominal width in twips, for a grid 9300 twips wide.
int nominalWidth(int column);

// Grid1 laid out for sale lines and emptied to its header row. Widths are
// pixels (15 twips each); the wide columns other than the code, the units and
// the CIP grow in proportion when the grid is wider than the nominal 9300
// twips.
void setUpGrid(GridTable &grid, int gridWidthTwips = 9300);

} // namespace SaleLine
