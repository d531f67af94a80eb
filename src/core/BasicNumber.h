#pragma once

#include <QString>
#include <QStringView>

// The numeric value of a text the classic BASIC way: blanks are skipped, an
// optional sign, digits and one decimal point, stopping at the first other
// character; a text that starts with a letter is worth 0. Every value the
// station reads from a cell, a dialog or a file goes through here.
double basicVal(QStringView text);

// The value cut to a whole number as BASIC's Int of a positive value and
// C++'s int() cut it, for counts, positions and codes. A value beyond the
// range of int reads as the nearest end of the range, never as a wrapped
// number; basicIntInRange tells such a text apart.
int basicInt(QStringView text);
bool basicIntInRange(QStringView text);

// The same reading, giving the digits it accepted as a normalised decimal text
// ("-12.5", "0", ".5" gives "0.5"), for callers that need the value exactly.
QString basicNumberText(QStringView text);

// The last two digits of a count or a date part, with a leading zero: 7 gives
// "07", 112 gives "12". The fixed two-character fields of the station's
// lists, files and dates are written through here.
QString lastTwoDigits(int n);
