#pragma once

#include "Percent.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

// An exact amount of euros, held as whole cents. Amounts are written with two
// decimals and a point whatever the locale, because every file and cell that
// holds one is read back by the point.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }

    // The largest amount the station takes: ten thousand million euros.
    // Sums of many such amounts still fit in the cents' 64 bits.
    static constexpr qint64 kMaxCents = qint64(1000000000000);

    // Reads the leading number of a text the BASIC way (see basicVal),
    // rounding to the cent half away from zero. An amount beyond kMaxCents
    // reads as kMaxCents (with its sign); inRange tells such a text apart.
    static Money fromText(QStringView text);
    static bool inRange(QStringView text);
    // A computed number of cents, rounded half away from zero and held
    // within kMaxCents; not a number gives 0.
    static Money fromRoundedCents(double cents);

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }

    // "12.50", "-0.05", "0.00".
    QString toString() const;

    // The share of this amount at a rate, rounded to the cent half away from
    // zero in whole numbers, and held within kMaxCents.
    Money percent(Percent rate) const;
    // This amount times a count (units of a line), rounded to the cent.
    Money times(double factor) const;

    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_cents + b.m_cents); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_cents - b.m_cents); }
    friend constexpr Money operator-(Money a) { return Money(-a.m_cents); }
    friend constexpr Money operator*(Money a, qint64 n) { return Money(a.m_cents * n); }
    Money &operator+=(Money b)
    {
        m_cents += b.m_cents;
        return *this;
    }
    Money &operator-=(Money b)
    {
        m_cents -= b.m_cents;
        return *this;
    }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 cents)
        : m_cents(cents)
    {
    }
    qint64 m_cents = 0;
};
