#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

} // namespace

namespace SafeFile {

QString writeWhole(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    bool given = false;
    return writeWhole(
        path,
        [&]() -> QByteArrayView {
            if (given)
                return {};
            given = true;
            return bytes;
        },
        ownerOnly);
}

QString writeWhole(const QString &path, const std::function<QByteArrayView()> &next, bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("No se puede crear %1: %2").arg(path, file.errorString());
    if (ownerOnly)
        file.setPermissions(kOwnerFile);
    for (QByteArrayView piece = next(); !piece.isEmpty(); piece = next()) {
        if (file.write(piece.data(), piece.size()) != piece.size()) {
            const QString error = file.errorString();
            file.cancelWriting();
            return QStringLiteral("No se puede escribir %1: %2").arg(path, error);
        }
    }
    if (!file.commit())
        return QStringLiteral("No se puede guardar %1: %2").arg(path, file.errorString());
    return {};
}

QString append(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    QFile file(path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("No se puede abrir %1: %2").arg(path, file.errorString());
    if (ownerOnly && !existed)
        file.setPermissions(kOwnerFile);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return QStringLiteral("No se puede escribir %1: %2").arg(path, file.errorString());
    if (::fsync(file.handle()) != 0)
        return QStringLiteral("No se puede asegurar %1 en disco").arg(path);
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
    return file.read(maxBytes);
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
    return true;
}

} // namespace SafeFile
