/*
 * Holds the header and nominal twip width of each sale column, and lays Grid1 out from them,
 * scaling the wide columns to the grid's actual width.
 */
#include "SaleLine.h"

#include "shell/GridTable.h"

#include <array>

namespace {

struct ColumnDef
{
    const char16_t *header;
    int width;
};

// Ordered as the SaleLine::Column values; the columns of width 2 are too narrow to show.
const std::array<ColumnDef, SaleLine::kColumns> kDefs = { {
    { u"C.N.", 700 },
    { u"Descripción", 2400 },
    { u"Dispensac ", 800 },
    { u"Unid", 500 },
    { u"PVP", 750 },
    { u"PRef", 700 },
    { u"TipReceta", 300 },
    { u"Ap/Uni", 750 },
    { u"Importe", 750 },
    { u"", 400 },
    { u"CIP", 1700 },
    { u"    Apo", 2 },
    { u"Paciente", 2 },
    { u"DatosRE", 2 },
    { u"DatosRefMax", 2 },
    { u"Documento", 2 },
} };

constexpr int kNominalGridWidth = 9300;

} // namespace

namespace SaleLine {

QString header(int column)
{
    return column >= 0 && column < kColumns ? QString::fromUtf16(kDefs[size_t(column)].header) : QString();
}

int nominalWidth(int column)
{
    return column >= 0 && column < kColumns ? kDefs[size_t(column)].width : 0;
}

void setUpGrid(GridTable &grid, int gridWidthTwips)
{
    grid.setRows(1);
    grid.setRow(0);
    for (int c = 0; c < kColumns; ++c) {
        grid.setText(0, c, header(c));
        int twips = nominalWidth(c);
        // Example: on a 12400-twip grid, Description goes from 2400 to 2400 × 12400 / 9300 = 3200
        // twips, while Code, Units, CIP and the narrow columns keep their width; the product is
        // taken in 64 bits so it cannot overflow int.
        const bool fixed = c == Code || c == Units || c == Cip || twips <= 99;
        if (!fixed && gridWidthTwips > 0)
            twips = int(qint64(twips) * gridWidthTwips / kNominalGridWidth);
        // Widths stay in twips: the window turns them into pixels for its font.
        grid.setColumnWidth(c, twips);
    }
}

} // namespace SaleLine
