/*
 * Integration tests for the training mode: TrainingHome builds a private practice folder beside
 * the real home, TrainingService runs the simulator process on a local port, and TrainingSession
 * ties both to the demo cases. Each test works in its own QTemporaryDir. Crashes are reproduced by
 * killing a forked child at a named fault point, and process ends are checked through /proc. The
 * last tests speak raw HTTP to the simulator to see whether a chosen case makes it fail or answer
 * normally.
 */
#include "KilledAt.h"
#include "training/TrainingHome.h"
#include "training/TrainingService.h"
#include "training/TrainingSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// A fixed clock, given to every prepare call, so each run builds the home from the same instant.
const QDateTime kNow(QDate(2026, 3, 31), QTime(9, 0));

// Gives an empty array when the file cannot be opened, so a missing file and an empty file compare
// the same.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gone, or left only as a zombie for its new parent to reap.
bool processEnded(qint64 pid)
{
    // Linux procfs: the state letter follows the ") " that closes the command name, so it sits two
    // bytes after the last ')'. A command name that itself holds ')' is handled by searching from
    // the end.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat file means the pid no longer exists.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // A line with no ')' is counted as ended too.
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

bool waitEnded(qint64 pid)
{
    // Polls every 50 ms for at most 10 s; false means the process was still running and not a
    // zombie when time ran out.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (processEnded(pid))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

class TestTraining : public QObject
{
    Q_OBJECT

private slots:
    // A first prepare builds the folder, later ones keep what is in it, and a reset clears it back
    // to a fresh home.
    void homeIsMadeKeptAndReset();
    void foreignFolderIsLeftAlone();
    void homeCutShortIsMadeAgain();
    void serviceAnswersOnItsOwnPort();
    void serviceEndsWithAKilledStation();
    void faultCaseRestartsTheService();
};

void TestTraining::homeIsMadeKeptAndReset()
{
    QTemporaryDir real;
    const QString training = TrainingHome::folder(real.path());
    QCOMPARE(TrainingHome::prepare(real.path(), false, kNow), QString());
    QVERIFY(QFile::exists(training + QStringLiteral("/recas-sim.json")));
    QVERIFY(QFile::exists(training + QStringLiteral("/LEEME-demo.txt")));
    QVERIFY(QFile::exists(training + u'/' + TrainingHome::markerName()));
    // Masks the group and other permission bits; none may be set, so the folder is readable by its
    // owner only.
    QCOMPARE(QFileInfo(training).permissions() & 0x0077, QFileDevice::Permissions());
    const QByteArray ini = readAll(training + QStringLiteral("/station.ini"));
    // The station file must turn training on and map drive C inside the training folder.
    QVERIFY(ini.contains("[training]\nactive=1\n\n[drives]\nC=drives/c\n"));

    // A practice sale left in it stays until the trainer resets it.
    QFile practice(training + QStringLiteral("/practica.txt"));
    QVERIFY(practice.open(QIODevice::WriteOnly));
    practice.close();
    // The second argument false keeps existing content; true below resets it.
    QCOMPARE(TrainingHome::prepare(real.path(), false, kNow), QString());
    QVERIFY(practice.exists());
    QCOMPARE(TrainingHome::prepare(real.path(), true, kNow), QString());
    QVERIFY(!practice.exists());
    // A reset removes the practice file but rebuilds the seed files.
    QVERIFY(QFile::exists(training + QStringLiteral("/recas-sim.json")));
    // Only the training folder is in the real home.
    QCOMPARE(QDir(real.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), { QStringLiteral("formacion") });
}

void TestTraining::foreignFolderIsLeftAlone()
{
    QTemporaryDir real;
    QVERIFY(QDir(real.path()).mkdir(QStringLiteral("formacion")));
    QFile own(real.filePath(QStringLiteral("formacion/ventas-de-verdad.txt")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("no borrar");
    own.close();
    // Both with and without reset, a folder named like the training folder but lacking the marker
    // is refused with an error, and its file is neither touched nor joined by new ones.
    for (bool reset : { false, true }) {
        const QString error = TrainingHome::prepare(real.path(), reset, kNow);
        QVERIFY(error.contains(QStringLiteral("no es de formación")));
        QCOMPARE(readAll(own.fileName()), QByteArray("no borrar"));
        QCOMPARE(QDir(real.filePath(QStringLiteral("formacion"))).entryList(QDir::Files),
            { QStringLiteral("ventas-de-verdad.txt") });
    }
}

// A start killed while it made the home leaves a marked, half made folder:
// the next start makes it whole instead of refusing it as someone else's.
void TestTraining::homeCutShortIsMadeAgain()
{
    QTemporaryDir real;
    const QString training = TrainingHome::folder(real.path());
    // The child dies right after the marker is written, before station.ini exists; the two checks
    // below confirm that half made state.
    QVERIFY(killedAt(QStringLiteral("training.marked"), [&real] { TrainingHome::prepare(real.path(), false, kNow); }));
    QVERIFY(QFile::exists(training + u'/' + TrainingHome::markerName()));
    QVERIFY(!QFile::exists(training + QStringLiteral("/station.ini")));

    // The next prepare without reset still completes the marked folder instead of refusing it.
    QCOMPARE(TrainingHome::prepare(real.path(), false, kNow), QString());
    QVERIFY(readAll(training + QStringLiteral("/station.ini")).contains("[training]\nactive=1\n\n[drives]"));
    QVERIFY(QFile::exists(training + QStringLiteral("/recas-sim.json")));
    // Whole now: kept as it is by the next start.
    QFile practice(training + QStringLiteral("/practica.txt"));
    QVERIFY(practice.open(QIODevice::WriteOnly));
    practice.close();
    QCOMPARE(TrainingHome::prepare(real.path(), false, kNow), QString());
    QVERIFY(practice.exists());

    // An empty folder of that name, left before the mark, is taken too.
    QTemporaryDir other;
    QVERIFY(QDir(other.path()).mkdir(QStringLiteral("formacion")));
    // An empty unmarked folder of that name is accepted, unlike the one with a foreign file.
    QCOMPARE(TrainingHome::prepare(other.path(), false, kNow), QString());
}

void TestTraining::serviceAnswersOnItsOwnPort()
{
    QTemporaryDir real;
    QCOMPARE(TrainingHome::prepare(real.path(), false, kNow), QString());
    const QString training = TrainingHome::folder(real.path());
    TrainingService service;
    // An empty string means the simulator started; RECAS_SIM is the program path supplied by the
    // build.
    QCOMPARE(service.start(QStringLiteral(RECAS_SIM), training), QString());
    QVERIFY(service.port() > 0);
    // The client file must point at the loopback address and the port the service took.
    QCOMPARE(readAll(training + QStringLiteral("/RecasClient.ini")),
        QStringLiteral("[service]\nurl=http://127.0.0.1:%1/recas\ntimeout=30\n").arg(service.port()).toLatin1());
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), service.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.disconnectFromHost();

    // The pid is read before stop, since after it the service no longer reports a running process.
    const qint64 pid = service.processId();
    service.stop();
    QVERIFY(!service.running());
    QVERIFY(waitEnded(pid));

    TrainingService missing;
    // An empty program path gives an error that names the simulator; a path that does not exist
    // gives some error.
    QVERIFY(missing.start(QString(), training).contains(QStringLiteral("recas-sim")));
    QVERIFY(!missing.start(real.filePath(QStringLiteral("no-such-program")), training).isEmpty());
}

void TestTraining::serviceEndsWithAKilledStation()
{
    QTemporaryDir real;
    QCOMPARE(TrainingHome::prepare(real.path(), false, kNow), QString());
    QProcess station;
    // TRAINING_CHILD, supplied by the build, is a helper run as the station: it starts the service
    // and prints the simulator's pid as its first line.
    station.start(QStringLiteral(TRAINING_CHILD), { QStringLiteral(RECAS_SIM), TrainingHome::folder(real.path()) });
    QVERIFY(station.waitForReadyRead(10000));
    const qint64 simulator = station.readLine().trimmed().toLongLong();
    QVERIFY(simulator > 0);
    // The simulator must be alive before the kill, or the final check would prove nothing.
    QVERIFY(!processEnded(simulator));
    ::kill(pid_t(station.processId()), SIGKILL);
    QVERIFY(station.waitForFinished(5000));
    QVERIFY(waitEnded(simulator));
}

namespace {

// The head of the simulator's answer to a request that is not a service
// message: a SOAP fault normally, plain text when it fails on purpose.
QByteArray headOf(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return QByteArray();
    // A body that is no service message, sent with a Content-Length that matches its size so the
    // server reads the whole request.
    const QByteArray body = "<x/>";
    socket.write("POST /recas HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    // Reads until the blank line that ends the headers, or until 5 s pass with no data.
    while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    // Only the status line and headers are kept.
    return answer.left(answer.indexOf("\r\n\r\n"));
}

quint16 portOf(const QString &trainingHome)
{
    QFile ini(trainingHome + QStringLiteral("/RecasClient.ini"));
    if (!ini.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(ini.readAll());
    return quint16(text.section(QStringLiteral("127.0.0.1:"), 1).section(u'/', 0, 0).toUInt());
}

} // namespace

void TestTraining::faultCaseRestartsTheService()
{
    QTemporaryDir real;
    // A drive variable is set as the pharmacy would have it, to check that beginning a session
    // clears it.
    qputenv("QUALDOMINI_DRIVE_C", "/la/unidad/de/la/farmacia");
    TrainingSession session(real.path());
    QCOMPARE(session.begin(false), QString());
    // The pharmacy's drive and password do not reach the training station.
    QVERIFY(qEnvironmentVariableIsEmpty("QUALDOMINI_DRIVE_C"));
    // The session supplies the training password in its place.
    QCOMPARE(qEnvironmentVariable("QUALDOMINI_SERVICE_PASSWORD"), QStringLiteral("demo-recas"));

    const QList<DemoCase> cases = TrainingSession::cases();
    QCOMPARE(cases.size(), 6);
    // The last case is the one that fails on purpose, with the http500 fault.
    const DemoCase fault = cases.last();
    QCOMPARE(fault.fault, QStringLiteral("http500"));
    const quint16 port = portOf(session.home());
    // Before any fault the simulator answers with an XML content type.
    QVERIFY(headOf(port).contains("text/xml"));

    QCOMPARE(session.choose(fault), QString());
    // The station keeps calling the address it read first: the port stays.
    QCOMPARE(portOf(session.home()), port);
    // Once the fault case is chosen, the simulator answers 500 in plain text on the same port.
    const QByteArray failing = headOf(portOf(session.home()));
    QVERIFY2(failing.startsWith("HTTP/1.1 500") && failing.contains("text/plain"), failing.constData());
    // Back to a case without a fault: the service speaks SOAP again.
    QCOMPARE(session.choose(cases.first()), QString());
    QCOMPARE(portOf(session.home()), port);
    QVERIFY(headOf(port).contains("text/xml"));
}

QTEST_GUILESS_MAIN(TestTraining)
#include "tst_training.moc"
