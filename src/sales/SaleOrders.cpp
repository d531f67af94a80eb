/*
 * Turns the current line into an order for the quantity the pharmacist types.
 */
#include "core/BasicNumber.h"
#include "SaleLine.h"
#include "SaleProcedures.h"
#include "shell/StationLogic.h"

namespace {

using namespace SaleLine;

} // namespace

void SaleProcedures::order()
{
    if (lastRow() < 1)
        return;
    GridTable &g = state().Grid1;
    const int row = currentLine();
    const QString answer = askLine(37, row);
    // An answer whose value is 0 cancels and leaves the line untouched; otherwise its prices
    // become 0, its prescription columns empty, and all its text green.
    if (basicVal(answer) == 0)
        return;
    g.setText(row, Condition, QStringLiteral("<Encargo>"));
    g.setText(row, Units, basicNumberText(answer));
    for (int c = Pvp; c <= Amount; ++c)
        g.setText(row, c, QStringLiteral("0"));
    for (int c = Cip; c <= Document; ++c)
        g.setText(row, c, QString());
    for (int c = 0; c < kColumns; ++c)
        g.setForeColor(row, c, kGreen);
}
