#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

// A folder that a target keeps for its whole run is removed when the run
// ends (libFuzzer ends with exit(), past every destructor of a kept object).
inline void removeAtExit(const QString &folder)
{
    static QString kept;
    kept = folder;
    std::atexit([] { QDir(kept).removeRecursively(); });
}
