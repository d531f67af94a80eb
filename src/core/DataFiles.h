#pragma once

#include <QString>
#include <QStringList>

// The programs' shared files (icons...): <prefix>/share/qualdomini beside the
// installed programs, or the source tree's data folder when they run from the
// build tree (a package build leaves that one out).
namespace DataFiles {

// Where to look, in order.
QStringList folders();

// The path of a data file, e.g. "icons/qualdomini-64.png", in the first of
// the folders that has it; empty when none has it.
QString path(const QString &relative);
QString findIn(const QStringList &folders, const QString &relative);

} // namespace DataFiles
