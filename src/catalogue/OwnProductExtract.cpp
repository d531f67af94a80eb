/*
 * Builds the own-product extract from three files read at the same record number: LABGT gives code
 * and groups, baseA the product, and basey the extended data. composeRecord turns each triple into
 * one text line or rejects it. generate then sorts the parapharmacy lines and the medicine lines
 * apart and joins them, parapharmacy first.
 */
#include "OwnProductExtract.h"

#include "core/BasicNumber.h"
#include "core/TextCodec.h"
#include "ExtendedRecord.h"
#include "ProductRecord.h"
#include "TextOrder.h"

#include <cmath>

namespace {

// Record r (from 1) of a file's bytes; a record past the end, or the missing
// part of a short one, reads as blanks.
QByteArray recordAt(const QByteArray &bytes, qint64 r, int length)
{
    // Records count from 1: record 3 of 128-byte records starts at byte 256. Bytes past the end
    // come back empty and are padded with blanks.
    const qint64 start = (r - 1) * length;
    QByteArray record = bytes.mid(start, length);
    if (record.size() < length)
        record.append(length - record.size(), ' ');
    return record;
}

double valueOf(QByteArrayView bytes)
{
    return basicVal(TextCodec::fromCp1252(bytes));
}

} // namespace

namespace OwnProductExtract {

QByteArray formatNumber(float value)
{
    double v = double(value);
    if (!std::isfinite(v))
        v = 0;
    const bool negative = v < 0;
    const double magnitude = std::fabs(v) * 100;
    QString digits;
    // Below 9e15, the cents stay exact integers in a double.
    if (magnitude < 9e15) {
        // Half a cent rounds away from zero, as the regional number format does.
        const qint64 cents = qint64(std::round(magnitude));
        digits = QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
    } else {
        digits = QString::number(std::fabs(v), 'f', 2);
    }
    // Negatives go in parentheses unless they round to zero: -3.5 gives 350 cents, then "(3.50)",
    // padded to " (3.50)".
    if (negative && digits != u"0.00")
        digits = u'(' + digits + u')';
    const QByteArray text = digits.toLatin1();
    // The field is 7 bytes: a longer text keeps its first seven characters, and a shorter one is
    // right-aligned with blanks.
    if (text.size() >= 7)
        return text.left(7);
    return QByteArray(7 - text.size(), ' ') + text;
}

QByteArray composeRecord(QByteArrayView labgt, QByteArrayView productBytes, QByteArrayView extendedBytes)
{
    const QByteArrayView code = labgt.first(6);
    // Dropped when the LABGT code is zero, baseA holds another code, the product's bytes 7 to 9
    // are blank, or its price at 52 is zero.
    if (valueOf(code) == 0)
        return {};
    const ProductRecord product(productBytes);
    if (product.codeBytes() != code)
        return {};
    if (product.field(7, 3) == "   ")
        return {};
    if (valueOf(product.field(52, 8)) == 0)
        return {};
    const ExtendedRecord extended(extendedBytes);

    QByteArray record;
    record.reserve(kRecordLength);
    record += product.field(1, 6);
    record += product.field(60, 1);
    record += product.field(61, 2);
    // Only the last 7 of the reference price's 9 characters are kept; with its newline, the line
    // totals 44 bytes.
    record += extended.field(67, 9).last(7);
    record += formatNumber(extended.firstNumber());
    record += formatNumber(extended.secondNumber());
    record += extended.field(110, 1);
    record += extended.field(123, 1);
    record += extended.field(124, 1);
    record += labgt.sliced(6, 5);
    record += labgt.sliced(11, 5);
    record += '\n';
    return record;
}

Result generate(const QByteArray &labgt, const QByteArray &baseA, const QByteArray &basey)
{
    // Past the end of LABGT every record is blank and skipped, so the
    // records beyond it need not be visited.
    const qint64 labgtRecords = (labgt.size() + kLabgtLength - 1) / kLabgtLength;
    const qint64 last = qMin<qint64>(kLastRecord, labgtRecords);

    TextOrder::SortedTexts parapharmacy;
    TextOrder::SortedTexts medicines;
    for (qint64 r = 1; r <= last; ++r) {
        const QByteArray group = recordAt(labgt, r, kLabgtLength);
        const QByteArray record = composeRecord(
            group, recordAt(baseA, r, ProductRecord::kLength), recordAt(basey, r, ExtendedRecord::kLength));
        if (record.isEmpty())
            continue;
        // Lines whose code starts with a digit below 6 go to parapharmacy.
        if (valueOf(record.first(1)) < 6)
            parapharmacy.add(record);
        else
            medicines.add(record);
    }
    parapharmacy.sort();
    medicines.sort();

    Result result;
    result.count = int(parapharmacy.count() + medicines.count());
    result.bytes.reserve(qsizetype(result.count) * kRecordLength);
    for (const TextOrder::SortedTexts *list : { &parapharmacy, &medicines }) {
        for (qsizetype i = 0; i < list->count(); ++i)
            result.bytes += list->at(i);
    }
    return result;
}

} // namespace OwnProductExtract
