#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

// Where the station's Windows-style paths live on this machine.
//
// The station home stands for the program directory and the current
// directory: "\datos\..." and "catalogo\..." resolve under it. Drive letters
// map to host folders: from the [drives] section of station.ini in the home,
// overridden by QUALDOMINI_DRIVE_<LETTER>, by default <home>/drives/<letter>.
// The current drive is C, so "\VELMARCO\..." means "C:\VELMARCO\...".
//
// Windows compares names without case; each part of a path that already
// exists on disk under another case is found and used as it is spelled there.
class StationPaths
{
public:
    StationPaths() = default;
    explicit StationPaths(const QString &home,
                          const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

    QString home() const { return m_home; }
    QChar currentDrive() const { return u'C'; }
    QString driveRoot(QChar letter) const;
    // The letters the station knows, in order: the current drive and every
    // letter mapped in station.ini or the environment.
    QList<QChar> driveLetters() const;

    // A path of the program directory: "\datos\ReConfigL", "datos\sistema\x",
    // "catalogo\catalogo.txt" all resolve under the home.
    QString program(const QString &windowsPath) const;

    // A path on a drive: "C:\QualdoMini\Datos", "c:\i.bat", or "\VELMARCO\farm-5\baseA"
    // on the current drive.
    QString drive(const QString &windowsPath) const;

    // Joins the parts of a relative Windows path under base, matching the
    // parts that exist without regard to case.
    static QString resolveUnder(const QString &base, const QString &windowsPath);

private:
    QString m_home;
    QHash<QChar, QString> m_drives;
};
