#include "AnswerTable.h"

#include "shell/GridTable.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace {

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

QString withPlace(const QXmlStreamReader &reader, const QString &reason)
{
    return QStringLiteral("%1 (línea %2, columna %3)").arg(reason).arg(reader.lineNumber()).arg(reader.columnNumber());
}

} // namespace

namespace AnswerTable {

std::optional<QList<Node>> parse(const QByteArray &xml, QString *error)
{
    struct Piece
    {
        Node node;
        bool cdata = false;
    };
    QXmlStreamReader reader(xml);
    QList<Piece> nodes;
    QStringList open;
    // Adjacent pieces of ordinary text (the reader may cut text at entity
    // references) form one text node, as a document tree would hold them.
    bool textOpen = false;

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            if (error)
                *error = withPlace(reader, QStringLiteral("La respuesta trae una declaración de tipo de documento (DTD), "
                                                          "que no se admite"));
            return std::nullopt;
        case QXmlStreamReader::EntityReference:
            if (error)
                *error = withPlace(reader, QStringLiteral("La respuesta usa una entidad no declarada: ")
                                               + reader.name().toString());
            return std::nullopt;
        case QXmlStreamReader::StartElement:
            open.append(reader.qualifiedName().toString());
            textOpen = false;
            break;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            textOpen = false;
            break;
        case QXmlStreamReader::Characters: {
            // Text outside the root element is white space only; it has no parent element.
            if (open.isEmpty())
                break;
            const QString text = reader.text().toString();
            if (reader.isCDATA()) {
                nodes.append({{open.last(), text}, true});
                textOpen = false;
            } else if (textOpen) {
                nodes.last().node.text += text;
            } else {
                nodes.append({{open.last(), text}, false});
                textOpen = true;
            }
            break;
        }
        default:
            // Comments and processing instructions hold no answer data, but
            // like any node they end the text before them.
            textOpen = false;
            break;
        }
    }
    if (reader.hasError()) {
        if (error)
            *error = withPlace(reader, reader.errorString());
        return std::nullopt;
    }

    // White space between tags is layout, not a value. Only whole text nodes
    // are judged, so a value that merely starts with a blank keeps it; a
    // CDATA section is a value whatever it holds.
    QList<Node> kept;
    kept.reserve(nodes.size());
    for (Piece &piece : nodes) {
        if (piece.cdata || !isBlank(piece.node.text))
            kept.append(std::move(piece.node));
    }
    return kept;
}

void fill(GridTable &grid, const QList<Node> &nodes)
{
    grid.setRows(1);
    grid.setRows(2);
    for (const Node &node : nodes) {
        grid.setRows(grid.rows() + 1);
        const int row = grid.rows() - 2;
        grid.setText(row, 0, node.element);
        grid.setText(row, 1, node.text);
    }
}

} // namespace AnswerTable
