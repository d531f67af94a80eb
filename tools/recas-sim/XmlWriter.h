#pragma once

#include <QString>

// Writes answer messages the way the service does: no declaration, no
// white space between tags, values escaped.
class XmlWriter
{
public:
    void open(const QString &name);
    void close(const QString &name);
    void element(const QString &name, const QString &value);
    // Writes the element only when the value is not empty.
    void optional(const QString &name, const QString &value);
    QString text() const { return m_text; }

private:
    QString m_text;
};
