#pragma once

#include <QByteArrayView>

// Reads the records charging writes — every field in quotes from its first
// character to its last, no quote inside, fields joined by single commas,
// CR LF at the end — straight from the bytes, 64 at a time, and hands out
// only the field count and the first few fields.
//
// A record of any other shape (bare fields, doubled quotes, blanks around
// fields, text outside quotes, a lone CR, a very long line) is not read: the
// scanner says so and leaves it to FastRecordReader, which splits it exactly
// as the record form does. A record it does read splits the same way there.
class PlainRecordScanner
{
public:
    static constexpr int kKeptFields = 4;

    enum class Result {
        Record, // a plain record, read
        Blank, // an empty line, which gives no record
        Other, // anything else: read it with FastRecordReader
    };

    explicit PlainRecordScanner(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    // Reads the record that starts at pos (the start of a line). On Record
    // and Blank, nextRecord() is where the following line starts.
    Result read(qsizetype pos);

    qsizetype nextRecord() const { return m_next; }
    int fieldCount() const { return m_fieldCount; }
    // Fields 0 to kKeptFields - 1, without their quotes; valid while the
    // bytes are.
    QByteArrayView field(int i) const { return i < m_fieldCount && i < kKeptFields ? m_fields[i] : QByteArrayView(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_next = 0;
    int m_fieldCount = 0;
    QByteArrayView m_fields[kKeptFields];
};
