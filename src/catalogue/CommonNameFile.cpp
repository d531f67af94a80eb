/*
 * Maps each of the four catalogue name files to its path, its line width and its column layout,
 * and splits a file's bytes into entries: each line is cut to the kind's width, converted from
 * code page 850, then sliced into code and name at fixed columns.
 */
#include "CommonNameFile.h"

#include "ByteView.h"
#include "core/TextCodec.h"
#include "OemText.h"

QString CommonNameFile::relativePath(Kind kind)
{
    switch (kind) {
    case TherapeuticGroups:
        return QStringLiteral("catalogo\\comun\\gtecon.txt");
    case ParapharmacyGroups:
        return QStringLiteral("catalogo\\comun\\paragte.txt");
    case Laboratories:
        return QStringLiteral("catalogo\\comun\\laborat.txt");
    case SpecialLaboratories:
        return QStringLiteral("catalogo\\comun\\paralab.txt");
    }
    return {};
}

int CommonNameFile::width(Kind kind)
{
    // 61 reaches the end of the paragte.txt name column; 26 reaches the end of the laboratory name
    // column.
    return kind == TherapeuticGroups || kind == ParapharmacyGroups ? 61 : 26;
}

QList<CommonNameFile::Entry> CommonNameFile::parse(const QByteArray &bytes, Kind kind)
{
    QList<Entry> entries;
    for (const QByteArray &raw : TextCodec::splitLines(bytes)) {
        Entry entry;
        entry.line = OemText::decodeLine(ByteView::left(raw, width(kind)));
        switch (kind) {
        case TherapeuticGroups:
            // mid on a short line gives a shorter or empty text, so a short line yields a short or
            // empty code and name rather than failing.
            entry.code = entry.line.mid(0, 6);
            entry.name = entry.line.mid(6, 50);
            break;
        case ParapharmacyGroups:
            entry.code = entry.line.mid(0, 6);
            entry.name = entry.line.mid(11, 50);
            break;
        case Laboratories:
        case SpecialLaboratories:
            entry.code = entry.line.mid(0, 4);
            entry.name = entry.line.mid(6, 20);
            break;
        }
        entries.append(entry);
    }
    return entries;
}
