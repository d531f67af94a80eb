#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Expander;
class StationLogic;
class StationPaths;

// What the expansion window shows while the procedure runs.
class ExpansionView
{
public:
    virtual ~ExpansionView() = default;
    virtual void setTitle(const QString &text) = 0;    // Label2
    virtual void setMessage(const QString &text) = 0;  // Label3
    virtual void setProgress(int percent) = 0;         // ProgressBar1
    virtual void showContinue() = 0;                   // Command1 becomes visible
    // Waits, repainting but taking no commands.
    virtual void pause(int milliseconds) = 0;
    virtual void messageBox(const QString &text) = 0;
    // The procedure is over: the window closes.
    virtual void finish() = 0;
};

// Decides at start-up whether this station is the management program's server,
// a workstation with backups of its product files, or neither, and on a
// workstation expands the newest backup of the product files into "\csegur".
// The outcome is StationMode: 2 server, 3 workstation, 4 catalogue only,
// 8 a required file could not be expanded.
class BackupExpansion
{
public:
    struct Copy
    {
        QString folder; // the copy folder as the station names it: base and digit
        QString dateText;
        int digit = -1;
        bool found() const { return digit >= 0; }
    };

    BackupExpansion(StationLogic &station, Expander &expander);

    // "On load": the catalogue lists start empty.
    void load();
    // The window's Timer1 tick, once the window is visible.
    void run(ExpansionView &view);
    // Command1 ("&Continuar"): carry on with the catalogue only, unless a
    // required file failed.
    void continueClicked();

    // True when a line of the start script holds "VOVIVUZ0" in any case;
    // empty when the script cannot be read.
    static std::optional<bool> isServerScript(const QString &path);
    // The newest copy among the ten folders of the two bases.
    static Copy newestCopy(const StationPaths &paths, const QStringList &baseFolders);
    // Sort key of a copy's date: two digits each of year, month and day.
    static QString dateKey(const QDate &date);

    static QString serverMarker() { return QStringLiteral("VOVIVUZ0"); }

private:
    StationLogic &m_station;
    Expander &m_expander;
};
