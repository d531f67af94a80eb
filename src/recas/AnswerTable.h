#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class GridTable;

// The flat reading of an answer message: every text of the document, in
// document order, with the name of the element that holds it. The nesting is
// not kept; the views find their values by element name and order.
namespace AnswerTable {

struct Node
{
    QString element;
    QString text;
};

// Reads the whole document before giving anything back: a document that
// fails to parse gives nothing and the parser's reason in error. Document
// type declarations are refused, so that an answer from the network can
// neither pull in outside entities nor expand inside ones. Text made only of
// white space is skipped; CDATA sections are kept as they are.
std::optional<QList<Node>> parse(const QByteArray &xml, QString *error);

// The answer grid: header row, one row per node from row 1, one empty row
// after the last.
void fill(GridTable &grid, const QList<Node> &nodes);

} // namespace AnswerTable
