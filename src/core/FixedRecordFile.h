#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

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

    // Writes the record, padding with blanks or cutting to the record length.
    bool write(qint64 recordNumber, const QByteArray &bytes);

private:
    QFile m_file;
    int m_recordLength = 0;
};
