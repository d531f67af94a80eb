#pragma once

#include <QByteArrayView>

#include <string>
#include <vector>

// Walks the records of the quoted comma-separated form without turning
// every field into text: the order proposal reads a year of ticket files
// and needs only three fields of each line. It splits exactly as
// RecordForm::parseRecords does (the tests hold the two together); fields
// stay Windows-1252 bytes.
class FastRecordReader
{
public:
    explicit FastRecordReader(QByteArrayView bytes);

    // Moves to the next record; false at the end.
    bool next();

    int fieldCount() const { return m_count; }
    const std::string &field(int i) const { return m_fields[size_t(i)]; }

private:
    std::string &startField();
    void endField();

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    std::vector<std::string> m_fields;
    int m_count = 0;
    bool m_quoted = false;
};
