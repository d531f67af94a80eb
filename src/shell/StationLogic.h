#pragma once

#include "HandOffFile.h"
#include "StationConfig.h"
#include "StationState.h"
#include "core/StationPaths.h"

#include <QObject>
#include <QTimer>

class NotePrinterBackend;
class SecretStore;
class StationProcedures;
class Ui;

// The main window's behaviour without its widgets: start-up, the hand-off
// polling, the dispatcher of every function key, toolbar button and menu
// item, and the configuration. It owns the station's state; the window shows
// that state and hands every key and click in here.
class StationLogic : public QObject
{
    Q_OBJECT

public:
    StationLogic(const StationPaths &paths, Ui &ui, StationProcedures &procedures, SecretStore &secrets,
                 NotePrinterBackend &printers, QObject *parent = nullptr);
    ~StationLogic() override;

    StationState &state() { return m_state; }
    const StationState &state() const { return m_state; }
    const StationPaths &paths() const { return m_paths; }
    Ui &ui() { return m_ui; }
    StationProcedures &procedures() { return m_procedures; }
    NotePrinterBackend &printers() { return m_printers; }
    HandOffFile &handOff() { return m_handOff; }
    SecretStore &secrets() { return m_secrets; }

    // Holds the station's timers still while a blocking call waits in a
    // local event loop, as the blocked window would; each one that was
    // running starts again on resume. Calls nest.
    void pauseTimers();
    void resumeTimers();

    // Creation of the main window, with the program's command line.
    void create(const QString &commandLine);
    // Destruction of the main window: hands control back and closes the files.
    void destroy();
    // Ends the program at once, as the flag "3" or a missing backup do.
    void endProgram();
    // Starts the first-tick and start-delay timers, as the window does once shown.
    void startTimers();

    void Timer1Tick();
    void Timer2Tick();
    void Timer3Tick();
    void Timer4Tick();
    QTimer &Timer2() { return m_timer2; }
    QTimer &Timer3() { return m_timer3; }

    // The dispatcher (index 0..11).
    void acc(int index);
    // A key pressed on the main window (Qt key code and its text).
    void keyDown(int key, const QString &text);
    void toolbarClick(int button);
    // Tells the user that the function of a disabled toolbar button cannot be
    // used now; false when the button is enabled.
    bool refuseDisabledButton(int button);

    void menuConfigurar();
    void menuExport();
    void menuSiste();
    void menuVelmarco();
    void Command1Click();
    void Command5Click();
    void Text1Enter();

    // Configuration: what the dialog shows and what it saves.
    StationSettings currentSettings() const;
    // Saves the settings to "\datos\ReConfigL" and the shared variables. Returns a
    // note for the dialog when the password stays in memory only, or an error.
    QString saveConfiguration(const StationSettings &settings);
    void loadConfiguration();
    QString configurationNote() const { return m_configurationNote; }

    // The maker's web site (station.ini, [maker] url).
    QString makerUrl() const;

    // Dispatcher index of a function key (Qt::Key_F1..F12), or -1.
    static int functionKeyIndex(int key);
    // Counter-sale function of a dispatcher index.
    static int saleFunctionOfIndex(int index);

    static QString secretKeyServicePassword() { return QStringLiteral("service-password"); }

private:
    void makeWorkingFolders();
    void openHandOff();
    void resetPrescriptionWindow();
    void dispatchSale(int index);
    void consultation(int index);
    bool leftoverPacks();
    void printNote();
    void enterSales();
    void refresh();

    StationState m_state;
    StationPaths m_paths;
    Ui &m_ui;
    StationProcedures &m_procedures;
    SecretStore &m_secrets;
    NotePrinterBackend &m_printers;
    HandOffFile m_handOff;
    QString m_configurationNote;
    bool m_inTimer3 = false;
    int m_timerPauses = 0;
    QList<QTimer *> m_pausedTimers;

    QTimer m_timer1;
    QTimer m_timer2;
    QTimer m_timer3;
    QTimer m_timer4;
};
