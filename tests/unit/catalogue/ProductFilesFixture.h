#pragma once

#include "catalogue/ExtendedRecord.h"
#include "core/TextCodec.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Small product files of the management program, composed byte by byte at
// the positions the station reads, for tests.
namespace ProductFilesFixture {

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

} // namespace ProductFilesFixture
