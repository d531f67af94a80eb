/*
 * Turns the distributor's price file and the pharmacy's fixed-length extract into catalogue
 * records. collect cuts the price file into lines, rewrites each as a 61-byte distributor entry
 * through the layout columns of the types, turns each 44-byte extract record into a pharmacy
 * entry, and files both in ten lists by the code's first byte. write then sorts each list, so the
 * 'A' of a pharmacy entry puts it ahead of the 'B' entries of its code, and merges its 37 bytes
 * into those records, numbering records from 1 in write order. Lists 0 to 5 feed the parapharmacy
 * list and 6 to 9 the medicines list. build also keeps the file's bytes, while buildLists empties
 * the sources before writing.
 */
#include "CatalogueBuilder.h"

#include "ByteView.h"
#include "CatalogueList.h"
#include "CatalogueRecord.h"
#include "core/BasicNumber.h"
#include "core/TextCodec.h"
#include "TextOrder.h"

#include <array>
#include <cstring>

namespace {

// A code whose first byte is not a digit is filed with the codes starting with 0, in list 0.
int listOfCode(char first)
{
    return first >= '0' && first <= '9' ? first - '0' : 0;
}

// Calls f with each line of the bytes (CR LF, LF or CR end a line).
template <typename F> void forEachLine(const QByteArray &bytes, F f)
{
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    // An empty line between two line ends is passed on as an empty view. A final line without an
    // end is passed only when it has bytes, so a trailing line end adds no empty line.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        f(QByteArrayView(data + start, i - start));
        // CR followed by LF is one end: "a\r\nb" gives "a" then "b", while "a\n\rb" gives "a", an
        // empty line and "b".
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        f(QByteArrayView(data + start, n - start));
}

} // namespace

CatalogueBuilder::CatalogueBuilder(const CatalogueTypes &types)
    : m_types(types)
{
    const QString format = types.priceFormat();
    // Any other format text, an empty one included, leaves prices as they are.
    m_format = format == u"coma" ? PriceFormat::Comma : format == u"pensada" ? PriceFormat::Implied : PriceFormat::AsIs;
    for (int j = 0; j < 4; ++j) {
        const QByteArray value = TextCodec::toCp1252(types.value(4, j));
        m_vatCodes[j] = value.isEmpty() ? -1 : uchar(value.at(0));
    }
}

QByteArrayView CatalogueBuilder::column(QByteArrayView line, int field) const
{
    const CatalogueTypes::Column c = m_types.FieldLayout(field);
    // Layout starts are 1-based. A field starting past the line's end reads as empty, and one
    // running past it is cut: start 40 with length 8 on a 44-byte line gives the 5 bytes from
    // index 39.
    if (c.start < 1 || c.length <= 0 || c.start > line.size())
        return {};
    return line.sliced(c.start - 1, qMin<qsizetype>(c.length, line.size() - (c.start - 1)));
}

QByteArray CatalogueBuilder::priceText(QByteArrayView price, const QString &format)
{
    // For example, "01234,56" gives "01234.56". The byte at index 5, the comma, is dropped.
    if (format == u"coma")
        return ByteView::left(price, 5).toByteArray() + '.' + ByteView::right(price, 2).toByteArray();
    if (format == u"pensada")
        return ByteView::mid(price, 1, 5).toByteArray() + '.' + ByteView::right(price, 2).toByteArray();
    return price.toByteArray();
}

QByteArray CatalogueBuilder::distributorEntry(QByteArrayView line) const
{
    QByteArray entry;
    entry.reserve(kDistributorEntryLength);
    appendDistributorEntry(entry, line);
    return entry;
}

void CatalogueBuilder::appendDistributorEntry(QByteArray &entry, QByteArrayView line) const
{
    // Every piece has its fixed width: the entry is written in place.
    const qsizetype start = entry.size();
    // Every byte appended after start is overwritten below, and the assert at the end checks that
    // the widths add up to 61.
    entry.resize(start + kDistributorEntryLength);
    char *out = entry.data() + start;
    out = putLeftAligned(out, column(line, 0), 6);
    *out++ = 'B';
    out = putLeftAligned(out, column(line, 1), 30);
    out = putPrice(out, column(line, 2));
    out = putPrice(out, column(line, 3));

    const QByteArrayView vatField = column(line, 4);
    // The field's first byte becomes the digit of the VAT line (1 to 3) that starts with it. With
    // no such line the byte is kept as it is, and an empty field gives a blank.
    char vat = vatField.isEmpty() ? ' ' : vatField.at(0);
    for (int j = 1; j <= 3; ++j) {
        if (m_vatCodes[j] >= 0 && char(m_vatCodes[j]) == vat) {
            vat = char('0' + j);
            break;
        }
    }
    *out++ = vat;

    const QByteArrayView typeField = column(line, 5);
    // When the layout has a seventh field, the type is the first byte of field 5 followed by the
    // first byte of field 6. Otherwise field 5 fills both bytes, blank-padded.
    if (m_types.FieldLayout(6).start > 0) {
        *out++ = typeField.isEmpty() ? ' ' : typeField.at(0);
        const QByteArrayView second = column(line, 6);
        *out++ = second.isEmpty() ? ' ' : second.at(0);
    } else {
        out = putLeftAligned(out, typeField, 2);
    }

    QByteArrayView bought;
    QByteArrayView free;
    // Without a layout for units bought, both units fields are blanks and the bonus flag stays
    // blank.
    if (m_types.FieldLayout(7).start > 0) {
        bought = column(line, 7);
        free = column(line, 8);
    }
    const char *boughtAt = out;
    out = putLeftAligned(out, bought, 2);
    *out++ = unitsBought(QByteArrayView(boughtAt, 2)) > 0 ? '+' : ' ';
    out = putLeftAligned(out, free, 2);
    Q_ASSERT(out == entry.constData() + start + kDistributorEntryLength);
}

double CatalogueBuilder::unitsBought(QByteArrayView field)
{
    // Two digits or blanks, nearly always: their value needs no decoding.
    int value = 0;
    for (const char c : field) {
        // For example, " 3" reads 3 and "12" reads 12. Any other byte hands the whole field to
        // basicVal.
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
        else if (c != ' ')
            return basicVal(QString::fromLatin1(field));
    }
    return value;
}

char *CatalogueBuilder::putLeftAligned(char *out, QByteArrayView value, int width)
{
    const QByteArrayView cut = ByteView::left(value, width);
    if (!cut.isEmpty())
        std::memcpy(out, cut.data(), size_t(cut.size()));
    // A value of width bytes or more leaves no padding.
    std::memset(out + cut.size(), ' ', size_t(width - cut.size()));
    return out + width;
}

char *CatalogueBuilder::putPrice(char *out, QByteArrayView value) const
{
    // Right-aligned in 8; a longer value keeps its leftmost characters.
    char price[8];
    const QByteArrayView cut = ByteView::left(value, 8);
    std::memset(price, ' ', 8);
    // An empty field of a short line has no bytes to copy (and may have no
    // address at all).
    if (!cut.isEmpty())
        std::memcpy(price + 8 - cut.size(), cut.data(), size_t(cut.size()));
    // With "0012,50" the buffer is " 0012,50", and Comma writes " 0012.50". Implied turns
    // "00001250" into "00012.50", skipping the buffer's first byte.
    switch (m_format) {
    case PriceFormat::Comma:
        std::memcpy(out, price, 5);
        out[5] = '.';
        std::memcpy(out + 6, price + 6, 2);
        break;
    case PriceFormat::Implied:
        std::memcpy(out, price + 1, 5);
        out[5] = '.';
        std::memcpy(out + 6, price + 6, 2);
        break;
    case PriceFormat::AsIs:
        std::memcpy(out, price, 8);
        break;
    }
    return out + 8;
}

qint64 CatalogueBuilder::lineLength() const
{
    // In 64 bits: a layout column may read as the largest int.
    qint64 length = 0;
    for (int field = 0; field < CatalogueTypes::kFields; ++field) {
        const CatalogueTypes::Column c = m_types.FieldLayout(field);
        if (c.start >= 1 && c.length > 0)
            length = qMax(length, qint64(c.start) - 1 + c.length);
    }
    return length;
}

QString CatalogueBuilder::shortLinesText(const QList<qint64> &shortLines, int maxLines) const
{
    QStringList lines;
    for (qsizetype i = 0; i < shortLines.size() && i < maxLines; ++i) {
        lines.append(QStringLiteral("%1: la línea %2 es más corta que los campos de catalogo-tipos.txt (%3 "
                                    "caracteres); lo que le falta queda en blanco")
                         .arg(m_types.fileName().trimmed())
                         .arg(shortLines.at(i))
                         .arg(lineLength()));
    }
    // With 25 short lines and the default 20, the text ends with "y 5 líneas cortas más".
    if (shortLines.size() > maxLines)
        lines.append(QStringLiteral("y %1 líneas cortas más").arg(shortLines.size() - maxLines));
    return lines.join(u'\n');
}

void CatalogueBuilder::collect(
    const QByteArray &priceFile, const QByteArray &ownProducts, Lists &lists, QList<qint64> *shortLines) const
{
    QByteArray entry;
    entry.reserve(kDistributorEntryLength + 16);
    // Worked out once for all lines, since lineLength walks every field of the layout.
    const qsizetype needed = lineLength();
    qint64 lineNumber = 0;
    forEachLine(priceFile, [&](QByteArrayView line) {
        ++lineNumber;
        // A short line is still converted: column cuts or empties the fields it lacks, and the put
        // helpers pad them with blanks.
        if (shortLines && line.size() < needed)
            shortLines->append(lineNumber);
        entry.resize(0);
        appendDistributorEntry(entry, line);
        // The list is chosen by the entry's first byte, the code's first character.
        lists[size_t(listOfCode(entry.at(0)))].add(entry);
    });

    const QByteArrayView own(ownProducts);
    // A trailing piece shorter than 44 bytes is not read.
    const qsizetype ownCount = own.size() / kOwnRecordLength;
    for (qsizetype r = 0; r < ownCount; ++r) {
        const QByteArrayView record = own.sliced(r * kOwnRecordLength, kOwnRecordLength);
        entry.resize(0);
        entry += record.first(6);
        // 'A' sorts before the distributor's 'B', which puts this entry first among those of its
        // code.
        entry += 'A';
        entry += record.sliced(6, 37);
        lists[size_t(listOfCode(entry.at(0)))].add(entry);
    }
}

CatalogueBuilder::Result CatalogueBuilder::build(const QByteArray &priceFile, const QByteArray &ownProducts,
    CatalogueList *parapharmacy, CatalogueList *medicines) const
{
    Lists lists;
    QList<qint64> shortLines;
    collect(priceFile, ownProducts, lists, &shortLines);
    Result result = write(lists, parapharmacy, medicines, true);
    result.shortLines = std::move(shortLines);
    return result;
}

qint64 CatalogueBuilder::buildLists(QByteArray &&priceFile, QByteArray &&ownProducts, CatalogueList &parapharmacy,
    CatalogueList &medicines, QList<qint64> *shortLines) const
{
    Lists lists;
    collect(priceFile, ownProducts, lists, shortLines);
    // The caller's source arrays are emptied here, so their memory can go before the records are
    // written.
    priceFile = QByteArray();
    ownProducts = QByteArray();
    return write(lists, &parapharmacy, &medicines, false).records;
}

CatalogueBuilder::Result CatalogueBuilder::write(
    Lists &lists, CatalogueList *parapharmacy, CatalogueList *medicines, bool keepBytes) const
{
    if (parapharmacy)
        parapharmacy->clear();
    if (medicines)
        medicines->clear();

    Result result;
    qsizetype total = 0;
    qsizetype medicineEntries = 0;
    // Lists 6 to 9, codes starting with 6 to 9, are the medicines. Lists 0 to 5 are the
    // parapharmacy.
    for (size_t k = 0; k < lists.size(); ++k) {
        total += lists[k].count();
        if (k >= 6)
            medicineEntries += lists[k].count();
    }
    // Room for every entry at once (the pharmacy entries, which are not
    // written, make it a little more than needed): no regrowing on the way.
    if (parapharmacy)
        parapharmacy->reserve(total - medicineEntries);
    if (medicines)
        medicines->reserve(medicineEntries);
    if (keepBytes)
        result.bytes.reserve(total * CatalogueRecord::kFileRecordLength);

    const QByteArray noPharmacyData(37, ' ');
    // The last pharmacy entry, copied: its list is let go once written.
    char lastOwnBytes[kOwnRecordLength];
    QByteArrayView lastOwn;
    for (int k = 0; k < 10; ++k) {
        TextOrder::SortedTexts &list = lists[size_t(k)];
        // Sorting by text puts the 'A' entry of a code before its 'B' entries, since the six code
        // bytes compare first.
        list.sort();
        CatalogueList *target = k >= 6 ? medicines : parapharmacy;
        for (qsizetype i = 0; i < list.count(); ++i) {
            const QByteArrayView entry = list.at(i);
            // Pharmacy entries make no record of their own. One stays in effect for every
            // following distributor entry of its code, so a code only the pharmacy has never gets
            // a record.
            if (entry.at(6) == 'A') {
                const qsizetype size = qMin<qsizetype>(entry.size(), kOwnRecordLength);
                std::memcpy(lastOwnBytes, entry.data(), size_t(size));
                lastOwn = QByteArrayView(lastOwnBytes, size);
                continue;
            }
            // The record is put together in place and appended whole.
            char record[CatalogueRecord::kFileRecordLength];
            std::memcpy(record, entry.data(), 6);
            // The pharmacy data fills bytes 6 to 42. Entries of any other code get 37 blanks, and
            // so does an entry whose pharmacy entry is shorter than 44 bytes.
            if (lastOwn.size() >= 44 && lastOwn.first(6) == entry.first(6))
                std::memcpy(record + 6, lastOwn.data() + 7, 37);
            else
                std::memcpy(record + 6, noPharmacyData.constData(), 37);
            // The distributor's 54 bytes after its "B" start at byte 43. They are cut to the data
            // length and padded with blanks up to it, and the file line then ends in "#\r\n".
            const QByteArrayView rest = ByteView::left(entry.sliced(7), CatalogueRecord::kDataLength - 43);
            std::memcpy(record + 43, rest.data(), size_t(rest.size()));
            std::memset(record + 43 + rest.size(), ' ', size_t(CatalogueRecord::kDataLength - 43 - rest.size()));
            std::memcpy(record + CatalogueRecord::kDataLength, "#\r\n", 3);
            if (keepBytes)
                result.bytes.append(record, CatalogueRecord::kFileRecordLength);
            // Records are numbered from 1 in write order: list 0 first, and within each list in
            // sorted order.
            ++result.records;
            if (target)
                target->append(QByteArrayView(record, CatalogueList::kLineLength), result.records);
        }
        list.clear();
    }
    return result;
}
