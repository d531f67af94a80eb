#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A record of the management program's product file baseA (62 bytes): code,
// name, a flag, the PVP as decimal text, the type letter and the contribution
// code. The other bytes belong to the management program.
class ProductRecord
{
public:
    static constexpr int kLength = 62;

    ProductRecord()
        : m_bytes(kLength, ' ')
    {
    }
    explicit ProductRecord(QByteArrayView bytes);

    const QByteArray &bytes() const { return m_bytes; }
    QByteArrayView field(int position, int width) const;
    QString text(int position, int width) const;
    void setField(int position, int width, QByteArrayView value);

    QByteArrayView codeBytes() const { return field(1, 6); }
    QString code() const { return text(1, 6); }
    QString name() const { return text(7, 30); }
    // A product name as the station shows it: every run of blanks becomes one.
    static QString singleSpaced(const QString &name);
    QString flag() const { return text(45, 1); }
    QString pvp() const { return text(52, 8); }
    QString typeLetter() const { return text(60, 1); }
    QString contributionCode() const { return text(61, 2); }

private:
    QByteArray m_bytes;
};
