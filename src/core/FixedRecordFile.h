#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

// A file of fixed-length records addressed by 1-based record number, as the
// management program keeps its product files and the hand-off flag. The file
// is opened without locks and read straight from disk on every access, because
// another program may be writing it at the same time. A record past the end of
// the file, or the missing part of a short last record, reads as blanks.
class FixedRecordFile
{
public:
    enum class OpenMode { ReadOnly, ReadWrite, ReadWriteCreate };

    FixedRecordFile() = default;
    FixedRecordFile(const FixedRecordFile &) = delete;
    FixedRecordFile &operator=(const FixedRecordFile &) = delete;

    bool open(const QString &path, int recordLength, OpenMode mode);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }
    int recordLength() const { return m_recordLength; }

    // Number of whole records in the file now.
    qint64 recordCount() const;

    // The record's bytes, always recordLength() long; blanks when the record
    // lies past the end of the file or the file is not open.
    QByteArray read(qint64 recordNumber);

    // Copies count records from record first on into out (count x
    // recordLength() bytes) in one read; what lies past the end reads as
    // blanks. False when nothing could be read.
    bool readInto(qint64 first, qint64 count, char *out);

    // Reads the records named in numbers (any order, repeats allowed) and
    // hands each one's bytes, recordLength() long, to visit with its index
    // in numbers, in ascending record order. Neighbouring records come in one
    // read into buffer, so a pass over thousands of records scattered over
    // the file costs a few large reads instead of one per record. A record
    // below 1 or past the end reads as blanks, as read() gives it.
    void readMany(const std::vector<qint64> &numbers, const std::function<void(size_t, QByteArrayView)> &visit,
        QByteArray &buffer);
    // A buffer kept with the file for such passes, so that each one reads
    // into memory it already has; it means nothing between passes.
    QByteArray &passBuffer() { return m_passBuffer; }

    // Writes the record, padding with blanks or cutting to the record length.
    bool write(qint64 recordNumber, const QByteArray &bytes);

private:
    QFile m_file;
    int m_recordLength = 0;
    QByteArray m_passBuffer;
};

// Reads records of a file in blocks of neighbouring records kept in one
// buffer, for a pass that visits many records in a short time (a search).
// The blocks are aligned, so a pass going up or down the file reads each
// block once. Records are as fresh as the block they came in: use one reader
// per pass and drop it after.
class FixedRecordReader
{
public:
    explicit FixedRecordReader(FixedRecordFile &file, int recordsPerBlock = 64);

    // The record's bytes, recordLength() long, blanks past the end; valid
    // until the next read.
    QByteArrayView read(qint64 recordNumber);

private:
    FixedRecordFile &m_file;
    qint64 m_recordsPerBlock;
    QByteArray m_block;
    qint64 m_first = 0; // first record of the block held, 0: none
};
