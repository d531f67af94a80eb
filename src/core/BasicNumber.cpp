#include "BasicNumber.h"

#include <cmath>
#include <iterator>
#include <limits>

#include <QString>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Walks the number at the start of a text the BASIC way: blanks are skipped,
// one sign before any digit, one decimal point, up to the first other
// character. Each digit goes to digit(character, afterPoint), which returns
// false to stop the walk. Returns whether the number is negative.
template <typename Digit> bool scanNumber(QStringView text, Digit &&digit)
{
    bool negative = false;
    bool signSeen = false;
    bool pointSeen = false;
    bool anyDigit = false;
    for (const QChar c : text) {
        if (isBlank(c))
            continue;
        if ((c == u'-' || c == u'+') && !signSeen && !anyDigit && !pointSeen) {
            signSeen = true;
            negative = c == u'-';
            continue;
        }
        if (c == u'.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            signSeen = true;
            if (!digit(c, pointSeen))
                break;
            continue;
        }
        break;
    }
    return negative;
}

} // namespace

QString basicNumberText(QStringView text)
{
    QString intPart;
    QString fracPart;
    const bool negative = scanNumber(text, [&](QChar c, bool afterPoint) {
        (afterPoint ? fracPart : intPart).append(c);
        return true;
    });

    while (intPart.size() > 1 && intPart.front() == u'0')
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    while (!fracPart.isEmpty() && fracPart.back() == u'0')
        fracPart.chop(1);

    QString result = intPart;
    if (!fracPart.isEmpty())
        result += u'.' + fracPart;
    if (negative && result != u"0")
        result.prepend(u'-');
    return result;
}

double basicVal(QStringView text)
{
    // The same reading as basicNumberText, straight to the value while the
    // digits fit a double exactly: a whole number below 2^53 divided by an
    // exact power of ten rounds just as the conversion of the text does.
    constexpr quint64 kExact = quint64(1) << 53;
    constexpr double kPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    quint64 digits = 0;
    int decimals = 0;
    bool exact = true;
    const bool negative = scanNumber(text, [&](QChar c, bool afterPoint) {
        digits = digits * 10 + quint64(c.unicode() - u'0');
        decimals += afterPoint;
        exact = digits < kExact && decimals < int(std::size(kPowers));
        return exact;
    });
    if (!exact)
        return basicNumberText(text).toDouble();
    if (digits == 0)
        return 0;
    const double value = double(digits) / kPowers[decimals];
    return negative ? -value : value;
}

bool basicIntInRange(QStringView text)
{
    const double value = std::trunc(basicVal(text));
    return value >= double(std::numeric_limits<int>::min()) && value <= double(std::numeric_limits<int>::max());
}

int basicInt(QStringView text)
{
    const double value = std::trunc(basicVal(text));
    if (!(value >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(value <= double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(value);
}

QString lastTwoDigits(int n)
{
    return QString::number(n + 100).right(2);
}
