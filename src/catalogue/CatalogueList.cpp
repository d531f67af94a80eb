#include "CatalogueList.h"

#include "ByteView.h"
#include "core/TextCodec.h"

#include <QByteArrayMatcher>

#include <algorithm>
#include <charconv>
#include <cstring>

void CatalogueList::clear()
{
    // Both buffers keep their memory: a reload refills them in place.
    m_lines.clear();
    m_recordNumbers.clear();
    m_ascending = true;
    m_codes.clear();
    m_firstOfCodes.clear();
    m_firstOfCode.clear();
}

void CatalogueList::reserve(qsizetype entries)
{
    m_lines.reserve(size_t(entries * kLineLength));
    m_recordNumbers.reserve(size_t(entries));
}

quint64 CatalogueList::codeKey(QByteArrayView code)
{
    quint64 key = 0;
    if (!code.isEmpty())
        std::memcpy(&key, code.data(), size_t(qMin<qsizetype>(code.size(), kCodeLength)));
    return key;
}

quint64 CatalogueList::orderKey(QByteArrayView code)
{
    // Big-endian: the first byte weighs most.
    const uchar *p = reinterpret_cast<const uchar *>(code.data());
    return quint64(p[0]) << 40 | quint64(p[1]) << 32 | quint64(p[2]) << 24 | quint64(p[3]) << 16 | quint64(p[4]) << 8
        | quint64(p[5]);
}

void CatalogueList::rememberInHash(QByteArrayView code, qsizetype index)
{
    qsizetype &first = m_firstOfCode[codeKey(code)];
    if (first == 0)
        first = index + 1;
}

void CatalogueList::rememberFirst(QByteArrayView code, qsizetype index)
{
    if (m_ascending) {
        const quint64 key = orderKey(code);
        if (m_codes.empty() || key > m_codes.back()) {
            m_codes.push_back(key);
            m_firstOfCodes.push_back(qint32(index));
            return;
        }
        if (key == m_codes.back())
            return;
        // Out of order: from here on the first entries go in the hash.
        m_ascending = false;
        for (size_t i = 0; i < m_codes.size(); ++i)
            rememberInHash(line(m_firstOfCodes[i]).first(kCodeLength), m_firstOfCodes[i]);
        m_codes = {};
        m_firstOfCodes = {};
    }
    rememberInHash(code, index);
}

void CatalogueList::append(QByteArrayView line, qint64 recordNumber)
{
    const qsizetype index = count();
    const QByteArrayView cut = ByteView::left(line, kLineLength);
    m_lines.insert(m_lines.end(), cut.begin(), cut.end());
    if (cut.size() < kLineLength)
        m_lines.insert(m_lines.end(), size_t(kLineLength - cut.size()), ' ');
    m_recordNumbers.push_back(recordNumber);
    rememberFirst(this->line(index).first(kCodeLength), index);
}

QByteArrayView CatalogueList::line(qsizetype index) const
{
    return QByteArrayView(m_lines.data() + index * kLineLength, kLineLength);
}

QString CatalogueList::entryText(qsizetype index) const
{
    return TextCodec::fromCp1252(line(index)) + QString::number(recordNumber(index)).rightJustified(6, u' ');
}

qsizetype CatalogueList::indexOf(QByteArrayView code) const
{
    if (code.size() != kCodeLength)
        return -1;
    if (!m_ascending)
        return m_firstOfCode.value(codeKey(code), 0) - 1;
    const quint64 key = orderKey(code);
    const auto at = std::lower_bound(m_codes.begin(), m_codes.end(), key);
    return at != m_codes.end() && *at == key ? m_firstOfCodes[size_t(at - m_codes.begin())] : -1;
}

namespace {

// The record number as an entry ends with it: right-aligned in 6 characters,
// wider when it has more digits. Returns the bytes written.
qsizetype writeNumberSuffix(qint64 number, char *out)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    const qsizetype length = end.ptr - digits;
    const qsizetype pad = qMax<qsizetype>(0, 6 - length);
    std::memset(out, ' ', size_t(pad));
    std::memcpy(out + pad, digits, size_t(length));
    return pad + length;
}

} // namespace

QList<qsizetype> CatalogueList::entriesContaining(QByteArrayView needle) const
{
    QList<qsizetype> found;
    const qsizetype n = count();
    if (needle.isEmpty()) {
        found.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            found.append(i);
        return found;
    }
    const qsizetype length = needle.size();
    const QByteArrayMatcher matcher(needle.data(), length);

    // One pass over all the lines back to back; a match that runs from one
    // line into the next is no match, and after a hit the rest of its line
    // need not be searched.
    const char *lines = m_lines.data();
    const qsizetype total = n * kLineLength;
    qsizetype from = 0;
    while (from < total) {
        const qsizetype at = matcher.indexIn(lines, total, from);
        if (at < 0)
            break;
        const qsizetype index = at / kLineLength;
        if (at + length <= (index + 1) * kLineLength) {
            found.append(index);
            from = (index + 1) * kLineLength;
        } else {
            from = at + 1;
        }
    }

    // A match can reach into the record number only when it ends with a
    // blank or a digit, the only bytes the number is written with.
    const char last = needle.back();
    if (last != ' ' && (last < '0' || last > '9'))
        return found;
    const QList<qsizetype> inLines = std::move(found);
    found = {};
    const qsizetype tailLength = qMin<qsizetype>(kLineLength, length - 1);
    char tail[kLineLength + 32];
    qsizetype next = 0;
    for (qsizetype i = 0; i < n; ++i) {
        bool hit = next < inLines.size() && inLines.at(next) == i;
        if (hit) {
            ++next;
        } else {
            // The end of the line and the number: where a match that takes
            // at least one byte of the number must lie.
            std::memcpy(tail, lines + (i + 1) * kLineLength - tailLength, size_t(tailLength));
            const qsizetype size = tailLength + writeNumberSuffix(recordNumber(i), tail + tailLength);
            hit = matcher.indexIn(tail, size, 0) >= 0;
        }
        if (hit)
            found.append(i);
    }
    return found;
}
