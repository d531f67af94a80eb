/*
 * Picks and prepares the folder a station runs in. choose() keeps any working folder other than
 * the user's own folder or the root. Otherwise it reads `home=` from the user's ini file, expands
 * a leading "~" and resolves a relative name against the user folder, and falls back to the data
 * folder's qualdomini/ when no name is given. prepare() then creates the chosen folder,
 * owner-only, through SafeFile.
 */
#include "StationHome.h"

#include "SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString sameFolder(const QString &path)
{
    // canonicalFilePath() resolves links but is empty for a path that does not exist, so a missing
    // folder is still compared by its cleaned absolute form: "/home/ana/." and "/home/ana" match.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
}

} // namespace

StationHome::StationHome(const QString &userFolder, const QString &configFolder, const QString &dataFolder)
    : m_userFolder(userFolder)
    , m_configFolder(configFolder)
    , m_dataFolder(dataFolder)
{
}

StationHome StationHome::forThisUser()
{
    return StationHome(QDir::homePath(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString StationHome::configFile() const
{
    return m_configFolder + QStringLiteral("/qualdomini/qualdomini.ini");
}

QString StationHome::defaultFolder() const
{
    return m_dataFolder + QStringLiteral("/qualdomini");
}

bool StationHome::isUserStart(const QString &workingFolder) const
{
    const QString here = sameFolder(workingFolder);
    return here == sameFolder(m_userFolder) || here == QDir::rootPath();
}

QString StationHome::choose(const QString &workingFolder) const
{
    if (!isUserStart(workingFolder))
        return workingFolder;
    QString named;
    if (QFileInfo::exists(configFile()))
        named = QSettings(configFile(), QSettings::IniFormat).value(QStringLiteral("home")).toString().trimmed();
    if (named.isEmpty())
        return defaultFolder();
    // Only "~" or "~/..." is expanded: "~/farmacia" with user folder /home/ana becomes
    // /home/ana/farmacia, while "~ana" is treated as a relative name under the user folder.
    if (named == u"~" || named.startsWith(QStringLiteral("~/")))
        named = m_userFolder + named.mid(1);
    return QDir::cleanPath(QDir(m_userFolder).absoluteFilePath(named));
}

QString StationHome::prepare(const QString &home)
{
    // makeFolder() also returns true for a folder that already exists, so an existing home is
    // accepted as it is.
    if (SafeFile::makeFolder(home, true))
        return {};
    return QStringLiteral("No se puede crear la carpeta de la estación %1").arg(QDir::toNativeSeparators(home));
}
