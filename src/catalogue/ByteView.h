#pragma once

#include <QByteArrayView>

// Cuts of a byte view that never run past its ends (Qt's own left, right and
// mid on views arrived after the Qt this station is built with).
namespace ByteView {

inline QByteArrayView left(QByteArrayView v, qsizetype n)
{
    return v.first(qBound<qsizetype>(0, n, v.size()));
}

inline QByteArrayView right(QByteArrayView v, qsizetype n)
{
    return v.last(qBound<qsizetype>(0, n, v.size()));
}

// From the 0-based position, at most n bytes.
inline QByteArrayView mid(QByteArrayView v, qsizetype position, qsizetype n)
{
    if (position < 0 || position >= v.size() || n <= 0)
        return {};
    return v.sliced(position, qMin(n, v.size() - position));
}

} // namespace ByteView
