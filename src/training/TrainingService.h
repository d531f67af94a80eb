#pragma once

#include <QProcess>
#include <QString>

// The e-prescription service simulator a training run talks to: started by
// the station on a free loopback port with the training home's patients, and
// stopped with it. The simulator also ends when the station is killed: it is
// told to at start (a parent-death signal), so no practice server is left
// behind.
class TrainingService
{
public:
    TrainingService() = default;
    ~TrainingService();
    TrainingService(const TrainingService &) = delete;
    TrainingService &operator=(const TrainingService &) = delete;

    // The simulator program: beside the station when installed, in the build
    // tree's tools folder when run from there.
    static QString findProgram();

    // Starts the simulator on the training home's data and points the home's
    // RecasClient.ini at it; a fault (one of the simulator's --fault kinds)
    // makes it fail every request. Empty on success, else why not, in Spanish.
    QString start(const QString &program, const QString &trainingHome, const QString &fault = QString());
    void stop();

    bool running() const { return m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};
