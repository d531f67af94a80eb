#include "FixedRecordFile.h"

bool FixedRecordFile::open(const QString &path, int recordLength, OpenMode mode)
{
    close();
    m_recordLength = recordLength;
    m_file.setFileName(path);
    if (recordLength <= 0)
        return false;
    switch (mode) {
    case OpenMode::ReadOnly:
        return m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    case OpenMode::ReadWrite:
        if (!m_file.exists())
            return false;
        if (m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return true;
        return m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    case OpenMode::ReadWriteCreate:
        return m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    return false;
}

void FixedRecordFile::close()
{
    if (m_file.isOpen())
        m_file.close();
}

qint64 FixedRecordFile::recordCount() const
{
    if (!m_file.isOpen() || m_recordLength <= 0)
        return 0;
    return m_file.size() / m_recordLength;
}

QByteArray FixedRecordFile::read(qint64 recordNumber)
{
    QByteArray record(m_recordLength, ' ');
    if (!m_file.isOpen() || recordNumber < 1)
        return record;
    if (!m_file.seek((recordNumber - 1) * m_recordLength))
        return record;
    const QByteArray got = m_file.read(m_recordLength);
    record.replace(0, got.size(), got);
    return record;
}

bool FixedRecordFile::write(qint64 recordNumber, const QByteArray &bytes)
{
    if (!m_file.isOpen() || !m_file.isWritable() || recordNumber < 1)
        return false;
    QByteArray record = bytes.left(m_recordLength);
    if (record.size() < m_recordLength)
        record.append(QByteArray(m_recordLength - record.size(), ' '));
    if (!m_file.seek((recordNumber - 1) * m_recordLength))
        return false;
    if (m_file.write(record) != record.size())
        return false;
    return m_file.flush();
}
