#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// A percentage held exactly, as whole millionths of a percent, so that a rate
// read from a setting or typed at the counter ("40", "12.5", "33.333") gives
// the same cents as the arithmetic on paper: no binary fraction in between.
class Percent
{
public:
    static constexpr qint64 kUnitsPerPercent = 1000000;
    // The largest rate taken: a thousand million percent. Beyond it a text
    // reads as this limit (inRange tells it apart).
    static constexpr qint64 kMaxUnits = qint64(1000000000) * kUnitsPerPercent;

    constexpr Percent() = default;
    static constexpr Percent whole(qint64 percent) { return Percent(percent * kUnitsPerPercent); }
    static constexpr Percent fromUnits(qint64 units) { return Percent(units); }

    // Reads the leading number of a text the BASIC way (see basicVal); digits
    // past the sixth decimal round half away from zero.
    static Percent fromText(QStringView text);
    static bool inRange(QStringView text);

    constexpr qint64 units() const { return m_units; }
    // "40", "12.5", "-0.000001".
    QString toString() const;

    friend constexpr auto operator<=>(Percent, Percent) = default;

private:
    constexpr explicit Percent(qint64 units)
        : m_units(units)
    {
    }
    qint64 m_units = 0;
};
