#include "RecordFieldText.h"

#include "core/BasicNumber.h"
#include "core/Money.h"
#include "core/TextCodec.h"

namespace RecordFieldText {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The digits of a field of blanks, digits and at most one point, as whole
// units and the first three decimals; false for any other field or more
// than nine whole digits.
bool plainDecimal(QByteArrayView field, qint64 *whole, int *decimals)
{
    qint64 units = 0;
    int wholeDigits = 0;
    int fraction = 0;
    int fractionDigits = 0;
    bool point = false;
    for (const char c : field) {
        if (isBlank(c))
            continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        if (point) {
            if (fractionDigits < 3) {
                fraction = fraction * 10 + (c - '0');
                ++fractionDigits;
            }
        } else {
            units = units * 10 + (c - '0');
            if (units > 0 && ++wholeDigits > 9)
                return false;
        }
    }
    for (; fractionDigits < 3; ++fractionDigits)
        fraction *= 10;
    *whole = units;
    *decimals = fraction;
    return true;
}

} // namespace

QString amount(QByteArrayView field)
{
    qint64 whole = 0;
    int decimals = 0;
    if (!plainDecimal(field, &whole, &decimals))
        return Money::fromText(TextCodec::fromCp1252(field)).toString();
    // Cents from the first two decimals, the third rounding half up.
    return Money::fromCents(whole * 100 + decimals / 10 + (decimals % 10 >= 5 ? 1 : 0)).toString();
}

double value(QByteArrayView field)
{
    qint64 units = 0;
    int digits = 0;
    for (const char c : field) {
        if (isBlank(c))
            continue;
        if (c < '0' || c > '9' || ++digits > 15)
            return basicVal(TextCodec::fromCp1252(field));
        units = units * 10 + (c - '0');
    }
    return double(units);
}

QString wholeNumber(double value)
{
    // A whole value of up to fifteen digits is written exactly by its digits.
    if (value >= 0 && value < 1e15 && value == double(qint64(value)))
        return QString::number(qint64(value));
    return QString::number(value, 'f', 0);
}

} // namespace RecordFieldText
