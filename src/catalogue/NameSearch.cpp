#include "NameSearch.h"

#include "core/BasicNumber.h"
#include "core/FixedRecordFile.h"
#include "core/Money.h"
#include "core/TextCodec.h"
#include "ProductRecord.h"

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

QStringList searchIndex(const QString &text, FixedRecordFile &innBd, FixedRecordFile &nomBd, FixedRecordFile &baseA)
{
    const QString wanted = text.toUpper();
    QStringList found;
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
    for (qint64 position = qint64(last); position >= lowest; --position) {
        const double recordNumber = basicVal(TextCodec::fromCp1252(nomBd.read(position)));
        if (recordNumber < 1)
            continue;
        const ProductRecord product(baseA.read(qint64(recordNumber)));
        const QString name = product.name();
        if (name.size() < wanted.size() || !name.startsWith(wanted))
            continue;
        found.append(entry(name, product.flag(), product.pvp(), product.code()));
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
