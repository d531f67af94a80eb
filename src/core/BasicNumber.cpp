#include "BasicNumber.h"

#include <cmath>
#include <limits>

#include <QString>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

QString basicNumberText(QStringView text)
{
    QString intPart;
    QString fracPart;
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
            (pointSeen ? fracPart : intPart).append(c);
            signSeen = true;
            continue;
        }
        break;
    }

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
    return basicNumberText(text).toDouble();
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
