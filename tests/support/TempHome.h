#pragma once

#include "core/StationPaths.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A station home in a temporary folder, with drive C inside it, so tests never
// touch a real home or drive.
class TempHome
{
public:
    TempHome();

    QString path() const { return m_dir.path(); }
    // Paths resolve without the machine's QUALDOMINI_DRIVE_* variables.
    StationPaths paths() const;

    // Writes a file under the home (a relative path with slashes).
    QString write(const QString &relativePath, const QByteArray &bytes) const;
    QByteArray read(const QString &relativePath) const;

private:
    QTemporaryDir m_dir;
};
