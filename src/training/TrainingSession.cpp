/*
 * Runs the station in training mode. begin prepares the training home under the real home and
 * stops if that fails. It then removes the pharmacy's drive mappings and certificate passphrase
 * from this process's environment, turns the keyring off, sets the demo service password and
 * starts the simulator. choose restarts the simulator only when a case's fault differs from the
 * one recorded. restartArguments builds the command line for another training run.
 */
#include "TrainingSession.h"

#include "core/Clock.h"
#include "TrainingHome.h"

#include <QProcessEnvironment>

TrainingSession::TrainingSession(const QString &realHome)
    : m_realHome(realHome)
{
}

QString TrainingSession::home() const
{
    return TrainingHome::folder(m_realHome);
}

QString TrainingSession::begin(bool reset)
{
    // A failed preparation returns before the environment is changed or the simulator is started.
    const QString error = TrainingHome::prepare(m_realHome, reset, Clock::now());
    if (!error.isEmpty())
        return error;

    // The pharmacy's own drives, password, certificate and keyring stay out
    // of practice: the training home maps its own drives.
    const QStringList names = QProcessEnvironment::systemEnvironment().keys();
    // The names come from a snapshot taken before the loop, so unsetting variables inside the loop
    // does not disturb it.
    for (const QString &name : names) {
        if (name.startsWith(QStringLiteral("QUALDOMINI_DRIVE_")))
            qunsetenv(name.toLocal8Bit().constData());
    }
    qunsetenv("QUALDOMINI_CERT_PASSPHRASE");
    qputenv("QUALDOMINI_NO_KEYRING", "1");
    qputenv("QUALDOMINI_SERVICE_PASSWORD", DemoHome::servicePassword().toUtf8());

    m_program = TrainingService::findProgram();
    // The program is kept so that choose can restart the same simulator later; an empty result
    // means it started.
    return m_service.start(m_program, home());
}

QList<DemoCase> TrainingSession::cases()
{
    return DemoHome::cases();
}

QString TrainingSession::choose(const DemoCase &chosen)
{
    // The same fault as before needs no restart. This covers choosing a case without a fault while
    // none is in use.
    if (chosen.fault == m_fault)
        return QString();
    const QString error = m_service.start(m_program, home(), chosen.fault);
    // On failure the fault is dropped, so choosing the same case again tries the restart instead
    // of returning early.
    m_fault = error.isEmpty() ? chosen.fault : QString();
    return error;
}

QStringList TrainingSession::restartArguments(const QString &realHome, bool reset)
{
    QStringList arguments { QStringLiteral("--home"), realHome, QStringLiteral("--formacion") };
    if (reset)
        arguments << QStringLiteral("--formacion-nueva");
    return arguments;
}
