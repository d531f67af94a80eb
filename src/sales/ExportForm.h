#pragma once

#include "core/StationPaths.h"
#include "ExportDrives.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The export window without its widgets: which controls the set-up shows,
// recovery mode, and the export of VenDido to a drive for the management
// program.
//
// The copy on the drive is checked by reading it back and comparing every
// byte; only then is VenDido kept as VenDido.old and emptied, each file
// replaced whole and synced. Before the copy the export notes what it copies
// and where ("\datos\sistema\exporta.int"): a station stopped between the
// copy and the emptying finishes the export at its next start. A copy that
// is already on the drive when an export starts (an export of an older
// version that stopped half-way) is noticed, with a warning that those sales
// may be imported twice.
class ExportForm
{
public:
    explicit ExportForm(const StationPaths &paths);

    // A file holds data from this many bytes on.
    static constexpr qint64 kHoldsData = 11;

    // The set-up on the first tick of the window's timer.
    void Timer1Tick();
    // Command1, "Recuperar Datos Ya Exportados".
    void Command1Click();
    // A drive chosen in Drive1: the export or the recovery runs at once.
    void chooseDrive(const ExportDrives::Drive &drive);

    bool drive1Visible() const { return m_drive1Visible; }
    bool command1Visible() const { return m_command1Visible; }
    QString Label3() const { return m_label3; }
    QString Label5() const { return m_label5; }
    // The window closes after a checked export or recovery.
    bool finished() const { return m_finished; }
    // Something the pharmacist must know after a finished export.
    QString warning() const { return m_warning; }
    // Why the last export failed, for the log; the window shows the fixed
    // error text.
    QString failure() const { return m_failure; }

    // At start: finishes an export that stopped after its copy reached the
    // drive (VenDido.old takes the sales, VenDido keeps only later ones), or
    // drops the note of one that stopped before. What to tell the
    // pharmacist, or nothing.
    static QString finishInterruptedExport(const StationPaths &paths);
    static QString notePath(const StationPaths &paths);

    QString exportPath() const;
    QString keptPath() const;
    static QString targetPath(const ExportDrives::Drive &drive);

    // How the copy on the drive is read back; tests give a drive that
    // answers with other bytes.
    using ReadBack = std::function<QByteArray(const QString &path, bool *ok)>;
    void setReadBack(ReadBack readBack) { m_readBack = std::move(readBack); }

    static const QString kInitialLabel5;
    static const QString kErrorText;

private:
    bool holdsData(const QString &path) const;
    void fail(const QString &reason);

    StationPaths m_paths;
    ReadBack m_readBack;
    bool m_drive1Visible = true;
    bool m_command1Visible = false;
    QString m_label3 = QStringLiteral("a la unidad");
    QString m_label5 = kInitialLabel5;
    bool m_finished = false;
    QString m_warning;
    QString m_failure;
};
