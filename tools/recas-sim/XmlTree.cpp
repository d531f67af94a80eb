/*
 * Builds an XmlTree from request text with a stream reader, keeping its own stack of open
 * elements. When an element closes it is moved into its parent, or it becomes the root when no
 * parent is open. The lookups then search only direct children by qualified name, and return
 * pointers into the tree that stay valid only while the tree is unchanged.
 */
#include "XmlTree.h"

#include <QXmlStreamReader>

std::optional<XmlTree> XmlTree::parse(const QString &xml, QString *error)
{
    QXmlStreamReader reader(xml);
    QList<XmlTree> stack;
    std::optional<XmlTree> root;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            reader.raiseError(QStringLiteral("DTD no admitida"));
            break;
        case QXmlStreamReader::StartElement:
            // At most 33 elements may be open at once. The next start raises an error, which also
            // ends the loop.
            if (stack.size() > 32) {
                reader.raiseError(QStringLiteral("anidamiento excesivo"));
                break;
            }
            stack.append(XmlTree{reader.qualifiedName().toString(), {}, {}});
            break;
        case QXmlStreamReader::EndElement: {
            XmlTree done = stack.takeLast();
            if (stack.isEmpty())
                root = std::move(done);
            else
                stack.last().children.append(std::move(done));
            break;
        }
        case QXmlStreamReader::Characters:
            // Text outside any element is dropped. Text arriving in several tokens is joined, and
            // white space between child elements also lands in the parent's text.
            if (!stack.isEmpty())
                stack.last().text += reader.text();
            break;
        default:
            break;
        }
    }
    // Input without any element ends with no root, and is reported as "documento vacío" unless the
    // reader already has an error of its own.
    if (reader.hasError() || !root) {
        if (error)
            *error = reader.hasError() ? reader.errorString() : QStringLiteral("documento vacío");
        return std::nullopt;
    }
    return root;
}

const XmlTree *XmlTree::child(const QString &childName) const
{
    for (const XmlTree &c : children) {
        if (c.name == childName)
            return &c;
    }
    return nullptr;
}

QString XmlTree::childText(const QString &childName) const
{
    const XmlTree *c = child(childName);
    return c ? c->text : QString();
}

QList<const XmlTree *> XmlTree::all(const QString &childName) const
{
    QList<const XmlTree *> found;
    for (const XmlTree &c : children) {
        if (c.name == childName)
            found.append(&c);
    }
    return found;
}
