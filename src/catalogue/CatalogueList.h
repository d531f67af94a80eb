#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// One of the catalogue's two ordered lists (parapharmacy or medicines). Each
// entry is a record line of catalogo.txt (its 97 data characters and "#") with
// the record's number in the file. Entries keep the order they were added in,
// which is the file's order; a look-up by code gives the first entry of that
// code, as a scan from the top would, but through an index, because the lists
// hold tens of thousands of entries and the counter looks codes up all day.
class CatalogueList
{
public:
    static constexpr int kLineLength = 98;
    static constexpr int kCodeLength = 6;

    qsizetype count() const { return m_recordNumbers.size(); }
    bool isEmpty() const { return m_recordNumbers.isEmpty(); }
    void clear();
    void reserve(qsizetype entries);

    // Appends an entry; the line is cut or padded with blanks to 98 bytes.
    void append(QByteArrayView line, qint64 recordNumber);

    // The entry's 98 bytes (data and "#") in code page 1252.
    QByteArrayView line(qsizetype index) const;
    qint64 recordNumber(qsizetype index) const { return m_recordNumbers.at(index); }
    // The entry as one text: the line followed by the record number
    // right-aligned in 6 characters.
    QString entryText(qsizetype index) const;

    // Index of the first entry whose first six bytes are the code, or -1.
    qsizetype indexOf(QByteArrayView code) const;

private:
    static quint64 codeKey(QByteArrayView code);
    // The value of a code of six digits, or -1.
    static int numericCode(QByteArrayView code);
    void rememberFirst(QByteArrayView code, qsizetype index);

    // The lines back to back: one allocation for the whole list.
    QByteArray m_lines;
    QList<qint64> m_recordNumbers;
    // Index of the first entry of each code, plus one (0: none). Codes are
    // nearly always six digits, which index a plain table; anything else
    // goes through a hash.
    std::vector<qint32> m_firstOfNumber;
    QHash<quint64, qsizetype> m_firstOfCode;
};
