#pragma once

#include <QString>

// The programs' shared files (icons...): <prefix>/share/qualdomini beside the
// installed programs, or the source tree's data folder when they run from the
// build tree.
namespace DataFiles {

// The path of a data file, e.g. "icons/qualdomini-64.png"; empty when neither
// place has it.
QString path(const QString &relative);

} // namespace DataFiles
