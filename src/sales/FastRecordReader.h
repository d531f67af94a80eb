#pragma once

#include <QByteArrayView>

#include <deque>
#include <string>
#include <vector>

// Walks the records of the quoted comma-separated form without turning
// every field into text: the order proposal reads a year of ticket files
// and needs only three fields of each line. It splits exactly as
// RecordForm::parseRecords does (the tests hold the two together); fields
// are Windows-1252 bytes, seen in place where they can be.
class FastRecordReader
{
public:
    explicit FastRecordReader(QByteArrayView bytes);

    // Moves to the next record; false at the end.
    bool next();

    int fieldCount() const { return int(m_fields.size()); }
    // Valid until the next call of next().
    QByteArrayView field(int i) const { return m_fields[size_t(i)]; }

private:
    std::string &scratch();

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    std::vector<QByteArrayView> m_fields;
    // Fields with doubled quotes are rebuilt here; a deque keeps each string
    // in place while views of it are handed out.
    std::deque<std::string> m_scratch;
    size_t m_scratchUsed = 0;
};
