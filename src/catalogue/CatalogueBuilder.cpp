#include "CatalogueBuilder.h"

#include "ByteView.h"
#include "CatalogueList.h"
#include "CatalogueLoader.h"
#include "CatalogueRecord.h"
#include "TextOrder.h"
#include "core/BasicNumber.h"
#include "core/TextCodec.h"

#include <array>

namespace {

QByteArray leftAligned(QByteArrayView value, int width)
{
    QByteArray out = ByteView::left(value, width).toByteArray();
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

// A longer value keeps its leftmost characters, as a right-aligned fixed
// field does.
QByteArray rightAligned(QByteArrayView value, int width)
{
    if (value.size() >= width)
        return ByteView::left(value, width).toByteArray();
    return QByteArray(width - value.size(), ' ') + value.toByteArray();
}

int listOfCode(char first)
{
    return first >= '0' && first <= '9' ? first - '0' : 0;
}

// Calls f with each line of the bytes (CR LF, LF or CR end a line).
template<typename F>
void forEachLine(const QByteArray &bytes, F f)
{
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        f(QByteArrayView(data + start, i - start));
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
}

QByteArrayView CatalogueBuilder::column(QByteArrayView line, int field) const
{
    const CatalogueTypes::Column c = m_types.FieldLayout(field);
    if (c.start < 1 || c.length <= 0 || c.start > line.size())
        return {};
    return line.sliced(c.start - 1, qMin<qsizetype>(c.length, line.size() - (c.start - 1)));
}

QByteArray CatalogueBuilder::priceText(QByteArrayView price, const QString &format)
{
    if (format == u"coma")
        return ByteView::left(price, 5).toByteArray() + '.' + ByteView::right(price, 2).toByteArray();
    if (format == u"pensada")
        return ByteView::mid(price, 1, 5).toByteArray() + '.' + ByteView::right(price, 2).toByteArray();
    return price.toByteArray();
}

QByteArray CatalogueBuilder::distributorEntry(QByteArrayView line) const
{
    const QByteArray code = leftAligned(column(line, 0), 6);
    const QByteArray name = leftAligned(column(line, 1), 30);
    const QByteArray cost = priceText(rightAligned(column(line, 2), 8), m_types.priceFormat());
    const QByteArray pvp = priceText(rightAligned(column(line, 3), 8), m_types.priceFormat());
    QByteArray vat = leftAligned(column(line, 4), 1);
    QByteArray type = leftAligned(column(line, 5), 2);
    QByteArray bought(2, ' ');
    QByteArray free(2, ' ');
    if (m_types.FieldLayout(7).start > 0) {
        bought = leftAligned(column(line, 7), 2);
        free = leftAligned(column(line, 8), 2);
    }
    if (m_types.FieldLayout(6).start > 0)
        type = type.left(1) + leftAligned(column(line, 6), 1);

    for (int j = 1; j <= 3; ++j) {
        const QByteArray value = TextCodec::toCp1252(m_types.value(4, j));
        if (!value.isEmpty() && value.at(0) == vat.at(0)) {
            vat = QByteArray(1, char('0' + j));
            break;
        }
    }
    const char flag = basicVal(TextCodec::fromCp1252(bought)) > 0 ? '+' : ' ';

    QByteArray entry;
    entry.reserve(kDistributorEntryLength);
    entry += code;
    entry += 'B';
    entry += name;
    entry += cost;
    entry += pvp;
    entry += vat;
    entry += type;
    entry += bought;
    entry += flag;
    entry += free;
    return entry;
}

CatalogueBuilder::Result CatalogueBuilder::build(const QByteArray &priceFile, const QByteArray &ownProducts,
                                                 CatalogueList *parapharmacy, CatalogueList *medicines) const
{
    std::array<TextOrder::SortedTexts, 10> lists;

    forEachLine(priceFile, [&](QByteArrayView line) {
        const QByteArray entry = distributorEntry(line);
        lists[size_t(listOfCode(entry.at(0)))].add(entry);
    });

    const QByteArrayView own(ownProducts);
    const qsizetype ownCount = own.size() / kOwnRecordLength;
    for (qsizetype r = 0; r < ownCount; ++r) {
        const QByteArrayView record = own.sliced(r * kOwnRecordLength, kOwnRecordLength);
        QByteArray entry = record.first(6).toByteArray();
        entry += 'A';
        entry += record.sliced(6, 37);
        lists[size_t(listOfCode(entry.at(0)))].add(entry);
    }

    if (parapharmacy)
        parapharmacy->clear();
    if (medicines)
        medicines->clear();

    Result result;
    qsizetype total = 0;
    for (const auto &list : lists)
        total += list.count();
    result.bytes.reserve(total * CatalogueRecord::kFileRecordLength);

    const QByteArray noPharmacyData(37, ' ');
    QByteArray lastOwn;
    QByteArray record;
    for (int k = 0; k < 10; ++k) {
        TextOrder::SortedTexts &list = lists[size_t(k)];
        list.sort();
        for (qsizetype i = 0; i < list.count(); ++i) {
            const QByteArrayView entry = list.at(i);
            if (entry.at(6) == 'A') {
                lastOwn = entry.toByteArray();
                continue;
            }
            record = entry.first(6).toByteArray();
            if (lastOwn.size() >= 44 && QByteArrayView(lastOwn).first(6) == entry.first(6))
                record += QByteArrayView(lastOwn).sliced(7, 37);
            else
                record += noPharmacyData;
            record += entry.sliced(7);
            record = leftAligned(record, CatalogueRecord::kDataLength);
            record += '#';
            ++result.records;
            CatalogueList *target = k >= 6 ? medicines : parapharmacy;
            if (target)
                target->append(record, result.records);
            result.bytes += record;
            result.bytes += "\r\n";
        }
        list.clear();
    }
    return result;
}
