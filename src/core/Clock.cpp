/*
 * now() returns the time fixed by setFixed while that time is valid, and the system clock
 * otherwise. The date, the texts and the seconds count all derive from now(), so fixing it fixes
 * them too.
 */
#include "Clock.h"

namespace {

QDateTime &fixedTime()
{
    static QDateTime fixed;
    return fixed;
}

} // namespace

namespace Clock {

QDateTime now()
{
    const QDateTime &fixed = fixedTime();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setFixed(const QDateTime &when)
{
    fixedTime() = when;
}

QString shortDateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString shortDateText()
{
    return shortDateText(today());
}

QString timeText(const QTime &time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QString timeText()
{
    return timeText(now().time());
}

double secondsSinceMidnight()
{
    return now().time().msecsSinceStartOfDay() / 1000.0;
}

} // namespace Clock
