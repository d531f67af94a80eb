#include "ServiceText.h"

#include <QList>

namespace {

// The replacement of one character above 127, or a space when it has none.
char32_t folded(char32_t c)
{
    switch (c) {
    case U'Á':
    case U'À':
        return U'A';
    case U'É':
    case U'È':
        return U'E';
    case U'Í':
    case U'Ì':
        return U'I';
    case U'Ó':
    case U'Ò':
        return U'O';
    case U'Ú':
    case U'Ù':
        return U'U';
    case U'á':
    case U'à':
        return U'a';
    case U'é':
    case U'è':
        return U'e';
    case U'í':
    case U'ì':
        return U'i';
    case U'ó':
    case U'ò':
        return U'o';
    case U'ú':
    case U'ù':
        return U'u';
    case U'Ñ':
        return U'N';
    case U'ñ':
        return U'n';
    default:
        return U' ';
    }
}

} // namespace

namespace ServiceText {

QString foldAccents(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Walk by code point, so that a character outside the basic plane
    // (two UTF-16 units) becomes one space, not two.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint c : codePoints) {
        if (c <= 127)
            out.append(QChar(char16_t(c)));
        else
            out.append(QChar(char16_t(folded(char32_t(c)))));
    }
    return out;
}

QString xmlOutText(const QString &answer)
{
    const QString plain = foldAccents(answer);
    QString out;
    out.reserve(plain.size() + plain.size() / 8);
    QChar previous;
    for (const QChar c : plain) {
        if (c == u'<' && previous == u'>')
            out.append(QStringLiteral("\r\n"));
        out.append(c);
        previous = c;
    }
    return out;
}

QString textos(const QString &text)
{
    return foldAccents(text);
}

bool hasInvalidXmlCharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return true;
        if (c == 0xFFFE || c == 0xFFFF)
            return true;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return true;
        }
    }
    return false;
}

QString escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'&')
            out.append(QStringLiteral("&amp;"));
        else if (c == u'<')
            out.append(QStringLiteral("&lt;"));
        else if (c == u'>')
            out.append(QStringLiteral("&gt;"));
        else
            out.append(c);
    }
    return out;
}

} // namespace ServiceText
