/*
 * Drives the export window's state and copies VenDido to a chosen drive, then keeps it as
 * VenDido.old and empties it. Timer1Tick sets the first view, Command1Click switches to recovery,
 * and chooseDrive runs the copy. The mode travels in Label3, whose "Rec" prefix chooseDrive
 * checks. A normal export writes a note with the size, SHA-256 and target of what it copies, and
 * removes it once VenDido is emptied; finishInterruptedExport, run at start, uses a note left
 * behind to finish or drop that export.
 */
#include "ExportForm.h"

#include "core/FaultPoint.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

// The export file gathers days of sales; far beyond that is not ours.
constexpr qint64 kMaxExport = 512 * 1024 * 1024;

const QString kRecuperar = QStringLiteral("Recuperar Datos Ya Exportados");

const QByteArray kNoteHeader = "QUALDOMINI-EXPORTA 1";

// Hex text, compared as bytes with the third line of the note.
QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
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
    // With at least kHoldsData bytes to export the initial view stays. Otherwise the drive list
    // hides, and recovery is offered only when VenDido.old holds data.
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
    // Nothing runs after a finished export, or while the drive list is hidden, as it is when there
    // is nothing to export.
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
    // The bytes read must match the file's current size, so a short read fails.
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
        // A drive copy of 100 bytes that a VenDido of 150 begins with gives the partial warning; a
        // copy of the same 150 bytes gives the same-sales warning. The export goes on either way.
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

    // An export first notes what it copies where: a station stopped before
    // VenDido is emptied finishes the export at its next start, so that the
    // sales already on the drive are not exported a second time.
    const QString note = notePath(m_paths);
    // Recovery writes no note: VenDido is not touched, so there is nothing to finish.
    if (!recovery) {
        SafeFile::makeFolder(QFileInfo(note).path(), true);
        // Four CRLF lines (header, byte count, digest, target path) in the order
        // finishInterruptedExport reads them.
        const QByteArray text = kNoteHeader + "\r\n" + QByteArray::number(bytes.size()) + "\r\n" + digest(bytes)
            + "\r\n" + target.toUtf8() + "\r\n";
        const QString error = SafeFile::writeWhole(note, text, true);
        if (!error.isEmpty()) {
            fail(error);
            return;
        }
        FaultPoint::reach("export.note");
    }
    QString error = SafeFile::writeWhole(target, bytes, false);
    if (!error.isEmpty()) {
        // VenDido is unchanged, so the note would only point at a copy that is not whole.
        SafeFile::remove(note);
        fail(error);
        return;
    }
    FaultPoint::reach("export.target");
    bool readBack = false;
    if (m_readBack(target, &readBack) != bytes || !readBack) {
        SafeFile::remove(note);
        fail(QStringLiteral("La copia en ") + target + QStringLiteral(" no coincide con ") + source);
        return;
    }
    if (!recovery) {
        // VenDido.old is written before VenDido is emptied, so the sales are never left only on
        // the drive.
        error = SafeFile::writeWhole(keptPath(), bytes, true);
        if (error.isEmpty()) {
            FaultPoint::reach("export.kept");
            error = SafeFile::writeWhole(exportPath(), QByteArray(), true);
        }
        if (!error.isEmpty()) {
            // The drive holds the sales and VenDido still does: the note
            // stays, and the next start finishes the export.
            fail(error);
            return;
        }
        FaultPoint::reach("export.emptied");
        SafeFile::remove(note);
    }
    m_finished = true;
}

QString ExportForm::notePath(const StationPaths &paths)
{
    return paths.program(QStringLiteral("\\datos\\sistema\\exporta.int"));
}

QString ExportForm::finishInterruptedExport(const StationPaths &paths)
{
    const QString note = notePath(paths);
    bool ok = false;
    // No readable note means no export was interrupted.
    const QList<QByteArray> lines = TextCodec::splitLines(SafeFile::read(note, &ok, 64 * 1024));
    if (!ok)
        return {};
    bool sized = false;
    const qint64 size = lines.size() >= 4 ? lines.at(1).toLongLong(&sized) : 0;
    // A note that is short, has another header or has a bad size is dropped.
    if (lines.size() < 4 || lines.at(0) != kNoteHeader || !sized || size < 0) {
        SafeFile::remove(note);
        return {};
    }
    const QByteArray hash = lines.at(2);
    const QString target = QString::fromUtf8(lines.at(3));
    const ExportForm form(paths);

    bool read = false;
    // Sales charged after the note are appended to VenDido, so only its first size bytes must
    // match the digest.
    const QByteArray current = SafeFile::read(form.exportPath(), &read, kMaxExport);
    if (!read || current.size() < size || digest(current.left(size)) != hash) {
        // VenDido no longer starts with the sales noted: the export emptied
        // it before it stopped, or it never got that far.
        SafeFile::remove(note);
        return {};
    }
    const QByteArray exported = current.left(size);
    bool there = false;
    // The drive copy must equal those bytes exactly; otherwise dropping the note leaves VenDido
    // whole for a new export.
    if (SafeFile::read(target, &there, kMaxExport) != exported || !there) {
        SafeFile::remove(note);
        return QStringLiteral("La última exportación no llegó a copiar las ventas a %1. Siguen en el puesto: "
                              "expórtelas otra vez.")
            .arg(target);
    }
    // The checked copy is on the drive: VenDido keeps only the sales
    // charged after it.
    QString error = SafeFile::writeWhole(form.keptPath(), exported, true);
    // With a note of 1200 bytes and VenDido now at 1500, VenDido.old takes the first 1200 and
    // VenDido keeps the last 300.
    if (error.isEmpty())
        error = SafeFile::writeWhole(form.exportPath(), current.mid(size), true);
    // The note stays, so the next start tries again.
    if (!error.isEmpty()) {
        return QStringLiteral("La última exportación a %1 no llegó a terminar y no se puede terminar ahora: %2. "
                              "No exporte de nuevo estas ventas hasta que se termine al volver a abrir el programa.")
            .arg(target, error);
    }
    SafeFile::remove(note);
    return QStringLiteral("La última exportación a %1 se interrumpió después de copiar las ventas. Se ha terminado "
                          "ahora: Qualdo puede importarlas, una sola vez.")
        .arg(target);
}
