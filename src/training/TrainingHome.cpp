#include "TrainingHome.h"

#include "core/FaultPoint.h"
#include "core/SafeFile.h"
#include "DemoHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TrainingHome {

QString folder(const QString &realHome)
{
    return QDir(realHome).filePath(QStringLiteral("formacion"));
}

QString markerName()
{
    return QStringLiteral("FORMACION.txt");
}

namespace {

// The mark says the folder is ours from the moment it is made; its text says
// whether it was made whole. A home cut short (a crash, a full disk) is
// made again at the next start instead of being refused as someone else's.
const QByteArray kMaking = "Carpeta de formación de QualdoMini: a medio preparar, se hará de nuevo.\n";
const QByteArray kMade = "Carpeta de formación de QualdoMini: datos inventados, se borra al reiniciarla.\n";

QString fill(const QString &path, const QString &marker, const QDateTime &now)
{
    if (const QString written = SafeFile::writeWhole(marker, kMaking); !written.isEmpty())
        return QStringLiteral("No se puede marcar la carpeta de formación %1: %2").arg(path, written);
    FaultPoint::reach("training.marked");
    DemoHome demo(path);
    const QString error = demo.write(now);
    if (!error.isEmpty())
        return QStringLiteral("No se puede preparar la formación: ") + error;
    // Its receipts say they are worth nothing; [drives] stays last.
    const QString ini = QDir(path).filePath(QStringLiteral("station.ini"));
    bool ok = false;
    QByteArray settings = SafeFile::read(ini, &ok);
    if (!ok || !settings.contains("[drives]"))
        return QStringLiteral("No se puede preparar la formación: no se puede leer %1").arg(ini);
    settings.replace("[drives]", "[training]\nactive=1\n\n[drives]");
    if (const QString written = SafeFile::writeWhole(ini, settings); !written.isEmpty())
        return QStringLiteral("No se puede preparar la formación: ") + written;
    if (const QString written = SafeFile::writeWhole(marker, kMade); !written.isEmpty())
        return QStringLiteral("No se puede marcar la carpeta de formación %1: %2").arg(path, written);
    return QString();
}

} // namespace

QString prepare(const QString &realHome, bool reset, const QDateTime &now)
{
    const QString path = folder(realHome);
    const QString marker = QDir(path).filePath(markerName());
    const QFileInfo info(path);
    // An empty folder of that name is taken: a start cut short before its
    // mark was written leaves one.
    if (info.exists() && !QFileInfo::exists(marker) && !QDir(path).isEmpty()) {
        // A folder of that name that this station did not make: it may hold
        // anything, and a practice run must not mix with it or remove it.
        return QStringLiteral("La carpeta %1 existe y no es de formación: cámbiele el nombre").arg(path);
    }
    const bool whole = SafeFile::read(marker) != kMaking;
    if (info.exists() && !reset && whole)
        return QString();
    if (info.exists() && !QDir(path).removeRecursively())
        return QStringLiteral("No se puede borrar la formación anterior en %1").arg(path);
    if (!QDir().mkpath(path))
        return QStringLiteral("No se puede crear la carpeta de formación %1").arg(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString error = fill(path, marker, now);
    // Nothing half made is left behind: the next start makes it whole.
    if (!error.isEmpty())
        QDir(path).removeRecursively();
    return error;
}

} // namespace TrainingHome
