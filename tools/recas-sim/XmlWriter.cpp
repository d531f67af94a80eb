/*
 * Builds an answer by appending to one string. element wraps an escaped value in a tag pair, and
 * optional skips empty values. Nested elements need the caller to pair open and close in order.
 */
#include "XmlWriter.h"

namespace {

QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

} // namespace

void XmlWriter::open(const QString &name)
{
    m_text += u'<' + name + u'>';
}

void XmlWriter::close(const QString &name)
{
    m_text += QStringLiteral("</") + name + u'>';
}

void XmlWriter::element(const QString &name, const QString &value)
{
    open(name);
    m_text += escaped(value);
    close(name);
}

void XmlWriter::optional(const QString &name, const QString &value)
{
    if (!value.isEmpty())
        element(name, value);
}
