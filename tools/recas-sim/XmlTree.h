#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A small element tree of a request message, enough for the simulator to
// read what the station sends. Document type declarations are refused.
class XmlTree
{
public:
    QString name;
    QString text;
    QList<XmlTree> children;

    static std::optional<XmlTree> parse(const QString &xml, QString *error);

    // The first child of that name, or nullptr.
    const XmlTree *child(const QString &childName) const;
    QString childText(const QString &childName) const;
    QList<const XmlTree *> all(const QString &childName) const;
};
