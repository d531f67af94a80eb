/*
 * Fills the definition of each grid view. Every set* method first works out a scale from the grid
 * width, then clears the fields and chooses a sort column. It then maps answer elements to columns
 * with field(), and gives the remaining columns a header and width with column(). Fixed columns
 * keep their twips and the rest are scaled, so the grid's columns follow its width.
 */
#include "ViewDefinition.h"

#include <QtGlobal>

#include <algorithm>

namespace {

// Below this the scaled columns would shrink to nothing on a tiny window and
// vanish from "&Información" as well.
constexpr double kSmallestScale = 0.1;

} // namespace

// For example, scaled(2800, 0.5) gives 1400 and scaled(500, 0.333) rounds 166.5 to 167.
int ViewDefinition::scaled(int twips, double scale)
{
    return qRound(twips * scale);
}

// With setPending's numbers, a grid of 9300 twips gives (9300 - 1401) / (9300 - 1401) = 1. A grid
// of 5350 gives 3949 / 7899, about 0.5. A grid narrower than the fixed part would give a negative
// scale, so the scale is held at kSmallestScale instead.
double ViewDefinition::scale(int gridWidth, int fixedTwips, int nominalTwips)
{
    const double s = double(gridWidth - fixedTwips) / double(nominalTwips - fixedTwips);
    return std::max(s, kSmallestScale);
}

void ViewDefinition::clearFields()
{
    // A width of 1 hides a column everywhere, so every column stays hidden until a view names it;
    // ColumnHeaders is left untouched on purpose.
    ViewFields.fill(QString());
    FieldColumn.fill(0);
    ColumnWidths.fill(1);
    LastField = 0;
}

// k and col must lie in 0 to 15, because std::array's operator[] does not check them. LastField
// ends as the highest field index given.
void ViewDefinition::field(int k, const QString &element, int col, const QString &header, int width)
{
    ViewFields[size_t(k)] = element;
    FieldColumn[size_t(k)] = col;
    column(col, header, width);
    LastField = std::max(LastField, k);
}

void ViewDefinition::column(int col, const QString &header, int width)
{
    ColumnHeaders[size_t(col)] = header;
    ColumnWidths[size_t(col)] = width;
}

void ViewDefinition::setPending(int gridWidth)
{
    // Columns 0, 3 and 10 keep their width; the others share what is left.
    const double s = scale(gridWidth, 1401, 9300);
    // 1401 is the sum of the fixed widths: 700 for column 0, 700 for column 3 and 1 for column 10.
    clearFields();
    // This is the only view that sorts, by column 1; the others keep answer order with 99.
    SortColumn = 1;
    field(0, QStringLiteral("RECAS_CNMedicamento"), 0, QStringLiteral("C.N."), 700);
    field(1, QStringLiteral("RECAS_DescripMedicamento"), 1, QStringLiteral("Descripción"), scaled(2800, s));
    field(2, QStringLiteral("RECAS_EnvasesDispensar"), 2, QStringLiteral("Unid. Recetadas"), scaled(500, s));
    field(3, QStringLiteral("RECAS_TipoPrescripcion"), 6, QStringLiteral("Tipo"), scaled(700, s));
    // A width of 2 keeps the instructions out of the grid but lists them in "&Información".
    field(4, QStringLiteral("RECAS_Instrucciones"), 8, QStringLiteral("Instrucciones"), 2);
    // Columns 3, 4, 5, 7 and 9 get a header and a width only; no field of this view writes to
    // them.
    column(3, QStringLiteral("Dispensado"), 700);
    column(4, QStringLiteral("Descripción"), scaled(1765, s));
    column(5, QStringLiteral("Und. Dispensadas"), scaled(500, s));
    column(7, QStringLiteral("DocFact"), scaled(700, s));
    column(9, QStringLiteral("MotSust"), scaled(700, s));
    column(10, QStringLiteral("Fecha y Hora"), 1);
    // Column 11 is a visible 200-twip column with an empty header; column 15 is hidden.
    column(11, QString(), 200);
    column(15, QString(), 1);
}

void ViewDefinition::setConfirmationResult(int gridWidth)
{
    // Every column is scaled and none is fixed. For example, a grid of 4410 twips gives s = 0.5,
    // so C.N. is 350 twips.
    const double s = std::max(double(gridWidth) / 8820.0, kSmallestScale);
    clearFields();
    SortColumn = 99;
    field(0, QStringLiteral("RECAS_CNMedicamentoPrescrito"), 0, QStringLiteral("C.N."), scaled(700, s));
    field(1, QStringLiteral("RECAS_DescripMedicamentoPrescrito"), 1, QStringLiteral("Descripción"), scaled(2600, s));
    field(2, QStringLiteral("RECAS_CNMedicamentoDispensado"), 3, QStringLiteral("Sust.por:"), scaled(700, s));
    field(3, QStringLiteral("RECAS_DescripMedicamentoDispensado"), 4, QStringLiteral("Descripción"), scaled(1700, s));
    // The reason's id is only listed in "&Información", while the "Motivo" text in column 13 shows
    // in the grid.
    field(4, QStringLiteral("RECAS_IdMotivoSustitucion"), 9, QStringLiteral("MotSust"), 2);
    field(5, QStringLiteral("RECAS_EnvasesDispensados"), 5, QStringLiteral("Und"), scaled(500, s));
    field(6, QStringLiteral("RECAS_IdDocFacturacion"), 7, QStringLiteral("DocFact"), scaled(700, s));
    field(7, QStringLiteral("RECAS_IdMotivoNoValida"), 12, QStringLiteral("NoVálida"), 2);
    field(8, QStringLiteral("RECAS_DescripcionMotivoNoValida"), 13, QStringLiteral("Motivo"), scaled(1700, s));
    // These columns are hidden but their headers are named, so "&Información" does not fall back
    // to a previous view's text.
    column(2, QStringLiteral("Unid"), 1);
    column(6, QStringLiteral("Tipo"), 1);
    column(8, QStringLiteral("Instrucciones"), 1);
    column(10, QStringLiteral("Fecha y Hora"), 1);
}

void ViewDefinition::setPerformed(int gridWidth)
{
    // 3015 is 700 for C.N., 1615 for the date and 700 for "Sust.por:", the three widths left
    // unscaled below.
    const double s = scale(gridWidth, 3015, 9300);
    clearFields();
    SortColumn = 99;
    field(0, QStringLiteral("RECAS_CNMedicamentoPrescrito"), 0, QStringLiteral("C.N."), 700);
    field(1, QStringLiteral("RECAS_DescripMedicamentoPrescrito"), 1, QStringLiteral("Descripción"), scaled(2600, s));
    field(2, QStringLiteral("RECAS_IdDocFacturacion"), 7, QStringLiteral("DocFact"), scaled(700, s));
    field(3, QStringLiteral("RECAS_EnvasesDispensados"), 5, QStringLiteral("Und"), scaled(500, s));
    field(4, QStringLiteral("RECAS_IdMotivoSustitucion"), 9, QStringLiteral("MotSust"), scaled(700, s));
    field(5, QStringLiteral("RECAS_FechaHoraDispensacion"), 10, QStringLiteral("Fecha y Hora"), 1615);
    field(6, QStringLiteral("RECAS_CNMedicamentoDispensado"), 3, QStringLiteral("Sust.por:"), 700);
    field(7, QStringLiteral("RECAS_DescripMedicamentoDispensado"), 4, QStringLiteral("Descripción"), scaled(1985, s));
    column(2, QStringLiteral("Unid"), 1);
    column(6, QStringLiteral("Tipo"), 1);
    column(8, QStringLiteral("Instrucciones"), 1);
    // Only the width is set, so column 11 keeps whatever header the previous definition left.
    ColumnWidths[11] = 200;
}

void ViewDefinition::setAnnulmentResult(int gridWidth)
{
    // Column 13, with 1615 twips, is set aside from the 7205 that the scaled columns share, and is
    // then itself scaled.
    const double s = scale(gridWidth, 1615, 1615 + 7205);
    clearFields();
    SortColumn = 99;
    field(0, QStringLiteral("RECAS_CNMedicamentoPrescrito"), 0, QStringLiteral("C.N."), scaled(700, s));
    field(1, QStringLiteral("RECAS_DescripMedicamentoPrescrito"), 1, QStringLiteral("Descripción"), scaled(2600, s));
    field(2, QStringLiteral("RECAS_EnvasesDispensadosAnular"), 2, QStringLiteral("Unid"), scaled(700, s));
    field(3, QStringLiteral("RECAS_IdDocFacturacion"), 7, QStringLiteral("DocFact"), scaled(700, s));
    field(4, QStringLiteral("RECAS_IdMotivoAnulacion"), 8, QStringLiteral("IdMotAnu"), 2);
    field(5, QStringLiteral("RECAS_MotivoAnulacion"), 9, QStringLiteral("MotAnulacion"), scaled(1000, s));
    // The service's own spelling of the element.
    field(6, QStringLiteral("RECAS_IdModivoNoAnulacion"), 10, QStringLiteral("IdMotNoAnu"), 2);
    field(7, QStringLiteral("RECAS_MotivoNoAnulacion"), 11, QStringLiteral("MotNoAnulacion"), scaled(1500, s));
    // The date is read into the lines but only listed in "&Información", not shown in the grid.
    field(8, QStringLiteral("RECAS_FechaHoraDispensacion"), 12, QStringLiteral("Fecha y Hora"), 2);
    column(13, QString(), scaled(1615, s));
}

void ViewDefinition::setAnnulments(int gridWidth)
{
    // 3025 is the unscaled widths 700 + 700 + 1625 of C.N., "Sust.por:" and "F/Anula".
    const double s = scale(gridWidth, 3025, 9300);
    clearFields();
    SortColumn = 99;
    field(0, QStringLiteral("RECAS_CNMedicamentoPrescrito"), 0, QStringLiteral("C.N."), 700);
    field(1, QStringLiteral("RECAS_DescripMedicamentoPrescrito"), 1, QStringLiteral("Descripción"), scaled(2300, s));
    field(2, QStringLiteral("RECAS_CNMedicamentoDispensado"), 3, QStringLiteral("Sust.por:"), 700);
    field(3, QStringLiteral("RECAS_DescripMedicamentoDispensado"), 4, QStringLiteral("Descripción"), scaled(1635, s));
    field(4, QStringLiteral("RECAS_IdMotivoSustitucion"), 6, QStringLiteral("MotSust"), scaled(700, s));
    field(5, QStringLiteral("RECAS_EnvasesDispensadosAnular"), 5, QStringLiteral("Unid"), scaled(500, s));
    field(6, QStringLiteral("RECAS_IdDocFacturacion"), 7, QStringLiteral("DocFact"), scaled(700, s));
    field(7, QStringLiteral("RECAS_FechaHoraDispensacion"), 11, QStringLiteral("F/Dispen"), 2);
    // Field 8 goes to column 9 and field 9 to column 8, so field order and column order differ
    // here.
    field(8, QStringLiteral("RECAS_IdMotivoAnulacion"), 9, QStringLiteral("MA"), 1);
    field(9, QStringLiteral("RECAS_MotivoAnulacion"), 8, QStringLiteral("MotAnul"), scaled(700, s));
    field(10, QStringLiteral("RECAS_FechaHoraAnulacion"), 10, QStringLiteral("F/Anula"), 1625);
    column(12, QString(), 200);
}
