/*
 * Handles the sale keys on Grid1, and only while the station is in sale mode. "+" and "-" move the
 * units of the current line by one and recompute its amount, and Escape removes the last line. A
 * true result means the key was used; false lets it be typed.
 */
#include "core/BasicNumber.h"
#include "SaleLine.h"
#include "SaleNumbers.h"
#include "SaleProcedures.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

#include <cmath>

namespace {

using namespace SaleLine;

// More units than this on one line is a slip of the finger, and far more
// would not fit an amount.
constexpr int kMaxUnits = 99999;

} // namespace

// ----- Sale keys

bool SaleProcedures::saleKey(int key, const QString &text)
{
    StationState &s = state();
    if (s.SaleMode != StationState::kVenta)
        return false;
    GridTable &g = s.Grid1;
    const int last = lastRow();
    if (text == u"+" || text == u"-") {
        const int row = g.row();
        // Row 0 is the header, so only rows 1 to the last are lines.
        if (row < 1 || row > last)
            return false;
        const double units = basicVal(g.text(row, Units)) + (text == u"+" ? 1 : -1);
        // For example, 99999 units and "+" gives 100000: the alert shows, the line keeps 99999,
        // and the key still counts as used.
        if (std::abs(units) > kMaxUnits) {
            m_station.ui().ReAlerta(QStringLiteral("Unidades"), QStringLiteral("Demasiadas unidades en la línea"),
                g.text(row, Description), QStringLiteral("Como mucho %1").arg(kMaxUnits));
            return true;
        }
        g.setText(row, Units, SaleNumbers::plainText(units));
        cantidad();
        forgetTotal();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (last < 1)
            return false;
        g.removeRow(last);
        g.setRow(last - 1);
        QString &desde = s.control(Control::Desde).text;
        // With a last row of 3 removed, a Desde of "3" becomes "2", so it never names a row that
        // is gone.
        if (basicVal(desde) > last - 1)
            desde = QString::number(last - 1);
        forgetTotal();
        return true;
    }
    return false;
}
