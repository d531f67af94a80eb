#pragma once

#include "catalogue/ExtendedRecord.h"
#include "catalogue/NameSearch.h"
#include "core/TextCodec.h"
#include "TempHome.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// Small product files of the management program, composed byte by byte at
// the positions the station reads, for tests.
namespace ProductFilesFixture {

// A file of tests/data/catalogue; a missing one stops the test program.
inline QByteArray fixture(const QString &relative)
{
    QFile file(QStringLiteral(QM_TEST_DATA "/catalogue/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return file.readAll();
}

// Writes value (code page 1252) into bytes at a 1-based position.
inline void put(QByteArray &bytes, int position, const QString &value)
{
    const QByteArray v = TextCodec::toCp1252(value);
    bytes.replace(position - 1, v.size(), v);
}

// Places record r (from 1) of a file, growing it with blanks.
inline void placeRecord(QByteArray &file, qint64 r, const QByteArray &record)
{
    const qint64 start = (r - 1) * record.size();
    if (file.size() < start + record.size())
        file.append(start + record.size() - file.size(), ' ');
    file.replace(start, record.size(), record);
}

struct Product
{
    QString code;
    QString name;
    QString pvp = QStringLiteral("   12.50");
    QString flag = QStringLiteral(" ");
    QString typeLetter = QStringLiteral("R");
    QString contribution = QStringLiteral("  ");
    QString referencePrice = QStringLiteral("    11.00");
    float first = 0;
    float second = 0;
    QString visa75 = QStringLiteral(" ");
    QString visa = QStringLiteral(" ");
    QString visaWithoutContribution = QStringLiteral(" ");
    QString group = QStringLiteral("N02BA");
    QString lab = QStringLiteral("   77");
};

inline QByteArray baseARecord(const Product &p)
{
    QByteArray r(62, ' ');
    put(r, 1, p.code);
    put(r, 7, p.name.leftJustified(30, u' ', true));
    put(r, 45, p.flag);
    put(r, 52, p.pvp);
    put(r, 60, p.typeLetter);
    put(r, 61, p.contribution);
    return r;
}

// A basey record: slot d holding a record number, and the extended data.
inline QByteArray baseyRecord(const Product &p, int slot = -1, qint64 slotValue = 0)
{
    QByteArray r(128, ' ');
    put(r, 1, p.code);
    if (slot >= 0)
        put(r, 7 + 6 * slot, QString::number(slotValue).rightJustified(6, u' '));
    put(r, 67, p.referencePrice);
    put(r, 76, QStringLiteral("GR0001"));
    r.replace(81, 4, ExtendedRecord::singleBytes(p.first));
    r.replace(85, 4, ExtendedRecord::singleBytes(p.second));
    put(r, 110, p.visa75);
    put(r, 119, QStringLiteral("R3C0"));
    put(r, 123, p.visa);
    put(r, 124, p.visaWithoutContribution);
    return r;
}

inline QByteArray labgtRecord(const Product &p)
{
    QByteArray r(17, ' ');
    put(r, 1, p.code);
    put(r, 7, p.group);
    put(r, 12, p.lab);
    return r;
}

inline QByteArray sevenDigits(qint64 n)
{
    return QByteArray::number(n).rightJustified(7, ' ');
}

// The management program's files of a few products, the way the slots and
// the name index tie them together.
struct ProductSet
{
    QByteArray baseA, basey, innBd, nomBd, labgt;

    // Product at baseA record q; the slot record is p (first five digits).
    void add(const Product &p, qint64 q, qint64 slotRecord = -1)
    {
        placeRecord(baseA, q, baseARecord(p));
        placeRecord(labgt, q, labgtRecord(p));
        const qint64 pr = slotRecord > 0 ? slotRecord : p.code.left(5).toLongLong();
        const int d = p.code.right(1).toInt();
        // The slot record also carries the product's extended data.
        QByteArray y = basey.mid((pr - 1) * 128, 128);
        if (y.size() < 128 || y.trimmed().isEmpty())
            y = baseyRecord(p);
        put(y, 7 + 6 * d, QString::number(q).rightJustified(6, u' '));
        placeRecord(basey, pr, y);
        if (q != pr)
            placeRecord(basey, q, baseyRecord(p));
    }
    // The run of nom-bd positions of a key, in order.
    void index(int key, const QList<qint64> &records)
    {
        const qint64 first = nomBd.size() / 7 + 1;
        for (qint64 r : records)
            nomBd += sevenDigits(r);
        placeRecord(innBd, key, sevenDigits(first) + sevenDigits(first + records.size() - 1));
    }
    void writeTo(const TempHome &home, const QString &folderA, const QString &folder4, const QString &folderY) const
    {
        home.write(folderA + QStringLiteral("/baseA"), baseA);
        home.write(folderY + QStringLiteral("/basey"), basey);
        home.write(folder4 + QStringLiteral("/inn-bd"), innBd);
        home.write(folder4 + QStringLiteral("/nom-bd"), nomBd);
    }
    void writeLive(const TempHome &home) const
    {
        writeTo(home, QStringLiteral("drives/c/VELMARCO/farm-5"), QStringLiteral("drives/c/VELMARCO/farm-4"),
            QStringLiteral("drives/c/VELMARCO/farm-5"));
        home.write(QStringLiteral("drives/c/VELMARCO/farm-6/almacen"), QByteArray(18, ' '));
        home.write(QStringLiteral("drives/c/VELMARCO/farm-6/clave012"), QByteArray(32, ' '));
        home.write(QStringLiteral("drives/c/VELMARCO/BASES/LABGT"), labgt);
    }
};

inline Product product(const QString &code, const QString &name, const QString &pvp = QStringLiteral("    3.10"))
{
    Product p { code, name };
    p.pvp = pvp;
    return p;
}

// A handful of products: two ASPIRINA (one without price), names with
// runs of blanks, a two-letter name, and a slot that names another code.
inline ProductSet sampleProducts()
{
    ProductSet set;
    Product aspirina = product(QStringLiteral("712786"), QStringLiteral("ASPIRINA  500 MG"));
    aspirina.first = 2.5f;
    aspirina.flag = QStringLiteral("*");
    set.add(aspirina, 71278);
    set.add(product(QStringLiteral("712794"), QStringLiteral("ASPIRINA C 400 MG"), QStringLiteral("    0.00")), 71279);
    set.add(product(QStringLiteral("154321"), QStringLiteral("ASPARTAMO EDULCORANTE")), 15432);
    set.add(product(QStringLiteral("154338"), QStringLiteral("AS")), 15433);
    set.add(product(QStringLiteral("000123"), QStringLiteral("  GASAS   ESTERILES")), 12);
    // A slot that names a record of another code.
    set.add(product(QStringLiteral("655550"), QStringLiteral("OTRO")), 65555);
    put(set.basey, (65555 - 1) * 128 + 7 + 6 * 1, QStringLiteral(" 65555")); // 655551 -> 655550's record
    set.index(NameSearch::nameKey(QStringLiteral("ASP")), { 71278, 15432, 0, 71279 });
    set.index(NameSearch::nameKey(QStringLiteral("AS")), { 15433 });
    return set;
}

} // namespace ProductFilesFixture
