/*
 * Reads section [service] of the INI into RecasClientSettings. The URL is trimmed and parsed
 * strictly, the certificate and CA paths are resolved against the station home, and the timeout is
 * converted from seconds to milliseconds.
 */
#include "RecasClientSettings.h"

#include <QDir>
#include <QSettings>

namespace {

QString underHome(const QString &path, const QString &home)
{
    // An empty path stays empty, meaning none. absoluteFilePath leaves absolute paths as they are.
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QDir(home).absoluteFilePath(path));
}

} // namespace

RecasClientSettings RecasClientSettings::load(const QString &iniPath, const QString &home)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("service"));
    RecasClientSettings s;
    s.url = QUrl(ini.value(QStringLiteral("url")).toString().trimmed(), QUrl::StrictMode);
    s.certificate = underHome(ini.value(QStringLiteral("certificate")).toString().trimmed(), home);
    s.ca = underHome(ini.value(QStringLiteral("ca")).toString().trimmed(), home);
    bool ok = false;
    const double seconds = ini.value(QStringLiteral("timeout")).toDouble(&ok);
    // Example: 2.5 gives 2500 ms and 7200 is capped at 3600000 ms. Zero, a negative value or a
    // non-number keeps the default 30000.
    if (ok && seconds > 0)
        s.timeoutMs = int(qMin(seconds, 3600.0) * 1000);
    return s;
}
