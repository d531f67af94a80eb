/*
 * Holds one basey record as raw bytes, kept at 128 by the constructor and by setField, and reads
 * or writes fields by 1-based position and width; texts decode from code page 1252 and the two
 * prices are little-endian floats.
 */
#include "ExtendedRecord.h"

#include "ByteView.h"
#include "core/TextCodec.h"

#include <QtEndian>

#include <bit>
#include <cstring>

ExtendedRecord::ExtendedRecord(QByteArrayView bytes)
    : m_bytes(ByteView::left(bytes, kLength).toByteArray())
{
    // Short input is padded with blanks so that every later field read stays inside the record.
    if (m_bytes.size() < kLength)
        m_bytes.append(kLength - m_bytes.size(), ' ');
}

QByteArrayView ExtendedRecord::field(int position, int width) const
{
    return QByteArrayView(m_bytes).sliced(position - 1, width);
}

QString ExtendedRecord::text(int position, int width) const
{
    return TextCodec::fromCp1252(field(position, width));
}

void ExtendedRecord::setField(int position, int width, QByteArrayView value)
{
    QByteArray padded = ByteView::left(value, width).toByteArray();
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    m_bytes.replace(position - 1, width, padded);
}

float ExtendedRecord::single(int position) const
{
    // Position 82 reads bytes 82 to 85, least significant first.
    return std::bit_cast<float>(qFromLittleEndian<quint32>(m_bytes.constData() + position - 1));
}

QByteArray ExtendedRecord::singleBytes(float value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(std::bit_cast<quint32>(value), bytes.data());
    return bytes;
}
