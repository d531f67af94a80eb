#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FixedRecordFile;

// The search of products by the first letters of their name, through the
// management program's three-letter name index: inn-bd holds, for each key,
// the first and last position of its run in nom-bd, and each nom-bd record
// names a baseA record.
namespace NameSearch {

constexpr int kIndexRecordLength = 14;
constexpr int kPositionRecordLength = 7;

// The key of a text's first three characters, upper-cased: A = 1 ... Z = 26,
// anything else (or nothing) 0; key = a x 729 + b x 27 + c.
int nameKey(const QString &text);

// A search entry: the name left-aligned in 30, the flag character, the price
// right-aligned in 8, three blanks and the code.
QString entry(const QString &name, const QString &flag, const QString &price, const QString &code);
// The same entry cut straight from a record's bytes, given the 0-based
// offsets of its 30-byte name, 1-byte flag (-1: a blank), 8-byte price and
// 6-byte code.
QString entry(QByteArrayView record, int nameAt, int flagAt, int priceAt, int codeAt);

// The entries of the products whose name starts with the text (upper-cased),
// visiting the positions of its key from the last to the first.
QStringList searchIndex(const QString &text, FixedRecordFile &innBd, FixedRecordFile &nomBd, FixedRecordFile &baseA);

// One row of the search window's grid.
struct GridRow
{
    QString code; // "C.N."
    QString name; // "Nombre"
    QString flag; // " "
    QString price; // "PVP": two decimals, empty when 0
    bool bold = false;
};
GridRow gridRow(const QString &entry);

} // namespace NameSearch
