#pragma once

#include "core/Money.h"

#include <QString>

// How the sale writes the values it does not show with two decimals.
namespace SaleNumbers {

// A number as plain decimal text, the way the station writes a value it does
// not format with two decimals: "11", "16.8", "-2.5" (at most 7 significant
// digits, as a single-precision value carries).
QString plainText(double value);
// The cents nearest a single-precision price.
Money moneyOf(double value);
// A contribution the way the messages show it: "4", "9.16", "2.5".
QString plainText(Money amount);
// An amount as a person typed it, with the decimal point the station reads
// and writes: Spanish keyboards give "1,24", and "1.234,50" groups thousands.
QString typedAmount(const QString &text);

} // namespace SaleNumbers
