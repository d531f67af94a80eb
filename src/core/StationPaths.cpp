/*
 * Maps the station's Windows-style paths to host paths. The constructor fills the drive table
 * first from station.ini's [drives] section, then from the environment, so an environment variable
 * replaces the ini entry for the same letter. Mapped folders that are relative are taken under the
 * home. program() and drive() both end in resolveUnder(), which joins the path parts, never climbs
 * above the base and matches existing names without regard to case.
 */
#include "StationPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

QString absoluteUnder(const QString &home, const QString &path)
{
    return QDir::cleanPath(QDir(home).absoluteFilePath(path));
}

} // namespace

StationPaths::StationPaths(const QString &home, const QProcessEnvironment &env)
    : m_home(QDir::cleanPath(QDir(home).absolutePath()))
{
    // Going through resolveUnder() lets a file spelled "Station.INI" on disk be found.
    const QString ini = resolveUnder(m_home, QStringLiteral("station.ini"));
    if (QFileInfo::exists(ini)) {
        QSettings settings(ini, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("drives"));
        for (const QString &key : settings.childKeys()) {
            // Only single-letter keys count, and the letter is upper-cased, so "d" and "D" both
            // set drive D.
            if (key.size() == 1 && key.at(0).isLetter())
                m_drives.insert(key.at(0).toUpper(), absoluteUnder(m_home, settings.value(key).toString()));
        }
    }
    // The name must be exactly the prefix plus one letter: QUALDOMINI_DRIVE_E is taken,
    // QUALDOMINI_DRIVE_EF is ignored.
    for (const QString &name : env.keys()) {
        static const QString prefix = QStringLiteral("QUALDOMINI_DRIVE_");
        if (name.size() == prefix.size() + 1 && name.startsWith(prefix) && name.back().isLetter())
            m_drives.insert(name.back().toUpper(), absoluteUnder(m_home, env.value(name)));
    }
}

QString StationPaths::driveRoot(QChar letter) const
{
    const QChar key = letter.toUpper();
    const auto it = m_drives.constFind(key);
    if (it != m_drives.constEnd())
        return it.value();
    // An unmapped letter gets a lower-case folder whether or not it exists: 'E' or 'e' gives
    // <home>/drives/e.
    return m_home + QStringLiteral("/drives/") + key.toLower();
}

QList<QChar> StationPaths::driveLetters() const
{
    QList<QChar> letters = m_drives.keys();
    // C is always listed even when nothing maps it, and sorting by character code puts the letters
    // in alphabetical order.
    if (!letters.contains(currentDrive()))
        letters.append(currentDrive());
    std::sort(letters.begin(), letters.end());
    return letters;
}

QString StationPaths::program(const QString &windowsPath) const
{
    return resolveUnder(m_home, windowsPath);
}

QString StationPaths::drive(const QString &windowsPath) const
{
    QString rest = windowsPath;
    QChar letter = currentDrive();
    // Only an "X:" prefix changes drive. "c:\i.bat" gives letter c and rest "\i.bat", while
    // "\VELMARCO\x" stays on C.
    if (rest.size() >= 2 && rest.at(1) == u':' && rest.at(0).isLetter()) {
        letter = rest.at(0);
        rest = rest.mid(2);
    }
    return resolveUnder(driveRoot(letter), rest);
}

QString StationPaths::resolveUnder(const QString &base, const QString &windowsPath)
{
    QString path = base;
    bool matching = true;
    // Both separators are accepted and empty parts are skipped, so a leading "\" or a doubled
    // separator leaves the path relative to base.
    const QStringList parts = QString(windowsPath).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == u".")
            continue;
        if (part == u"..") {
            // Never climb above the base: a path from a file or a peer must not
            // reach outside the folder it names.
            if (path != base)
                path = QFileInfo(path).path();
            continue;
        }
        QString next = path + u'/' + part;
        // After the first part that is not found, matching stays off and the remaining parts are
        // appended as spelled without any further disk lookups. For example, "datos\New\x" under
        // /h with Datos on disk gives /h/Datos/New/x.
        if (matching && !QFileInfo::exists(next)) {
            const QDir dir(path);
            matching = false;
            if (dir.exists()) {
                const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                for (const QString &entry : entries) {
                    // When several entries differ only in case, the first one in the listing is
                    // used.
                    if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                        next = path + u'/' + entry;
                        matching = true;
                        break;
                    }
                }
            }
        }
        path = next;
    }
    return path;
}
