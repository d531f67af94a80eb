#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// m_dir must be declared before m_path, because m_path is read from the directory just created.
TempHome::TempHome()
    : m_dir(std::make_unique<QTemporaryDir>())
    , m_path(m_dir->path())
{
}

// m_dir stays null, so this object never removes the folder.
TempHome::TempHome(const QString &existingHome)
    : m_path(existingHome)
{
}

StationPaths TempHome::paths() const
{
    // An empty environment, so the machine's drive variables never redirect the paths.
    return StationPaths(m_path, QProcessEnvironment());
}

QString TempHome::write(const QString &relativePath, const QByteArray &bytes) const
{
    const QString full = QDir(m_path).filePath(relativePath);
    // Creates any missing parent folders first.
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    // The full path is returned even if opening failed.
    return full;
}

QByteArray TempHome::read(const QString &relativePath) const
{
    QFile file(QDir(m_path).filePath(relativePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
