#include "ExportForm.h"

#include "core/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The export file gathers days of sales; far beyond that is not ours.
constexpr qint64 kMaxExport = 512 * 1024 * 1024;

const QString kRecuperar = QStringLiteral("Recuperar Datos Ya Exportados");

// Replaces a file whole and makes it durable before returning: the data is
// synced before the rename, and the folder after it, so that a pulled drive
// or a crash leaves the old file or the new one.
QString writeSynced(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("No se puede crear %1: %2").arg(path, file.errorString());
    if (ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        const QString error = file.errorString();
        file.cancelWriting();
        return QStringLiteral("No se puede escribir %1: %2").arg(path, error);
    }
    if (!file.commit())
        return QStringLiteral("No se puede guardar %1: %2").arg(path, file.errorString());
    const int folder = ::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace

const QString ExportForm::kInitialLabel5
    = QStringLiteral("Desde Qualdo podrá importar estas dispensaciones y pasarlas a ventas");
const QString ExportForm::kErrorText = QStringLiteral("ERROR\nIntentelo de nuevo\nSalga y Vuelva a entrar a Exportar");

ExportForm::ExportForm(const StationPaths &paths)
    : m_paths(paths)
    , m_readBack([](const QString &path, bool *ok) { return SafeFile::read(path, ok, kMaxExport); })
{
}

QString ExportForm::exportPath() const
{
    return m_paths.program(QStringLiteral("\\datos\\VenDido"));
}

QString ExportForm::keptPath() const
{
    return m_paths.program(QStringLiteral("\\datos\\VenDido.old"));
}

QString ExportForm::targetPath(const ExportDrives::Drive &drive)
{
    return StationPaths::resolveUnder(drive.root, QStringLiteral("QualdoMini\\VenDido"));
}

bool ExportForm::holdsData(const QString &path) const
{
    const QFileInfo info(path);
    return info.isFile() && info.size() >= kHoldsData;
}

void ExportForm::Timer1Tick()
{
    if (holdsData(exportPath()))
        return;
    m_drive1Visible = false;
    m_label3.clear();
    if (holdsData(keptPath())) {
        m_command1Visible = true;
        m_label5 = QStringLiteral("No hay dispensaciones para exportar. Puede recuperar los últimos datos exportados.");
    } else {
        m_label5 = QStringLiteral("No hay dispensaciones para exportar");
    }
}

void ExportForm::Command1Click()
{
    m_label3 = kRecuperar;
    m_command1Visible = false;
    m_drive1Visible = true;
}

void ExportForm::fail(const QString &reason)
{
    m_failure = reason;
    m_label5 = kErrorText;
    m_drive1Visible = false;
}

void ExportForm::chooseDrive(const ExportDrives::Drive &drive)
{
    if (m_finished || !m_drive1Visible)
        return;
    m_warning.clear();
    m_failure.clear();
    const QString target = targetPath(drive);
    if (!SafeFile::makeFolder(QFileInfo(target).path())) {
        fail(QStringLiteral("No se puede crear la carpeta ") + QFileInfo(target).path());
        return;
    }
    m_label5 = QStringLiteral("Exportando a ") + drive.text.toUpper();

    const bool recovery = m_label3.startsWith(QStringLiteral("Rec"));
    const QString source = recovery ? keptPath() : exportPath();
    bool ok = false;
    const QByteArray bytes = SafeFile::read(source, &ok, kMaxExport);
    if (!ok || bytes.size() != QFileInfo(source).size()) {
        fail(QStringLiteral("No se puede leer ") + source);
        return;
    }

    if (!recovery) {
        // A copy already on the drive that is these very sales, or their
        // beginning, comes from an export that stopped before VenDido was
        // emptied: the management program may have imported it already.
        bool there = false;
        const QByteArray before = SafeFile::read(target, &there, kMaxExport);
        if (there && before.size() >= kHoldsData && bytes.startsWith(before)) {
            m_warning = before.size() == bytes.size()
                ? QStringLiteral(
                    "La unidad ya tenía estas mismas ventas: una exportación anterior no llegó a terminar. "
                    "Si Qualdo ya las importó, no las importe otra vez.")
                : QStringLiteral("La unidad tenía parte de estas ventas: una exportación anterior no llegó a terminar. "
                                 "Si Qualdo ya importó aquella copia, esas ventas se pasarían dos veces; "
                                 "compruébelo antes de importar.");
        }
    }

    QString error = writeSynced(target, bytes, false);
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    bool readBack = false;
    if (m_readBack(target, &readBack) != bytes || !readBack) {
        fail(QStringLiteral("La copia en ") + target + QStringLiteral(" no coincide con ") + source);
        return;
    }
    if (!recovery) {
        error = writeSynced(keptPath(), bytes, true);
        if (error.isEmpty())
            error = writeSynced(exportPath(), QByteArray(), true);
        if (!error.isEmpty()) {
            fail(error);
            return;
        }
    }
    m_finished = true;
}
