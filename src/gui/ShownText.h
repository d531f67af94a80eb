#pragma once

#include <QString>

class QTableView;

// The texts of a grid as the pharmacist sees them: only the visible columns,
// each cell cut with "…" where its column is too narrow, as the grid paints
// it. End-to-end tests read it to check the screen, not only the files.
namespace ShownText {

// One line per row, cells separated by " | ".
QString ofGrid(const QTableView &view);

// With QUALDOMINI_SHOWN_TEXT naming a file, writes the grid's shown text
// there (a test hook; nothing is written otherwise).
void writeIfAsked(const QTableView &view);

} // namespace ShownText
