#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The fuzzer's bytes as the parsers take them.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Splits the input at its first NUL byte: a short selector or text before it,
// the file contents after it.
inline std::pair<QByteArray, QByteArray> fuzzSplit(const QByteArray &bytes)
{
    const qsizetype at = bytes.indexOf('\0');
    if (at < 0)
        return { QByteArray(), bytes };
    return { bytes.left(at), bytes.mid(at + 1) };
}
