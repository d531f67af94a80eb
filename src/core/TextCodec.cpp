#include "TextCodec.h"

#include <QTextCodec>

#include <array>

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

// Windows-1252 is one byte per character: its 256 characters, decoded once,
// decode any text byte by byte without a converter per call.
const std::array<char16_t, 256> &cp1252Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t {};
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString decoded = cp1252()->toUnicode(all);
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = b < decoded.size() ? decoded.at(b).unicode() : u'\uFFFD';
        return t;
    }();
    return table;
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
    const std::array<char16_t, 256> &table = cp1252Table();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes)
        *out++ = table[static_cast<unsigned char>(c)];
    return text;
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
