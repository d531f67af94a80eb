/*
 * Keeps a record as a byte buffer of exactly 97 bytes. Both constructors, clear and assign keep
 * that length, and setField only replaces a span of its own width. Field positions can therefore
 * be cut from the buffer without checking for a shorter line.
 */
#include "CatalogueRecord.h"

#include "ByteView.h"
#include "core/TextCodec.h"

#include <cstring>

CatalogueRecord::CatalogueRecord()
    : m_bytes(kDataLength, ' ')
{
}

CatalogueRecord::CatalogueRecord(QByteArrayView bytes)
    : m_bytes(ByteView::left(bytes, kDataLength).toByteArray())
{
    if (m_bytes.size() < kDataLength)
        m_bytes.append(QByteArray(kDataLength - m_bytes.size(), ' '));
}

void CatalogueRecord::clear()
{
    m_bytes.fill(' ');
}

void CatalogueRecord::assign(QByteArrayView bytes)
{
    const QByteArrayView cut = ByteView::left(bytes, kDataLength);
    char *out = m_bytes.data();
    // Copies over the existing bytes and relies on the 97-byte length: 10 bytes given leave 87
    // blanks after them.
    std::memcpy(out, cut.data(), size_t(cut.size()));
    std::memset(out + cut.size(), ' ', size_t(kDataLength - cut.size()));
}

QByteArrayView CatalogueRecord::field(int position, int width) const
{
    const qsizetype start = position - 1;
    if (start < 0 || start >= m_bytes.size() || width <= 0)
        return {};
    // A field that runs past the end is cut: field(95, 5) gives the three bytes at positions 95 to
    // 97.
    return QByteArrayView(m_bytes).sliced(start, qMin<qsizetype>(width, m_bytes.size() - start));
}

QString CatalogueRecord::text(int position, int width) const
{
    const QByteArrayView bytes = field(position, width);
    // Codes, prices and most names are plain ASCII, the same in every code
    // page; the converter is only worth its cost for the others.
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return TextCodec::fromCp1252(bytes);
    }
    return QString::fromLatin1(bytes);
}

void CatalogueRecord::setField(int position, int width, QByteArrayView value)
{
    const qsizetype start = position - 1;
    // Unlike field, a write that would run past the end is dropped whole.
    if (start < 0 || width <= 0 || start + width > m_bytes.size())
        return;
    QByteArray padded = ByteView::left(value, width).toByteArray();
    if (padded.size() < width)
        padded.append(QByteArray(width - padded.size(), ' '));
    m_bytes.replace(start, width, padded);
}

QByteArray CatalogueRecord::fileLine() const
{
    return m_bytes + QByteArrayLiteral("#\r\n");
}
