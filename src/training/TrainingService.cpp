#include "TrainingService.h"

#include "DemoHome.h"
#include "core/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 10000;


} // namespace

TrainingService::~TrainingService()
{
    stop();
}

QString TrainingService::findProgram()
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : { QDir(here).filePath(QStringLiteral("recas-sim")),
             QDir(here).filePath(QStringLiteral("../../tools/recas-sim/recas-sim")) }) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return QString();
}

QString TrainingService::start(const QString &program, const QString &trainingHome, const QString &fault)
{
    stop();
    // The drain of an earlier run would eat the first line of this one.
    QObject::disconnect(&m_process, &QProcess::readyReadStandardOutput, nullptr, nullptr);
    if (program.isEmpty())
        return QStringLiteral("No se encuentra el simulador del servicio (recas-sim)");
    const QDir home(trainingHome);
    m_process.setProgram(program);
    // A free port the first time; a restart (a case with or without a fault)
    // keeps it, because the station's service client holds the address it
    // read at its first call.
    QStringList arguments { QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--data"),
        home.filePath(QStringLiteral("recas-sim.json")), QStringLiteral("--log"),
        home.filePath(QStringLiteral("recas-sim.log")) };
    if (!fault.isEmpty())
        arguments << QStringLiteral("--fault") << fault;
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const pid_t station = ::getpid();
    m_process.setChildProcessModifier([station] {
        // The simulator ends with the station, however the station ends; if
        // the station is already gone, it ends at once.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != station)
            ::_exit(1);
    });
    m_process.start();
    if (!m_process.waitForStarted(kStartMs))
        return QStringLiteral("No se puede iniciar el simulador del servicio: ") + m_process.errorString();

    // Its first line names the port it took.
    static const QRegularExpression listening(QStringLiteral("127\\.0\\.0\\.1:(\\d+)/"));
    QByteArray line;
    while (!line.contains('\n') && m_process.waitForReadyRead(kStartMs))
        line += m_process.readLine();
    const QRegularExpressionMatch match = listening.match(QString::fromLatin1(line));
    if (!match.hasMatch()) {
        stop();
        return QStringLiteral("El simulador del servicio no se ha puesto a escuchar");
    }
    m_port = quint16(match.captured(1).toUInt());
    // Whatever it prints later is not read; drained, it cannot fill the pipe.
    QObject::connect(
        &m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { m_process.readAllStandardOutput(); });

    const QString error = SafeFile::writeWhole(
        home.filePath(QStringLiteral("RecasClient.ini")), DemoHome::clientSettings(m_port), false);
    if (!error.isEmpty()) {
        stop();
        return QStringLiteral("No se puede apuntar la formación al simulador: ") + error;
    }
    return QString();
}

void TrainingService::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}
