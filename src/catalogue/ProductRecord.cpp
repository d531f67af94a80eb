/*
 * Holds one baseA record as exactly kLength bytes, cutting longer input and padding shorter input
 * with blanks, so every field at a 1-based position stays inside it. setField pads or cuts its
 * value to the width and replaces it in place, so the record keeps its length.
 */
#include "ProductRecord.h"

#include "ByteView.h"
#include "core/TextCodec.h"

ProductRecord::ProductRecord(QByteArrayView bytes)
    : m_bytes(ByteView::left(bytes, kLength).toByteArray())
{
    if (m_bytes.size() < kLength)
        m_bytes.append(kLength - m_bytes.size(), ' ');
}

QByteArrayView ProductRecord::field(int position, int width) const
{
    return QByteArrayView(m_bytes).sliced(position - 1, width);
}

QString ProductRecord::text(int position, int width) const
{
    return TextCodec::fromCp1252(field(position, width));
}

void ProductRecord::setField(int position, int width, QByteArrayView value)
{
    QByteArray padded = ByteView::left(value, width).toByteArray();
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    m_bytes.replace(position - 1, width, padded);
}

// Example: "AB   C  " gives "AB C ".
QString ProductRecord::singleSpaced(const QString &name)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : name) {
        if (c == u' ' && !result.isEmpty() && result.back() == u' ')
            continue;
        result.append(c);
    }
    return result;
}
