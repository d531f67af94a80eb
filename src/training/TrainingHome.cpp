#include "TrainingHome.h"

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

QString prepare(const QString &realHome, bool reset, const QDateTime &now)
{
    const QString path = folder(realHome);
    const QString marker = QDir(path).filePath(markerName());
    const QFileInfo info(path);
    if (info.exists() && !QFileInfo::exists(marker)) {
        // A folder of that name that this station did not make: it may hold
        // anything, and a practice run must not mix with it or remove it.
        return QStringLiteral("La carpeta %1 existe y no es de formación: cámbiele el nombre").arg(path);
    }
    if (info.exists() && !reset)
        return QString();
    if (info.exists() && !QDir(path).removeRecursively())
        return QStringLiteral("No se puede borrar la formación anterior en %1").arg(path);
    if (!QDir().mkpath(path))
        return QStringLiteral("No se puede crear la carpeta de formación %1").arg(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    DemoHome demo(path);
    const QString error = demo.write(now);
    if (!error.isEmpty())
        return QStringLiteral("No se puede preparar la formación: ") + error;
    // Its receipts say they are worth nothing; [drives] stays last.
    QFile ini(QDir(path).filePath(QStringLiteral("station.ini")));
    QByteArray settings;
    if (ini.open(QIODevice::ReadOnly))
        settings = ini.readAll();
    ini.close();
    settings.replace("[drives]", "[training]\nactive=1\n\n[drives]");
    if (const QString written = SafeFile::writeWhole(ini.fileName(), settings); !written.isEmpty())
        return QStringLiteral("No se puede preparar la formación: ") + written;

    // The mark goes last: a home cut short by a failure is made again whole.
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly)
        || file.write("Carpeta de formación de QualdoMini: datos inventados, se borra al reiniciarla.\n") < 0
        || !file.flush())
        return QStringLiteral("No se puede marcar la carpeta de formación %1").arg(path);
    return QString();
}

} // namespace TrainingHome
