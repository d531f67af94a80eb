#include "SaleNumbers.h"

#include "core/BasicNumber.h"

#include <cmath>

namespace SaleNumbers {

QString plainText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 7);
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

QString typedAmount(const QString &text)
{
    const qsizetype comma = text.lastIndexOf(u',');
    if (comma < 0)
        return text;
    // A point after the comma is not Spanish grouping: leave the text alone.
    if (text.indexOf(u'.', comma) >= 0)
        return text;
    QString amount = text;
    amount[comma] = u'.';
    // Grouping marks before the decimal comma, points or commas, go.
    QString result;
    result.reserve(amount.size());
    for (qsizetype i = 0; i < amount.size(); ++i) {
        const QChar c = amount.at(i);
        if (i < comma && (c == u'.' || c == u','))
            continue;
        result.append(c);
    }
    return result;
}

} // namespace SaleNumbers
