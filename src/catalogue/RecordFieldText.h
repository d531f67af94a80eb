#pragma once

#include <QByteArrayView>
#include <QString>

// Readings of a catalogue record's fields straight from their bytes, for the
// browser's grid, which fills thousands of rows per filter. Each gives what
// the general reading of the decoded field gives; fields of plain blanks and
// digits are read here without building a text, anything else goes the
// general way.
namespace RecordFieldText {

// Money::fromText(field).toString(): the amount with two decimals.
QString amount(QByteArrayView field);

// basicVal(field).
double value(QByteArrayView field);

// QString::number(value, 'f', 0).
QString wholeNumber(double value);

} // namespace RecordFieldText
