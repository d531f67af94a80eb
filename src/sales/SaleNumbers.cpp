/*
 * Writes numbers and amounts as plain decimal text, and rounds a single-precision value to cents.
 */
#include "SaleNumbers.h"

#include "core/BasicNumber.h"

#include <cmath>

namespace SaleNumbers {

QString plainText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 7);
    // For example, 0.00001 gives "1e-05"; the fixed form gives "0.000010", and the trailing zeros
    // go, leaving "0.00001".
    if (text.contains(u'e')) {
        // Too small or too large for plain digits at 7 significant places.
        text = QString::number(value, 'f', 6);
        while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
            text.chop(1);
    }
    return text;
}

Money moneyOf(double value)
{
    return Money::fromRoundedCents(value * 100.0);
}

QString plainText(Money amount)
{
    return basicNumberText(amount.toString());
}

} // namespace SaleNumbers
