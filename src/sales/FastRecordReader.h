#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Walks the records of the quoted comma-separated form without turning
// every field into text: the order proposal reads a year of ticket files
// and needs only three fields of each line. It splits exactly as
// RecordForm::parseRecords does (the tests hold the two together); fields
// are Windows-1252 bytes, seen in place where they can be.
//
// Well-formed records (every field bare, or quoted from its first to its
// last character with inner quotes doubled) are split 64 bytes at a time
// from masks of their quotes, commas and line ends; any other record is read
// again character by character, so that odd files still read as the record
// form reads them.
class FastRecordReader
{
public:
    explicit FastRecordReader(QByteArrayView bytes);

    // Moves to the next record; false at the end.
    bool next();
    // Where the next record is looked for: pos must be the start of a line.
    void seek(qsizetype pos)
    {
        m_pos = pos;
        m_window = false;
    }
    qsizetype position() const { return m_pos; }

    int fieldCount() const { return int(m_fields.size()); }
    // Valid until the next call of next().
    QByteArrayView field(int i) const { return m_fields[size_t(i)]; }

private:
    enum class Read { Record, Blank, Unsure };
    Read readRecordByMasks();
    // One record character by character; false when it held nothing.
    bool readRecordByCharacters();
    bool addField(qsizetype begin, qsizetype end, int quotes, bool *quoted);
    bool addOddField(qsizetype begin, qsizetype end, int quotes, bool *quoted);
    void loadWindow(qsizetype base, std::uint64_t carry);
    std::string &scratch();

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    std::vector<QByteArrayView> m_fields;
    // Fields with doubled quotes are rebuilt here; a deque keeps each string
    // in place while views of it are handed out.
    std::deque<std::string> m_scratch;
    size_t m_scratchUsed = 0;
    // The 64-byte window being split: where it starts, its field ends and
    // quotes not yet taken, and whether the next window starts inside quotes.
    bool m_window = false;
    qsizetype m_base = 0;
    std::uint64_t m_ends = 0;
    std::uint64_t m_quotesLeft = 0;
    std::uint64_t m_carry = 0;
};
