#include "CatalogueList.h"

#include "ByteView.h"
#include "core/TextCodec.h"

#include <cstring>

void CatalogueList::clear()
{
    m_lines.clear();
    m_recordNumbers.clear();
    m_firstOfCode.clear();
}

void CatalogueList::reserve(qsizetype entries)
{
    m_lines.reserve(entries * kLineLength);
    m_recordNumbers.reserve(entries);
    m_firstOfCode.reserve(entries);
}

quint64 CatalogueList::codeKey(QByteArrayView code)
{
    quint64 key = 0;
    std::memcpy(&key, code.data(), size_t(qMin<qsizetype>(code.size(), kCodeLength)));
    return key;
}

void CatalogueList::append(QByteArrayView line, qint64 recordNumber)
{
    const qsizetype index = count();
    const QByteArrayView cut = ByteView::left(line, kLineLength);
    m_lines.append(cut.data(), cut.size());
    if (cut.size() < kLineLength)
        m_lines.append(kLineLength - cut.size(), ' ');
    m_recordNumbers.append(recordNumber);
    const quint64 key = codeKey(this->line(index).first(kCodeLength));
    if (!m_firstOfCode.contains(key))
        m_firstOfCode.insert(key, index);
}

QByteArrayView CatalogueList::line(qsizetype index) const
{
    return QByteArrayView(m_lines).sliced(index * kLineLength, kLineLength);
}

QString CatalogueList::entryText(qsizetype index) const
{
    return TextCodec::fromCp1252(line(index)) + QString::number(recordNumber(index)).rightJustified(6, u' ');
}

qsizetype CatalogueList::indexOf(QByteArrayView code) const
{
    if (code.size() != kCodeLength)
        return -1;
    return m_firstOfCode.value(codeKey(code), -1);
}
