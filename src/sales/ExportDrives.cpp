/*
 * Lists the places an export can go: each station drive letter first, then each mounted, ready,
 * writable volume that is a network share, sits on a removable device or is mounted under a
 * desktop mount folder. Roots are compared after cleanPath, so a volume already reachable through
 * a letter, or mounted at the same point twice, appears once.
 */
#include "ExportDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace ExportDrives {

namespace {

bool isNetworkType(const QString &type)
{
    static const QSet<QString> network = {
        QStringLiteral("nfs"),
        QStringLiteral("nfs4"),
        QStringLiteral("cifs"),
        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),
        QStringLiteral("sshfs"),
        QStringLiteral("fuse.sshfs"),
        QStringLiteral("davfs"),
        QStringLiteral("fuse.davfs2"),
        QStringLiteral("9p"),
        QStringLiteral("afs"),
    };
    return network.contains(type);
}

} // namespace

bool isExportVolume(const QString &fileSystemType, const QString &rootPath, bool removableDevice)
{
    // Network and removable volumes qualify wherever they are mounted; other volumes qualify only
    // by their mount point.
    if (isNetworkType(fileSystemType) || removableDevice)
        return true;
    return rootPath.startsWith(QStringLiteral("/media/")) || rootPath.startsWith(QStringLiteral("/run/media/"))
        || rootPath.startsWith(QStringLiteral("/mnt/"));
}

bool isRemovableDevice(const QString &device)
{
    if (!device.startsWith(QStringLiteral("/dev/")))
        return false;
    // A partition's folder sits inside its disk's, which holds the flag.
    QString dir = QFileInfo(QStringLiteral("/sys/class/block/") + device.mid(5)).canonicalFilePath();
    if (dir.isEmpty())
        return false;
    if (QFileInfo::exists(dir + QStringLiteral("/partition")))
        dir = QFileInfo(dir).path();
    QFile flag(dir + QStringLiteral("/removable"));
    return flag.open(QIODevice::ReadOnly) && flag.read(1) == "1";
}

QList<Drive> list(const StationPaths &paths)
{
    QList<Drive> drives;
    QSet<QString> roots;
    for (const QChar letter : paths.driveLetters()) {
        const QString root = paths.driveRoot(letter);
        drives.append({ QString(letter.toLower()) + u':', root });
        roots.insert(QDir::cleanPath(root));
    }
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // A volume mounted read-only can take no export.
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly()
            || roots.contains(QDir::cleanPath(volume.rootPath())))
            continue;
        const QString type = QString::fromLatin1(volume.fileSystemType());
        if (!isExportVolume(type, volume.rootPath(), isRemovableDevice(QString::fromLocal8Bit(volume.device()))))
            continue;
        QString text = volume.rootPath();
        if (!volume.name().isEmpty())
            text += QStringLiteral(" [") + volume.name() + u']';
        drives.append({ text, volume.rootPath() });
        roots.insert(QDir::cleanPath(volume.rootPath()));
    }
    return drives;
}

} // namespace ExportDrives
