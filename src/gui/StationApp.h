#pragma once

#include "QtNotePrinter.h"
#include "station/ProcedureRouter.h"
#include "WidgetUi.h"

#include <memory>

class QualdoMini;
class SecretStore;
class StationLogic;
class StationPaths;

// The whole station put together: the logic, its procedures, its windows.
// The program's main() and the GUI tests build it the same way.
class TrainingSession;

class StationApp
{
public:
    explicit StationApp(const StationPaths &paths);
    ~StationApp();

    // Creates the main window's state from the command line, shows the window
    // and starts its timers.
    void start(const QString &commandLine);
    // Before start: the station runs in training (session given) or offers
    // to restart in it; realHome is the pharmacy's own station home.
    void setTraining(TrainingSession *session, const QString &realHome);

    StationLogic &logic() { return *m_logic; }
    QualdoMini &window() { return *m_window; }

private:
    ProcedureRouter m_procedures;
    QtNotePrinter m_printers;
    WidgetUi m_ui;
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<StationLogic> m_logic;
    std::unique_ptr<QualdoMini> m_window;
    TrainingSession *m_training = nullptr;
    QString m_realHome;
};
