/*
 * Runs the start-up procedure of the expansion window and settles StationState::StationMode. A
 * start script on drive C decides between server and workstation. On a workstation, the newest
 * dated backup is found under two base folders and each product file is expanded through the
 * Expander into the program's "\csegur". Progress, messages and the Continue button go through
 * ExpansionView, and continueClicked completes the decision when the user presses Continue.
 */
#include "BackupExpansion.h"

#include "GzipExpander.h"
#include "core/Clock.h"
#include "core/SafeFile.h"
#include "core/StationPaths.h"
#include "core/TextCodec.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"

#include <QFileInfo>

namespace {

// One backup member: its name inside the copy folder, its path under the program folder, whether
// its failure stops the procedure, and the progress percentage shown once it has been tried.
struct BackupFile
{
    const char16_t *source;
    const char16_t *destination;
    bool required;
    int progress;
};

// The two optional files come first and the two required ones after, with progress values of 10,
// 20, 60 and 100.
const BackupFile kFiles[] = {
    {u"\\NOM-BD~VELMARCO~FARM-4~.f_C", u"\\csegur\\nom-bd", false, 10},
    {u"\\INN-BD~VELMARCO~FARM-4~.f_C", u"\\csegur\\inn-bd", false, 20},
    {u"\\BASEA~VELMARCO~FARM-5~.f_C", u"\\csegur\\basea", true, 60},
    {u"\\BASEY~VELMARCO~FARM-5~.f_C", u"\\csegur\\basey", true, 100},
};

// A copy's date is the modification date of this file; a copy folder without it is not counted.
const QString kAgeFile = QStringLiteral("\\BASEA~VELMARCO~FARM-5~.f_C");

} // namespace

BackupExpansion::BackupExpansion(StationLogic &station, Expander &expander)
    : m_station(station)
    , m_expander(expander)
{
}

void BackupExpansion::load()
{
    // Only clears the catalogue lists; the station mode is decided later, in run.
    m_station.procedures().clearCatalogueLists();
}

std::optional<bool> BackupExpansion::isServerScript(const QString &path)
{
    bool ok = false;
    // Reads at most 16 MiB. A failed read gives nullopt, so callers can tell an unreadable script
    // from one without the marker.
    const QByteArray bytes = SafeFile::read(path, &ok, 16 * 1024 * 1024);
    if (!ok)
        return std::nullopt;
    for (const QByteArray &line : TextCodec::splitLines(bytes)) {
        // Each line is decoded from CP1252 and upper-cased before the search, so the marker
        // matches in any case.
        if (TextCodec::fromCp1252(line).toUpper().contains(serverMarker()))
            return true;
    }
    return false;
}

QString BackupExpansion::dateKey(const QDate &date)
{
    // Two digits each of year, month and day, for example 5 March 2024 becomes "240305". Comparing
    // these strings orders dates only within a single century.
    return date.toString(QStringLiteral("yyMMdd"));
}

BackupExpansion::Copy BackupExpansion::newestCopy(const StationPaths &paths, const QStringList &baseFolders)
{
    // The bases are tried in order, and the first base holding any dated copy wins, even when a
    // later base has a newer one.
    for (const QString &base : baseFolders) {
        Copy best;
        QString bestKey;
        // Each base has ten copy folders, the base name followed by a digit from 0 to 9.
        for (int digit = 0; digit <= 9; ++digit) {
            const QString folder = base + QString::number(digit);
            const QFileInfo info(paths.drive(folder + kAgeFile));
            if (!info.isFile())
                continue;
            const QDate date = info.lastModified().date();
            const QString key = dateKey(date);
            // A later copy of the same day does not replace an earlier one.
            if (key > bestKey) {
                bestKey = key;
                best = {folder, Clock::shortDateText(date), digit};
            }
        }
        if (best.found())
            return best;
    }
    return {};
}

void BackupExpansion::run(ExpansionView &view)
{
    StationState &s = m_station.state();
    const StationPaths &paths = m_station.paths();

    // An unreadable script changes nothing here, so a station still in mode 9 falls through to
    // catalogue-only mode below.
    if (const std::optional<bool> server = isServerScript(paths.drive(QStringLiteral("c:\\i.bat")))) {
        if (*server) {
            view.setMessage(QStringLiteral("SERVIDOR\nde Qualdo Visual\nEjecutado de forma autónoma"));
            s.StationMode = 2;
        }
        // A readable script without the marker turns mode 9 into workstation mode 3. A server,
        // already set to 2, is not affected.
        if (s.StationMode == 9) {
            view.setMessage(QStringLiteral("PUESTO\nde Qualdo Visual\nEjecutado de forma autónoma"));
            s.StationMode = 3;
        }
    }
    if (s.StationMode == 2 || s.StationMode == 3)
        view.setTitle(QStringLiteral("Qualdo Mini"));

    QString note;
    // Mode 9 at this point means the script could not be read: the station runs as catalogue only
    // (mode 4) and the window closes at once.
    if (s.StationMode == 9) {
        s.StationMode = 4;
        view.finish();
        return;
    }
    if (s.StationMode == 3) {
        const Copy copy = newestCopy(paths, {QStringLiteral("c:\\FarLocal\\$$copias"), QStringLiteral("C:\\$$Copias")});
        // A workstation without any dated copy cannot work: the user is told and the program ends.
        if (!copy.found()) {
            view.messageBox(
                QStringLiteral("Esta versión de qualdoMini sólo funciona en puestos de QualdoVisial con copia de seguridad"));
            m_station.endProgram();
            return;
        }
        view.setMessage(QStringLiteral("Copia del día \n") + copy.dateText);
        SafeFile::makeFolder(paths.program(QStringLiteral("\\csegur")));

        for (const BackupFile &file : kFiles) {
            const QString source = paths.drive(copy.folder + QString::fromUtf16(file.source));
            const QString destination = paths.program(QString::fromUtf16(file.destination));
            // ExpandFileA returns 0 on failure. Progress advances whether the file succeeded or
            // not.
            const int result = m_expander.ExpandFileA(source, destination);
            view.setProgress(file.progress);
            if (result != 0)
                continue;
            // A failed optional file only leaves a note, shown at the end, and the remaining files
            // are still tried.
            if (!file.required) {
                note = QStringLiteral(
                    "No encontrará por nombre hasta que haga copias de seguridad en el servidor y en este puesto");
                continue;
            }
            // A failed required file leaves mode 8 and returns without finish, so the window stays
            // open with its Continue button.
            view.setMessage(QStringLiteral("ERROR\nal recuperar la copia"));
            view.showContinue();
            s.StationMode = 8;
            return;
        }
        s.StationMode = 3;
    }

    if (!note.isEmpty())
        view.setMessage(note);
    // The last message stays visible for two seconds before the window closes.
    view.pause(2000);
    view.finish();
}

void BackupExpansion::continueClicked()
{
    StationState &s = m_station.state();
    // Any mode other than 8 becomes catalogue-only mode 4; mode 8 is left unchanged.
    if (s.StationMode != 8)
        s.StationMode = 4;
}
