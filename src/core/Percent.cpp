/*
 * Parses and prints percentages as signed whole millionths, splitting the BASIC number text into
 * sign, whole and fraction digits for both fromText() and inRange().
 */
#include "Percent.h"

#include "BasicNumber.h"

namespace {

constexpr int kDecimals = 6;
constexpr int kMaxWholeDigits = 10;

struct Parts
{
    bool negative = false;
    QStringView whole;
    QStringView fraction;
};

Parts split(const QString &number)
{
    Parts parts;
    parts.negative = number.startsWith(u'-');
    const QStringView digits = parts.negative ? QStringView(number).mid(1) : QStringView(number);
    const qsizetype point = digits.indexOf(u'.');
    parts.whole = point < 0 ? digits : digits.left(point);
    parts.fraction = point < 0 ? QStringView() : digits.mid(point + 1);
    return parts;
}

bool wholeInRange(QStringView whole)
{
    // Checking the digit count first keeps the product from overflowing: ten digits times a
    // million still fits, and e.g. 1000000001 is then rejected against kMaxUnits.
    return whole.size() <= kMaxWholeDigits && whole.toLongLong() * Percent::kUnitsPerPercent <= Percent::kMaxUnits;
}

} // namespace

Percent Percent::fromText(QStringView text)
{
    const QString number = basicNumberText(text);
    const Parts parts = split(number);
    if (!wholeInRange(parts.whole))
        return Percent(parts.negative ? -kMaxUnits : kMaxUnits);
    qint64 units = parts.whole.toLongLong() * kUnitsPerPercent;
    // Padding to seven digits gives six kept decimals and one rounding digit: "12.3456785" adds
    // 345678 to 12000000 and rounds up to 12345679 units.
    const QString fraction = parts.fraction.toString().leftJustified(kDecimals + 1, u'0');
    units += fraction.left(kDecimals).toLongLong();
    if (fraction.at(kDecimals) >= u'5')
        ++units;
    return Percent(parts.negative ? -units : units);
}

bool Percent::inRange(QStringView text)
{
    return wholeInRange(split(basicNumberText(text)).whole);
}

QString Percent::toString() const
{
    // Trailing zeros of the six decimals are chopped, so 12500000 units print "12.5" and 40000000
    // print "40".
    const qint64 a = m_units < 0 ? -m_units : m_units;
    QString s = QString::number(a / kUnitsPerPercent);
    QString fraction = QString::number(a % kUnitsPerPercent).rightJustified(kDecimals, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        s += u'.' + fraction;
    if (m_units < 0)
        s.prepend(u'-');
    return s;
}
