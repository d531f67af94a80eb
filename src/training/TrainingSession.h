#pragma once

#include "DemoHome.h"
#include "TrainingService.h"

#include <QString>

// A station run in training: its own home made from invented data, its own
// service simulator, and nothing of the pharmacy's: no real drive, password,
// certificate or keyring reaches it.
class TrainingSession
{
public:
    explicit TrainingSession(const QString &realHome);

    // Prepares the training home (anew when reset), starts the simulator and
    // sets this process's environment for the training station. Empty on
    // success, else why not, in Spanish.
    QString begin(bool reset);

    QString home() const;
    // The cases a trainer picks from; choosing one that needs a service fault
    // (or leaving such a case) restarts the simulator accordingly.
    static QList<DemoCase> cases();
    QString choose(const DemoCase &chosen);
    QString faultInUse() const { return m_fault; }

    // The arguments that start the station again in training.
    static QStringList restartArguments(const QString &realHome, bool reset);

private:
    QString m_realHome;
    QString m_program;
    QString m_fault;
    TrainingService m_service;
};
