#include "TextCodec.h"

#include <QTextCodec>

namespace {

QTextCodec *codec(const char *name)
{
    QTextCodec *c = QTextCodec::codecForName(name);
    Q_ASSERT(c);
    return c;
}

QTextCodec *cp1252()
{
    static QTextCodec *const c = codec("windows-1252");
    return c;
}

QTextCodec *cp850()
{
    static QTextCodec *const c = codec("IBM850");
    return c;
}

} // namespace

namespace TextCodec {

QString fromCp1252(QByteArrayView bytes)
{
    return cp1252()->toUnicode(bytes.data(), int(bytes.size()));
}

QByteArray toCp1252(const QString &text)
{
    return cp1252()->fromUnicode(text);
}

QString fromCp850(QByteArrayView bytes)
{
    return cp850()->toUnicode(bytes.data(), int(bytes.size()));
}

QByteArray toCp850(const QString &text)
{
    return cp850()->fromUnicode(text);
}

QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

} // namespace TextCodec
