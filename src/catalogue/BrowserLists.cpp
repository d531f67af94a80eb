/*
 * Builds the browser's group list and laboratory list as fixed-width text entries. readGTP and
 * readLAB read the name files of the station home and pass the entries to GTP and LAB. Those
 * functions set each part of an entry to a fixed width so the entries line up, and groupText
 * recovers the leading marker and code from an entry.
 */
#include "BrowserLists.h"

#include "core/BasicNumber.h"
#include "core/SafeFile.h"
#include "core/StationPaths.h"

namespace BrowserLists {

namespace {

QList<CommonNameFile::Entry> read(const StationPaths &paths, CommonNameFile::Kind kind)
{
    bool ok = false;
    // A missing or unreadable file, or one over 16 MiB, gives no entries instead of an error.
    const QByteArray bytes = SafeFile::read(paths.program(CommonNameFile::relativePath(kind)), &ok, 16 * 1024 * 1024);
    return ok ? CommonNameFile::parse(bytes, kind) : QList<CommonNameFile::Entry> {};
}

QString fixed(const QString &text, int width)
{
    // Pads with blanks or cuts to exactly width characters.
    return text.leftJustified(width, u' ', true);
}

} // namespace

QStringList GTP(const QList<CommonNameFile::Entry> &therapeutic, const QList<CommonNameFile::Entry> &parapharmacy)
{
    // These six fixed entries always come before the entries read from the files.
    QStringList list = {
        QStringLiteral(">-        Medicamentos"),
        QStringLiteral("<-        Parafarmacia"),
        QStringLiteral("<--       PRODUCTOS SANITARIOS"),
        QStringLiteral("<-P       PLANTAS MEDICINALES"),
        QStringLiteral("<-FDEAD   ADHESIVOS PROTESIS DENTALES"),
        QStringLiteral("          Inicio"),
    };
    list.reserve(list.size() + therapeutic.size() + parapharmacy.size());
    for (const CommonNameFile::Entry &e : therapeutic)
        list.append(QStringLiteral(">-") + fixed(e.code, 6) + QStringLiteral("  ") + fixed(e.name, 50));
    for (const CommonNameFile::Entry &e : parapharmacy) {
        // The families are numbered; the numbered ones hang under "<--".
        QString code = fixed(e.code, 6) + u' ';
        // code is 7 characters at this point: six for the code and one blank. "0" becomes "-"
        // padded to 7. A positive number gains a leading '-' and is cut to 7, so "12" becomes
        // "-12" followed by four blanks. Any other code stays as it is.
        if (code.trimmed() == u"0")
            code = fixed(QStringLiteral("-"), 7);
        else if (basicVal(code) > 0)
            code = QString(u'-' + code).left(7);
        list.append(QStringLiteral("<-") + code + fixed(e.name, 50));
    }
    return list;
}

QStringList LAB(const QList<CommonNameFile::Entry> &laboratories, const QList<CommonNameFile::Entry> &special)
{
    QStringList list;
    list.reserve(laboratories.size() + special.size());
    // Each entry is 27 characters: a two-character marker, a 4-character code, a blank and a
    // 20-character name.
    for (const CommonNameFile::Entry &e : laboratories)
        list.append(QStringLiteral("< ") + fixed(e.code, 4) + u' ' + fixed(e.name, 20));
    for (const CommonNameFile::Entry &e : special)
        list.append(QStringLiteral("> ") + fixed(e.code, 4) + u' ' + fixed(e.name, 20));
    return list;
}

QStringList readGTP(const StationPaths &paths)
{
    return GTP(read(paths, CommonNameFile::TherapeuticGroups), read(paths, CommonNameFile::ParapharmacyGroups));
}

QStringList readLAB(const StationPaths &paths)
{
    return LAB(read(paths, CommonNameFile::Laboratories), read(paths, CommonNameFile::SpecialLaboratories));
}

QString groupText(const QString &entry)
{
    const qsizetype blank = entry.indexOf(u' ');
    // The marker and code run up to the first blank, so "<-P       PLANTAS MEDICINALES" gives
    // "<-P". An entry without a blank is returned whole.
    return blank < 0 ? entry : entry.left(blank);
}

} // namespace BrowserLists
