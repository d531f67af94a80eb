#include "SafeFile.h"

#include "FaultPoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

QString &failingFolder()
{
    static QString folder;
    return folder;
}

// The test seam: a path under the folder given to failWritesUnder.
bool writesFail(const QString &path)
{
    const QString &folder = failingFolder();
    if (folder.isEmpty())
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return absolute == folder || absolute.startsWith(folder + u'/');
}

// Why a write failed, in words the pharmacist understands; the commonest
// causes get their own, the rest the system's text.
QString reason(int errorNumber, const QString &systemText)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no queda espacio en el disco");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso de escritura");
    case EROFS:
        return QStringLiteral("el disco es de sólo lectura");
    case EIO:
        return QStringLiteral("error de lectura o escritura en el disco");
    default:
        return systemText.isEmpty() ? QStringLiteral("error del sistema %1").arg(errorNumber) : systemText;
    }
}

} // namespace

namespace SafeFile {

Replacement::Replacement(const QString &path, bool ownerOnly, const char *faultPoints)
    : m_path(path)
    , m_faultPoints(faultPoints)
    , m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("No se puede crear %1: %2").arg(path, reason(errno, m_file.errorString()));
        return;
    }
    m_open = true;
    if (ownerOnly)
        m_file.setPermissions(kOwnerFile);
}

void Replacement::reach(const char *step)
{
    if (!m_faultPoints.isEmpty())
        FaultPoint::reach(QByteArray(m_faultPoints + step).constData());
}

void Replacement::fail(const QString &what, int errorNumber)
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("No se puede %1 %2: %3").arg(what, m_path, reason(errorNumber, m_file.errorString()));
}

bool Replacement::write(const char *data, qint64 size)
{
    if (!m_open || !m_error.isEmpty())
        return false;
    if (writesFail(m_path)) {
        fail(QStringLiteral("escribir"), ENOSPC);
        return false;
    }
    errno = 0;
    if (m_file.write(data, size) != size) {
        fail(QStringLiteral("escribir"), errno);
        return false;
    }
    if (!m_begun) {
        m_begun = true;
        reach(".begun");
    }
    return true;
}

QString Replacement::commit()
{
    if (!m_open)
        return m_error.isEmpty() ? QStringLiteral("No se puede guardar %1").arg(m_path) : m_error;
    // The buffered bytes reach the file only at the flush, and a full disk
    // may refuse them only then or at the sync: QSaveFile's commit would
    // rename a short file into place regardless.
    if (m_error.isEmpty()) {
        errno = 0;
        if (!m_file.flush())
            fail(QStringLiteral("escribir"), errno);
    }
    if (m_error.isEmpty() && ::fsync(m_file.handle()) != 0)
        fail(QStringLiteral("asegurar en disco"), errno);
    if (!m_error.isEmpty()) {
        cancel();
        return m_error;
    }
    reach(".written");
    m_open = false;
    if (!m_file.commit()) {
        fail(QStringLiteral("guardar"), errno);
        return m_error;
    }
    reach(".renamed");
    syncFolder(QFileInfo(m_path).absolutePath());
    return {};
}

void Replacement::cancel()
{
    if (!m_open)
        return;
    m_open = false;
    m_file.cancelWriting();
    m_file.commit(); // after cancelWriting this only removes the temporary file
}

QString writeWhole(const QString &path, const QByteArray &bytes, bool ownerOnly, const char *faultPoints)
{
    Replacement file(path, ownerOnly, faultPoints);
    file.write(bytes);
    return file.commit();
}

QString writeWhole(const QString &path, const std::function<QByteArrayView()> &next, bool ownerOnly)
{
    Replacement file(path, ownerOnly);
    for (QByteArrayView piece = next(); !piece.isEmpty(); piece = next()) {
        if (!file.write(piece.data(), piece.size()))
            break;
    }
    return file.commit();
}

QString append(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    QFile file(path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return QStringLiteral("No se puede abrir %1: %2").arg(path, reason(errno, file.errorString()));
    const qint64 sizeBefore = file.size();
    if (ownerOnly && !existed)
        file.setPermissions(kOwnerFile);
    // A failed append leaves no head of its record behind for a reader to
    // take for a whole one.
    auto undo = [&](const QString &error) {
        file.close();
        if (existed)
            QFile::resize(path, sizeBefore);
        else
            QFile::remove(path);
        return error;
    };
    if (writesFail(path))
        return undo(QStringLiteral("No se puede escribir %1: %2").arg(path, reason(ENOSPC, QString())));
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush())
        return undo(QStringLiteral("No se puede escribir %1: %2").arg(path, reason(errno, file.errorString())));
    if (::fsync(file.handle()) != 0)
        return undo(QStringLiteral("No se puede asegurar %1 en disco: %2").arg(path, reason(errno, QString())));
    if (!existed)
        syncFolder(QFileInfo(path).absolutePath());
    return {};
}

QByteArray read(const QString &path, bool *ok, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    // Read by the file's size: QIODevice::read(n) sets aside n bytes first,
    // and the cap is far larger than most files (with strict memory
    // accounting, too large to be granted). Whatever the file gained since
    // its size was taken is read after, a piece at a time.
    constexpr qint64 kPiece = 1024 * 1024;
    QByteArray bytes = file.read(qBound<qint64>(0, file.size(), maxBytes));
    while (bytes.size() < maxBytes && !file.atEnd()) {
        const QByteArray more = file.read(qMin(maxBytes - bytes.size(), kPiece));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return bytes;
}

bool makeFolder(const QString &path, bool ownerOnly)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    // Create parents one by one so that each one this call makes gets the
    // owner-only permission, not just the last.
    const QString parent = info.path();
    if (parent != path && !QFileInfo(parent).isDir() && !makeFolder(parent, ownerOnly))
        return false;
    if (!QDir().mkdir(path))
        return QFileInfo(path).isDir();
    if (ownerOnly)
        QFile::setPermissions(path, kOwnerFolder);
    syncFolder(parent);
    return true;
}

bool restrictToOwner(const QString &path, bool recursive)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink())
        return true;
    bool ok = true;
    const QFileDevice::Permissions wide = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(path);
    if (now & wide)
        ok = QFile::setPermissions(path, now & ~wide);
    if (recursive && info.isDir()) {
        const QFileInfoList entries
            = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries)
            ok = restrictToOwner(entry.filePath(), true) && ok;
    }
    return ok;
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool remove(const QString &path)
{
    if (!QFile::exists(path))
        return true;
    if (!QFile::remove(path))
        return false;
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

namespace Testing {

void failWritesUnder(const QString &folder)
{
    failingFolder() = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
}

} // namespace Testing

} // namespace SafeFile
