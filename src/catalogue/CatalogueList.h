#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QtEndian>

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
    // Lines are kept this far apart, as catalogo.txt holds them (the line, then
    // CR LF), so that a list can be the very bytes the file was read into.
    static constexpr int kStride = 100;

    qsizetype count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    void clear();
    void reserve(qsizetype entries);

    // Appends an entry; the line is cut or padded with blanks to 98 bytes.
    void append(QByteArrayView line, qint64 recordNumber);

    // Makes an empty list of count entries whose lines lie kStride apart in
    // bytes from offset on, sharing those bytes instead of copying them; the
    // entries' record numbers run from firstRecordNumber up. ascending tells
    // whether their codes come in ascending order (orderKey never falls).
    void adopt(const QByteArray &bytes, qsizetype offset, qsizetype count, qint64 firstRecordNumber, bool ascending);

    // The six bytes of a code at the start of a line as a number that orders
    // as the bytes do. The line must hold at least eight bytes.
    static quint64 orderKey(const char *line)
    {
        // Big-endian: the first byte weighs most; the two bytes after the
        // code are shifted out.
        return qFromBigEndian<quint64>(line) >> 16;
    }

    // The entry's 98 bytes (data and "#") in code page 1252.
    QByteArrayView line(qsizetype index) const
    {
        return QByteArrayView(m_bytes.constData() + m_offset + index * kStride, kLineLength);
    }
    qint64 recordNumber(qsizetype index) const
    {
        return m_recordNumbers.empty() ? m_firstRecordNumber + index : m_recordNumbers.at(size_t(index));
    }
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
    void rememberInHash(QByteArrayView code, qsizetype index);
    // Makes the lines the list's own, alone in m_bytes, before it changes them.
    void ownLines();

    // The lines, kStride apart from m_offset on. A loaded list shares the
    // bytes the file was read into; a list that is appended to has its own,
    // kept for the next fill when the list is cleared.
    QByteArray m_bytes;
    qsizetype m_offset = 0;
    qsizetype m_count = 0;
    // Record numbers: while they go up one by one they are m_firstRecordNumber
    // plus the index and this stays empty; otherwise one for each entry.
    qint64 m_firstRecordNumber = 0;
    std::vector<qint64> m_recordNumbers;
    // True while every code came in ascending byte order: a look-up then
    // searches the lines by halves and needs nothing beside them.
    bool m_ascending = true;
    quint64 m_lastKey = 0;
    // While ascending: the code of every kSampleEvery-th entry, so that a
    // look-up narrows its search to a few neighbouring lines in a small array
    // before it touches the lines themselves.
    static constexpr qsizetype kSampleEvery = 64;
    std::vector<quint64> m_samples;
    // Index of the first entry of each code, plus one, once the list is not
    // in ascending order.
    QHash<quint64, qsizetype> m_firstOfCode;
};
