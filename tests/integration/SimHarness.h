/*
 * Starts recas-sim as a child process and builds a station whose real service client is pointed at
 * it. A test calls Simulator::start first, which reads the simulator's base URL from the first
 * line the process prints. That URL goes through httpIni into the ini text that a Station writes
 * into its home before it creates the station logic. Station then sets pharmacy, credentials and
 * the current CIP, and its helpers read back the answer grid, the station's data files and its
 * alerts.
 */
#pragma once

#include "recas/RecasProcedures.h"
#include "StationFixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// recas-sim on this machine and a station whose real service client talks to
// it, for the integration tests.

inline const QString kCip = QStringLiteral("GAMA550318512345");

// recas-sim in the background on a free port, ended with the test.
class Simulator
{
public:
    // The data file is the simulator's own fixture unless one is given.
    bool start(const QStringList &extra, QString *why,
        const QString &data = QStringLiteral(QM_TEST_DATA "/recas/sim-data.json"))
    {
        // The log lives inside the temporary directory, so log() can read it until the Simulator
        // is destroyed.
        m_log = m_dir.filePath(QStringLiteral("sim.log"));
        m_process.setProgram(QStringLiteral(RECAS_SIM));
        // Port 0 leaves the choice of a free port to the simulator, so the only way to learn the
        // port is the URL it prints. The caller's extra arguments go after the fixed ones.
        m_process.setArguments(QStringList { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                                   data, QStringLiteral("--log"), m_log }
            + extra);
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            *why = m_process.errorString();
            return false;
        }
        // The announcement may arrive in pieces, so output is collected until a newline appears.
        // The loop also ends when 10 s pass with no output or the process stops.
        QByteArray first;
        while (!first.contains('\n') && m_process.waitForReadyRead(10000))
            first += m_process.readAllStandardOutput();
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("(https?)://127\\.0\\.0\\.1:(\\d+)/")).match(QString::fromUtf8(first));
        if (!m.hasMatch()) {
            *why = QString::fromUtf8(first + m_process.readAllStandardError());
            return false;
        }
        m_url = m.captured(0);
        return true;
    }

    ~Simulator()
    {
        // Asks the process to stop, kills it if it has not finished after 5 s, then waits again.
        // The process is gone before the temporary directory is removed.
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString url() const { return m_url; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString log() const
    {
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    // Declared first, so it is destroyed after m_process and the directory outlives the simulator.
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_url;
    QString m_log;
};

struct Station
{
    StationFixture station { true };
    // Built after station, because its declaration comes later and it takes station.logic.
    RecasProcedures recas { station.logic };

    explicit Station(const QString &ini, const QString &pharmacy = QStringLiteral("16000123"),
        const QString &user = QStringLiteral("farmacia123"),
        const QString &password = QStringLiteral("clave-de-prueba"))
    {
        // The client's ini is in the home before the logic is created, and the state fields are
        // filled only after create.
        station.home.write(QStringLiteral("RecasClient.ini"), ini.toUtf8());
        station.logic.create(QString());
        StationState &s = station.state();
        s.PharmacyCode = pharmacy;
        s.ServiceUser = user;
        s.ServicePassword = password;
        s.CurrentCip = kCip;
    }

    StationState &state() { return station.state(); }
    FakeUi &ui() { return station.ui; }
    QByteArray datos(const QString &name) const
    {
        // The name is given as a backslash path under datos. A missing or unreadable file yields
        // an empty array.
        QFile file(station.logic.paths().program(QStringLiteral("\\datos\\") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList answerRows()
    {
        QStringList rows;
        // Skips header row 0 and the grid's last row, and joins element and value, e.g.
        // "RECAS_CodigoResultado=SESCAM_EXE_000". A grid with fewer than three rows gives an empty
        // list.
        for (int r = 1; r < state().grid.rows() - 1; ++r)
            rows.append(state().grid.text(r, 0) + u'=' + state().grid.text(r, 1));
        return rows;
    }
    QString lastAlertTitle() { return ui().lastAlert().titulo; }
};

// The timeout is passed as text, so fractional values such as "0.5" reach the ini unchanged.
inline QString httpIni(const QString &url, const QString &timeout = QStringLiteral("10"))
{
    return QStringLiteral("[service]\nurl=%1\ntimeout=%2\n").arg(url, timeout);
}
