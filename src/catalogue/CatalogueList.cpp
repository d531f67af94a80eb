#include "CatalogueList.h"

#include "ByteView.h"
#include "core/TextCodec.h"

#include <QByteArrayMatcher>

#include <algorithm>
#include <charconv>
#include <cstring>

void CatalogueList::clear()
{
    // Lines of the list's own keep their memory for the next fill; shared
    // bytes are let go, so that whoever read them can read into them again.
    if (m_offset == 0 && m_bytes.isDetached())
        m_bytes.resize(0);
    else
        m_bytes = QByteArray();
    m_offset = 0;
    m_count = 0;
    m_firstRecordNumber = 0;
    m_recordNumbers.clear();
    m_ascending = true;
    m_lastKey = 0;
    m_samples.clear();
    m_firstOfCode.clear();
}

void CatalogueList::ownLines()
{
    const qsizetype size = m_count * kStride;
    if (m_offset == 0 && m_bytes.isDetached() && m_bytes.size() == size)
        return;
    m_bytes = QByteArray(m_bytes.constData() + m_offset, size);
    m_offset = 0;
}

void CatalogueList::reserve(qsizetype entries)
{
    ownLines();
    m_bytes.reserve(entries * kStride);
    if (!m_recordNumbers.empty())
        m_recordNumbers.reserve(size_t(entries));
}

quint64 CatalogueList::codeKey(QByteArrayView code)
{
    quint64 key = 0;
    if (!code.isEmpty())
        std::memcpy(&key, code.data(), size_t(qMin<qsizetype>(code.size(), kCodeLength)));
    return key;
}

void CatalogueList::rememberInHash(QByteArrayView code, qsizetype index)
{
    qsizetype &first = m_firstOfCode[codeKey(code)];
    if (first == 0)
        first = index + 1;
}

void CatalogueList::append(QByteArrayView line, qint64 recordNumber)
{
    const qsizetype index = m_count;
    // The record is put together first: the line may lie in the bytes the
    // list is about to let go or move.
    char record[kStride];
    const QByteArrayView cut = ByteView::left(line, kLineLength);
    if (!cut.isEmpty())
        std::memcpy(record, cut.data(), size_t(cut.size()));
    std::memset(record + cut.size(), ' ', size_t(kLineLength - cut.size()));
    std::memcpy(record + kLineLength, "\r\n", 2);
    ownLines();
    // Appended in place, the buffer grown by doubling.
    const qsizetype size = m_bytes.size();
    if (m_bytes.capacity() - size < kStride)
        m_bytes.reserve(qMax<qsizetype>(64 * kStride, size * 2));
    m_bytes.resize(size + kStride);
    std::memcpy(m_bytes.data() + size, record, kStride);
    ++m_count;

    if (m_recordNumbers.empty() && index > 0 && recordNumber != m_firstRecordNumber + index) {
        // No longer one by one: each entry gets its number written down.
        m_recordNumbers.reserve(size_t(qMax<qsizetype>(16, index * 2)));
        for (qsizetype i = 0; i < index; ++i)
            m_recordNumbers.push_back(m_firstRecordNumber + i);
    }
    if (index == 0)
        m_firstRecordNumber = recordNumber;
    if (!m_recordNumbers.empty())
        m_recordNumbers.push_back(recordNumber);

    if (m_ascending) {
        const quint64 key = orderKey(record);
        if (index == 0 || key >= m_lastKey) {
            m_lastKey = key;
            if (index % kSampleEvery == 0)
                m_samples.push_back(key);
            return;
        }
        // Out of order: from here on the first entries go in the hash.
        m_ascending = false;
        m_samples = {};
        for (qsizetype i = 0; i < index; ++i)
            rememberInHash(this->line(i).first(kCodeLength), i);
    }
    rememberInHash(QByteArrayView(record, kCodeLength), index);
}

void CatalogueList::adopt(
    const QByteArray &bytes, qsizetype offset, qsizetype count, qint64 firstRecordNumber, bool ascending)
{
    clear();
    m_bytes = bytes;
    m_offset = offset;
    m_count = count;
    m_firstRecordNumber = firstRecordNumber;
    m_ascending = ascending;
    if (ascending && count > 0) {
        m_lastKey = orderKey(line(count - 1).data());
        m_samples.reserve(size_t((count + kSampleEvery - 1) / kSampleEvery));
        for (qsizetype i = 0; i < count; i += kSampleEvery)
            m_samples.push_back(orderKey(line(i).data()));
    }
    if (!ascending) {
        for (qsizetype i = 0; i < count; ++i)
            rememberInHash(line(i).first(kCodeLength), i);
    }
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
    // The first entry whose code is not below the one wanted.
    char wanted[8] = {};
    std::memcpy(wanted, code.data(), kCodeLength);
    const quint64 key = orderKey(wanted);
    // Sample j is below the code and sample j + 1 is not: the first entry of
    // the code, if any, lies after entry j x kSampleEvery and not after the
    // next sampled one.
    const qsizetype above = std::lower_bound(m_samples.begin(), m_samples.end(), key) - m_samples.begin();
    qsizetype low = above > 0 ? (above - 1) * kSampleEvery + 1 : 0;
    qsizetype high = qMin(m_count, above * kSampleEvery + 1);
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (orderKey(line(middle).data()) < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low < m_count && orderKey(line(low).data()) == key ? low : -1;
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

    // One pass over all the lines at once; a match that runs past the end of
    // its line is no match, and after a hit the rest of its line
    // need not be searched.
    const char *lines = m_bytes.constData() + m_offset;
    const qsizetype total = n * kStride;
    qsizetype from = 0;
    while (from < total) {
        const qsizetype at = matcher.indexIn(lines, total, from);
        if (at < 0)
            break;
        const qsizetype index = at / kStride;
        if (at + length <= index * kStride + kLineLength) {
            found.append(index);
            from = (index + 1) * kStride;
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
            std::memcpy(tail, lines + i * kStride + kLineLength - tailLength, size_t(tailLength));
            const qsizetype size = tailLength + writeNumberSuffix(recordNumber(i), tail + tailLength);
            hit = matcher.indexIn(tail, size, 0) >= 0;
        }
        if (hit)
            found.append(i);
    }
    return found;
}
