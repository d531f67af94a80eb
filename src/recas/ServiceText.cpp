#include "ServiceText.h"

#include <QList>

#include <iterator>

namespace {

// Each accented letter and, at the same place, its plain form.
constexpr char16_t kAccented[] = u"ÁÀÉÈÍÌÓÒÚÙáàéèíìóòúùÑñ";
constexpr char16_t kPlain[] = u"AAEEIIOOUUaaeeiioouuNn";
static_assert(std::size(kAccented) == std::size(kPlain));

// The replacement of one character above 127, or a space when it has none.
char32_t folded(char32_t c)
{
    for (size_t i = 0; kAccented[i] != 0; ++i) {
        if (kAccented[i] == c)
            return kPlain[i];
    }
    return U' ';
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
