#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempHome::TempHome() = default;

StationPaths TempHome::paths() const
{
    return StationPaths(m_dir.path(), QProcessEnvironment());
}

QString TempHome::write(const QString &relativePath, const QByteArray &bytes) const
{
    const QString full = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return full;
}

QByteArray TempHome::read(const QString &relativePath) const
{
    QFile file(m_dir.filePath(relativePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
