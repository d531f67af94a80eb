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
// code, as a scan from the top would, but faster, because the lists hold tens
// of thousands of entries and the counter looks codes up all day. A list in
// ascending code order (catalogo.txt is written so) is searched by halves and
// needs nothing beside it; any other order gets a hash of first entries.
class CatalogueList
{
public:
    static constexpr int kLineLength = 98;
    static constexpr int kCodeLength = 6;

    qsizetype count() const { return qsizetype(m_recordNumbers.size()); }
    bool isEmpty() const { return m_recordNumbers.empty(); }
    void clear();
    void reserve(qsizetype entries);

    // Appends an entry; the line is cut or padded with blanks to 98 bytes.
    void append(QByteArrayView line, qint64 recordNumber);

    // The entry's 98 bytes (data and "#") in code page 1252.
    QByteArrayView line(qsizetype index) const;
    qint64 recordNumber(qsizetype index) const { return m_recordNumbers.at(size_t(index)); }
    // The entry as one text: the line followed by the record number
    // right-aligned in 6 characters.
    QString entryText(qsizetype index) const;

    // Index of the first entry whose first six bytes are the code, or -1.
    qsizetype indexOf(QByteArrayView code) const;

    // Indexes, in list order, of the entries whose text (the line and the
    // record number, as entryText gives them, in code page 1252) holds the
    // bytes anywhere.
    QList<qsizetype> entriesContaining(QByteArrayView needle) const;

private:
    static quint64 codeKey(QByteArrayView code);
    // The code's six bytes as a number that orders as the bytes do.
    static quint64 orderKey(QByteArrayView code);
    void rememberFirst(QByteArrayView code, qsizetype index);
    void rememberInHash(QByteArrayView code, qsizetype index);

    // The lines back to back: one allocation for the whole list, kept for
    // the next load when the list is cleared.
    std::vector<char> m_lines;
    std::vector<qint64> m_recordNumbers;
    // True while every code came in ascending byte order; the distinct codes
    // and the index of each one's first entry are then kept side by side,
    // small enough to search by halves quickly.
    bool m_ascending = true;
    std::vector<quint64> m_codes;
    std::vector<qint32> m_firstOfCodes;
    // Index of the first entry of each code, plus one, once the list is not
    // in ascending order.
    QHash<quint64, qsizetype> m_firstOfCode;
};
