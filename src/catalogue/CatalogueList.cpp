#include "CatalogueList.h"

#include "ByteView.h"
#include "core/TextCodec.h"

#include <algorithm>
#include <cstring>

void CatalogueList::clear()
{
    m_lines.clear();
    m_recordNumbers.clear();
    // The table keeps its memory for the next load: refilling is cheaper
    // than allocating it again.
    std::fill(m_firstOfNumber.begin(), m_firstOfNumber.end(), 0);
    m_firstOfCode.clear();
}

void CatalogueList::reserve(qsizetype entries)
{
    m_lines.reserve(entries * kLineLength);
    m_recordNumbers.reserve(entries);
}

quint64 CatalogueList::codeKey(QByteArrayView code)
{
    quint64 key = 0;
    if (!code.isEmpty())
        std::memcpy(&key, code.data(), size_t(qMin<qsizetype>(code.size(), kCodeLength)));
    return key;
}

int CatalogueList::numericCode(QByteArrayView code)
{
    if (code.size() != kCodeLength)
        return -1;
    int value = 0;
    for (const char c : code) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

void CatalogueList::rememberFirst(QByteArrayView code, qsizetype index)
{
    const int number = numericCode(code);
    if (number < 0) {
        qsizetype &first = m_firstOfCode[codeKey(code)];
        if (first == 0)
            first = index + 1;
        return;
    }
    if (m_firstOfNumber.empty())
        m_firstOfNumber.resize(1000000, 0);
    qint32 &first = m_firstOfNumber[size_t(number)];
    if (first == 0)
        first = qint32(index + 1);
}

void CatalogueList::append(QByteArrayView line, qint64 recordNumber)
{
    const qsizetype index = count();
    const QByteArrayView cut = ByteView::left(line, kLineLength);
    m_lines.append(cut.data(), cut.size());
    if (cut.size() < kLineLength)
        m_lines.append(kLineLength - cut.size(), ' ');
    m_recordNumbers.append(recordNumber);
    rememberFirst(this->line(index).first(kCodeLength), index);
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
    const int number = numericCode(code);
    if (number < 0)
        return m_firstOfCode.value(codeKey(code), 0) - 1;
    return m_firstOfNumber.empty() ? -1 : m_firstOfNumber[size_t(number)] - 1;
}
