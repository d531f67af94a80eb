#include "Money.h"

#include "BasicNumber.h"

#include <cmath>

namespace {
// 128 bits, a compiler extension of GCC and Clang on 64-bit targets.
__extension__ typedef __int128 Wide;
} // namespace

Money Money::fromText(QStringView text)
{
    const QString number = basicNumberText(text);
    const bool negative = number.startsWith(u'-');
    const QStringView digits = negative ? QStringView(number).mid(1) : QStringView(number);
    const qsizetype point = digits.indexOf(u'.');
    const QStringView whole = point < 0 ? digits : digits.left(point);
    QString frac = point < 0 ? QString() : digits.mid(point + 1).toString();

    // Eleven whole digits hold every amount up to the limit; more would
    // overflow the cents.
    if (whole.size() > 11 || whole.toLongLong() * 100 > kMaxCents)
        return Money(negative ? -kMaxCents : kMaxCents);
    qint64 cents = whole.toLongLong() * 100;
    frac = frac.leftJustified(3, u'0');
    cents += frac.left(2).toLongLong();
    if (frac.at(2) >= u'5')
        ++cents;
    return Money(negative ? -cents : cents);
}

bool Money::inRange(QStringView text)
{
    const QString number = basicNumberText(text);
    const QStringView digits = number.startsWith(u'-') ? QStringView(number).mid(1) : QStringView(number);
    const qsizetype point = digits.indexOf(u'.');
    const QStringView whole = point < 0 ? digits : digits.left(point);
    return whole.size() <= 11 && whole.toLongLong() * 100 <= kMaxCents;
}

Money Money::fromRoundedCents(double cents)
{
    if (std::isnan(cents))
        return Money();
    if (cents >= double(kMaxCents))
        return Money(kMaxCents);
    if (cents <= -double(kMaxCents))
        return Money(-kMaxCents);
    return Money(qint64(std::round(cents)));
}

QString Money::toString() const
{
    // Written digit by digit into one buffer: the grids show thousands.
    const quint64 magnitude = m_cents < 0 ? 0 - quint64(m_cents) : quint64(m_cents);
    char text[24];
    char *const end = text + sizeof text;
    char *p = end;
    *--p = char('0' + magnitude % 10);
    *--p = char('0' + magnitude / 10 % 10);
    *--p = '.';
    quint64 euros = magnitude / 100;
    do {
        *--p = char('0' + euros % 10);
        euros /= 10;
    } while (euros > 0);
    if (m_cents < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

Money Money::percent(Percent rate) const
{
    // cents * units / (100 * units per percent), in 128 bits: the product of
    // the largest amount and the largest rate does not fit in 64.
    constexpr Wide divisor = Wide(100) * Percent::kUnitsPerPercent;
    const Wide product = Wide(m_cents) * rate.units();
    const Wide magnitude = product < 0 ? -product : product;
    Wide cents = (magnitude + divisor / 2) / divisor;
    if (cents > kMaxCents)
        cents = kMaxCents;
    return Money(qint64(product < 0 ? -cents : cents));
}

Money Money::times(double factor) const
{
    // Round on a value nudged away from the binary error of the product, so
    // that 2.5 cents computed as 2.4999999 still rounds up.
    const double exact = double(m_cents) * factor;
    const double nudged = exact + (exact >= 0 ? 1e-7 : -1e-7);
    return fromRoundedCents(nudged);
}
