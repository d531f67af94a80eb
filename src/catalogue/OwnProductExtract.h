#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// BAmini.txt, the pharmacy's own product extract: one 44-byte record per
// product of the management program that has a group and laboratory entry in
// LABGT, a name and a non-zero PVP. Record r of LABGT, baseA and basey
// describe the same product. The records come out in text order,
// parapharmacy codes (first digit 0-5) before medicines.
namespace OwnProductExtract {

constexpr int kLabgtLength = 17;
constexpr int kRecordLength = 44;
constexpr int kLastRecord = 99999;

// A single-precision number as the extract holds it: two decimals with a
// point, no group separator, negatives in parentheses, right-aligned in 7
// characters and cut to the leftmost 7 when longer.
QByteArray formatNumber(float value);

// The 44-byte record of one product, or empty when the product is skipped.
QByteArray composeRecord(QByteArrayView labgt, QByteArrayView productRecord, QByteArrayView extendedRecord);

struct Result
{
    QByteArray bytes;
    int count = 0;
};

// The whole extract from the bytes of the three files.
Result generate(const QByteArray &labgt, const QByteArray &baseA, const QByteArray &basey);

} // namespace OwnProductExtract
