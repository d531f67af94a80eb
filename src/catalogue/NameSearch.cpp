#include "NameSearch.h"

#include "core/BasicNumber.h"
#include "core/FixedRecordFile.h"
#include "core/Money.h"
#include "core/TextCodec.h"
#include "ProductRecord.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace NameSearch {

int nameKey(const QString &text)
{
    const QString upper = text.toUpper();
    int key = 0;
    for (int i = 0; i < 3; ++i) {
        const QChar c = i < upper.size() ? upper.at(i) : QChar();
        const int letter = c >= u'A' && c <= u'Z' ? c.unicode() - u'A' + 1 : 0;
        key = key * 27 + letter;
    }
    return key;
}

QString entry(const QString &name, const QString &flag, const QString &price, const QString &code)
{
    QString priceField = price.left(8);
    priceField = priceField.rightJustified(8, u' ');
    return name.leftJustified(30, u' ', true) + flag.leftJustified(1, u' ', true) + priceField + QStringLiteral("   ")
        + code;
}

QString entry(QByteArrayView record, int nameAt, int flagAt, int priceAt, int codeAt)
{
    constexpr int kName = 30;
    constexpr int kPrice = 8;
    constexpr int kCode = 6;
    char bytes[kName + 1 + kPrice + 3 + kCode];
    char *out = bytes;
    const auto copy = [&](int at, int width) {
        std::memcpy(out, record.data() + at, size_t(width));
        out += width;
    };
    copy(nameAt, kName);
    *out++ = flagAt < 0 ? ' ' : record.at(flagAt);
    copy(priceAt, kPrice);
    std::memset(out, ' ', 3);
    out += 3;
    copy(codeAt, kCode);
    return TextCodec::fromCp1252(QByteArrayView(bytes, sizeof bytes));
}

namespace {

// The value of a nom-bd record, read the way basicVal reads it; the usual
// record of blanks and digits is read straight from its bytes.
double recordNumberOf(QByteArrayView bytes)
{
    qint64 value = 0;
    for (const char c : bytes) {
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
        else if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return basicVal(TextCodec::fromCp1252(bytes));
    }
    return double(value);
}

} // namespace

QStringList searchIndex(const QString &text, FixedRecordFile &innBd, FixedRecordFile &nomBd, FixedRecordFile &baseA)
{
    const QString wanted = text.toUpper();
    QStringList found;
    // Names are single bytes of code page 1252, one per character: a text
    // that has no such bytes starts no name, and one that has them starts a
    // name exactly when its bytes start the name's bytes.
    const QByteArray wantedBytes = TextCodec::toCp1252(wanted);
    constexpr int kNameAt = 6;
    constexpr int kNameLength = 30;
    if (TextCodec::fromCp1252(wantedBytes) != wanted || wantedBytes.size() > kNameLength)
        return found;
    const QByteArray index = innBd.read(nameKey(wanted));
    const QString indexText = TextCodec::fromCp1252(index);
    const double first = basicVal(QStringView(indexText).left(7));
    double last = basicVal(QStringView(indexText).mid(7, 7));
    if (first == 0 || last == 0)
        return found;
    // Positions past the end of nom-bd read blank and are skipped anyway;
    // stopping at the end keeps a damaged index from spinning for minutes.
    last = qMin<double>(last, double(nomBd.recordCount()));
    const qint64 lowest = qMax<qint64>(1, qint64(first));
    // The run of positions is read in blocks. The products it names lie
    // anywhere in baseA: they are gathered first and read in file order,
    // neighbours together, then their entries are listed in the run's order.
    FixedRecordReader positions(nomBd, 512);
    std::vector<qint64> records;
    records.reserve(size_t(qBound(qint64(0), qint64(last) - lowest + 1, qint64(1) << 20)));
    for (qint64 position = qint64(last); position >= lowest; --position) {
        const double recordNumber = recordNumberOf(positions.read(position));
        if (recordNumber < 1)
            continue;
        // A number beyond any file reads as blanks, as a record past the end.
        records.push_back(recordNumber < 9.0e18 ? qint64(recordNumber) : std::numeric_limits<qint64>::max());
    }
    QList<QString> entries(qsizetype(records.size()));
    qsizetype hits = 0;
    char padded[ProductRecord::kLength];
    baseA.readMany(
        records,
        [&](size_t visit, QByteArrayView product) {
            if (product.size() < ProductRecord::kLength) {
                // A file opened with shorter records: the rest reads as blanks.
                std::memcpy(padded, product.data(), size_t(product.size()));
                std::memset(padded + product.size(), ' ', size_t(ProductRecord::kLength - product.size()));
                product = QByteArrayView(padded, ProductRecord::kLength);
            }
            if (!product.sliced(kNameAt, kNameLength).startsWith(wantedBytes))
                return;
            entries[qsizetype(visit)] = entry(product, kNameAt, 44, 51, 0);
            ++hits;
        },
        baseA.passBuffer());
    found.reserve(hits);
    for (QString &e : entries) {
        if (!e.isNull())
            found.append(std::move(e));
    }
    return found;
}

GridRow gridRow(const QString &entry)
{
    GridRow row;
    row.code = entry.right(6);
    row.name = entry.left(30);
    row.flag = entry.mid(30, 1);
    const Money price = Money::fromText(QStringView(entry).mid(31, 8));
    row.price = price.isZero() ? QString() : price.toString();
    row.bold = !row.flag.isEmpty() && row.flag != u" ";
    return row;
}

} // namespace NameSearch
