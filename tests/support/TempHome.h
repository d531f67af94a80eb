#pragma once

#include "core/StationPaths.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A station home in a temporary folder, with drive C inside it, so tests never
// touch a real home or drive.
class TempHome
{
public:
    TempHome();
    // The home of another fixture, left in place when this one goes: a
    // restarted station over the files a crashed one left.
    explicit TempHome(const QString &existingHome);

    QString path() const { return m_path; }
    // Paths resolve without the machine's QUALDOMINI_DRIVE_* variables.
    StationPaths paths() const;

    // Writes a file under the home (a relative path with slashes).
    QString write(const QString &relativePath, const QByteArray &bytes) const;
    QByteArray read(const QString &relativePath) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};
