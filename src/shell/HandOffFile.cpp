/*
 * Reads and writes the flag as record 1 of a FixedRecordFile opened read-write with creation,
 * converting through Windows-1252; read gives an empty text while the file is closed.
 */
#include "HandOffFile.h"

#include "core/TextCodec.h"

bool HandOffFile::open(const QString &path)
{
    return m_file.open(path, 1, FixedRecordFile::OpenMode::ReadWriteCreate);
}

void HandOffFile::close()
{
    m_file.close();
}

QString HandOffFile::read()
{
    if (!m_file.isOpen())
        return {};
    return TextCodec::fromCp1252(m_file.read(1));
}

bool HandOffFile::write(QChar flag)
{
    return m_file.write(1, TextCodec::toCp1252(QString(flag)));
}
