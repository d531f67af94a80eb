#pragma once

#include "CommonNameFile.h"

#include <QList>
#include <QStringList>

class StationPaths;

// The browser's list of groups GTP and list of laboratories LAB, made from
// the name files of catalogo\comun\. A group entry is its marker (">-"
// medicines, "<-" parapharmacy) and code, then the name; a laboratory entry
// is its marker ("<" or ">"), a blank, the 4-character code, a blank and the
// 20-character name.
namespace BrowserLists {

QStringList GTP(const QList<CommonNameFile::Entry> &therapeutic, const QList<CommonNameFile::Entry> &parapharmacy);
QStringList LAB(const QList<CommonNameFile::Entry> &laboratories, const QList<CommonNameFile::Entry> &special);

// Both lists from the files of a station home; a missing file adds nothing.
QStringList readGTP(const StationPaths &paths);
QStringList readLAB(const StationPaths &paths);

// The group text of an entry: its marker and code, up to the first blank.
QString groupText(const QString &entry);

} // namespace BrowserLists
