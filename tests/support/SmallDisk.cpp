/*
 * A folder that runs out of space on demand. As root it is a tmpfs mount of the given size, and
 * fill() writes a filler file until the kernel refuses. Otherwise, or when
 * QUALDOMINI_TEST_NO_MOUNT is set, fill() arms SafeFile's write-failure seam for the folder.
 * release() undoes either, and the destructor releases before unmounting.
 */
#include "SmallDisk.h"

#include "core/SafeFile.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(const QString &folder, qint64 bytes)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    // mode=0700 keeps the mounted folder private to its owner; size caps its room in bytes.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    // QUALDOMINI_TEST_NO_MOUNT=1 tries the seam where mounting would work.
    m_mounted = !qEnvironmentVariableIsSet("QUALDOMINI_TEST_NO_MOUNT")
        && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // The filler file is removed and the seam cleared before the mount goes.
    release();
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

QString SmallDisk::fillerPath() const
{
    return m_folder + QStringLiteral("/.filler");
}

void SmallDisk::fill()
{
    if (!m_mounted) {
        SafeFile::Testing::failWritesUnder(m_folder);
        return;
    }
    const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    // Whole pages first, then single bytes, until the kernel refuses.
    const QByteArray page(4096, 'x');
    // Whole 4096-byte pages fill most of the room quickly; single bytes then take whatever a page
    // could not fit.
    while (::write(fd, page.constData(), size_t(page.size())) > 0) { }
    while (::write(fd, "x", 1) > 0) { }
    ::close(fd);
}

void SmallDisk::release()
{
    // An empty path disarms the seam; this runs even when the disk was mounted.
    SafeFile::Testing::failWritesUnder(QString());
    QFile::remove(fillerPath());
}
