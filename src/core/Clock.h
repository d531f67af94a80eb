#pragma once

#include <QDateTime>
#include <QString>

// "Today" and "now" for the whole station. Tests set a fixed time; everything
// else reads the system clock.
namespace Clock {

QDateTime now();
QDate today();

// Fixes the time that now() returns; an invalid value goes back to the system clock.
void setFixed(const QDateTime &when);

// The system's short date text, day/month/year: "31/03/2026".
QString shortDateText(const QDate &date);
QString shortDateText();

// "hh:mm:ss".
QString timeText(const QTime &time);
QString timeText();

// Seconds since midnight, as the BASIC Timer function gives them.
double secondsSinceMidnight();

} // namespace Clock
