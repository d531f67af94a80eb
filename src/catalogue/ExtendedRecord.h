#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A record of the management program's file basey (128 bytes). Its first
// bytes index baseA by code: record p (the first five digits of a code) holds
// ten 6-character slots, slot d (the code's last digit) the baseA record
// number of that code. The rest is the product's extended data: reference
// price, group, two single-precision prices and flags.
class ExtendedRecord
{
public:
    static constexpr int kLength = 128;
    static constexpr int kSlots = 10;

    ExtendedRecord()
        : m_bytes(kLength, ' ')
    {
    }
    explicit ExtendedRecord(QByteArrayView bytes);

    const QByteArray &bytes() const { return m_bytes; }
    QByteArrayView field(int position, int width) const;
    QString text(int position, int width) const;
    void setField(int position, int width, QByteArrayView value);

    QString code() const { return text(1, 6); }
    // The decimal text of a baseA record number, or blanks.
    QString slot(int d) const { return text(7 + 6 * d, 6); }
    QString referencePrice() const { return text(67, 9); }
    QString groupCode() const { return text(76, 6); }
    // The two prices stored as little-endian IEEE 754 single precision.
    float firstNumber() const { return single(82); } // R4
    float secondNumber() const { return single(86); } // R2
    QString visa75Flag() const { return text(110, 1); }
    QString code4() const { return text(119, 4); } // R3
    QString visaFlag() const { return text(123, 1); }
    QString visaWithoutContributionFlag() const { return text(124, 1); }

    static QByteArray singleBytes(float value);

private:
    float single(int position) const;

    QByteArray m_bytes;
};
