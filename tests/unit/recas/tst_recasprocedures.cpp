/*
 * Tests RecasProcedures, which turns station state into service requests, runs them through a
 * ServiceComponent and turns the answers back into station state, files under the datos folder and
 * dialogs. RecasFixture wires a StationFixture, a FakeService that scripts each call's result and
 * answer and records what was sent, and a RecasProcedures whose factory hands out a FakeComponent
 * over that service. Tests set StationState fields and queue dialog answers on FakeUi, then call
 * Peticion, the Option methods, XmlOut or reconcileConfirmation, and check the calls made, the
 * files written and what the UI was told. The clock is fixed for the whole case so log records
 * carry a known timestamp. Crash tests fork, kill the child at a named FaultPoint, and build a new
 * fixture over the same home folder to stand for the restarted station.
 */
#include "core/Clock.h"
#include "core/FaultPoint.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "recas/RecasProcedures.h"
#include "recas/ServiceComponent.h"
#include "shell/HandOverRecord.h"
#include "StationFixture.h"

#include <QDirIterator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The service as the tests script it: what each call returns, and what the
// station looked like while it waited.
struct FakeService
{
    // One entry per call, holding the arguments as passed. The fourth argument is stored as empty
    // because the tests expect it to be empty.
    struct Call
    {
        int operation;
        QString user, password, empty, request;
    };
    QList<Call> calls;
    // result is returned by every call, and 0 means answered; answer is handed back only then.
    // during runs inside the call, while the station is waiting, so tests can sample the station
    // at that moment or change the script for later calls.
    int result = 0;
    QString answer;
    std::function<void()> during;
};

class FakeComponent : public ServiceComponent
{
public:
    explicit FakeComponent(FakeService &service)
        : m_service(service)
    {
    }

    // The call is recorded before during runs, so during already sees calls.size() including the
    // current call; the retry test relies on this to switch to success on the second call.
    int call(int operation, QString &user, QString &password, const QString &empty, QString &request,
        QString &answer) override
    {
        m_service.calls.append({ operation, user, password, empty, request });
        if (m_service.during)
            m_service.during();
        // A component fills the answer only when one came back.
        if (m_service.result == 0)
            answer = m_service.answer;
        return m_service.result;
    }

private:
    FakeService &m_service;
};

const QString kPharmacy = QStringLiteral("16000123");
const QString kCip = QStringLiteral("GAMA550318512345");
// passwordNeverReachesAFile searches every file under the station home for this value.
const QString kPassword = QStringLiteral("s3creta-Clave");

// A minimal answer: root R with the result code element first and any extra elements after it.
QString answerWithCode(const QString &code, const QString &more = QString())
{
    return QStringLiteral("<R><RECAS_CodigoResultado>") + code + QStringLiteral("</RECAS_CodigoResultado>") + more
        + QStringLiteral("</R>");
}

struct RecasFixture
{
    StationFixture station;
    FakeService service;
    RecasProcedures recas;

    // An empty existingHome gives a new home; passing another fixture's home reopens its files,
    // which stands for a restarted station. The members are built in declaration order, so the
    // service exists before the factory that refers to it can be used. The default answer carries
    // the executed code, so a call succeeds unless a test changes the script.
    explicit RecasFixture(const QString &existingHome = QString())
        : station(false, existingHome)
        , recas(station.logic, [this] { return std::make_unique<FakeComponent>(service); })
    {
        station.logic.create(QString());
        StationState &s = state();
        s.PharmacyCode = kPharmacy;
        s.ServiceUser = QStringLiteral("farmacia123");
        s.ServicePassword = kPassword;
        s.CurrentCip = kCip;
        // The CIP goes both into CurrentCip and into the CIPX control's text; peticionFailure
        // checks that the control is emptied.
        s.control(Control::CIPX).text = kCip;
        service.answer = answerWithCode(QStringLiteral("SESCAM_EXE_000"));
    }

    StationState &state() { return station.state(); }
    FakeUi &ui() { return station.ui; }
    QStringList &procedureCalls() { return station.procedures.calls; }

    // The path is given in backslash form under the program folder; paths() maps it to where the
    // procedures keep their files.
    QString datosPath(const QString &name) const
    {
        return station.logic.paths().program(QStringLiteral("\\datos\\") + name);
    }
    QByteArray datos(const QString &name) const
    {
        // A missing or unreadable file reads as an empty array, which lets tests check "nothing
        // written" with an empty comparison.
        QFile file(datosPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString lastRequest() const { return service.calls.isEmpty() ? QString() : service.calls.last().request; }

    // Grid1 lines from "|"-separated cells, columns 0 to 15; row 1 selected.
    void setGrid(const QStringList &lines)
    {
        GridTable &grid = state().Grid1;
        grid.setRows(1 + int(lines.size()));
        for (int r = 0; r < lines.size(); ++r) {
            const QStringList cells = lines.at(r).split(u'|');
            for (int c = 0; c < cells.size() && c < 16; ++c)
                grid.setText(r + 1, c, cells.at(c));
        }
        grid.setRow(lines.isEmpty() ? 0 : 1);
    }

    QList<int> enabledButtons() const
    {
        QList<int> enabled;
        // Toolbar buttons 1 to 9 are checked; the result lists the enabled ones in ascending
        // order.
        for (int b = 1; b <= 9; ++b) {
            if (station.logic.state().Toolbar1[b].enabled)
                enabled.append(b);
        }
        return enabled;
    }
};

// The request Option1 is expected to build from the fixture's pharmacy code and CIP.
QString pendingRequest()
{
    return QStringLiteral("<WS_RECAS_ConsultaDispensacionesPendientes><RECAS_CodigoFarmacia>16000123"
                          "</RECAS_CodigoFarmacia><RECAS_CIPPaciente>GAMA550318512345</RECAS_CIPPaciente>"
                          "</WS_RECAS_ConsultaDispensacionesPendientes>");
}

// The opening tag and the two leading elements that every request built here shares; callers
// append their own elements and the closing tag.
QString head(const QString &root)
{
    return u'<' + root
        + QStringLiteral("><RECAS_CodigoFarmacia>16000123</RECAS_CodigoFarmacia>"
                         "<RECAS_CIPPaciente>GAMA550318512345</RECAS_CIPPaciente>");
}

} // namespace

class TestRecasProcedures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void peticionLogsTheExchangeAndStoresTheAnswer();
    void peticionFailure_data();
    void peticionFailure();
    void retrySendsTheSameRequest_data();
    void retrySendsTheSameRequest();
    void exchangeLogThatCannotBeWrittenIsTold_data();
    void exchangeLogThatCannotBeWrittenIsTold();
    void operationTwoCallsNothing();
    void controlCharactersAreNotSent_data();
    void controlCharactersAreNotSent();
    void olderLogIsClosedToOthers();
    void passwordNeverReachesAFile();
    void unwritableAnswerStopsTheCaller();

    void commonAnswer_data();
    void commonAnswer();
    void alertResultNamesTheLine();

    void pendingQuery_data();
    void pendingQuery();
    void pendingQueryFailureKeepsView();

    void confirmationMessage_data();
    void confirmationMessage();
    void confirmationAcceptedKeepsDocument();
    void confirmationRefusedAsAWhole();
    void confirmationCancelled();
    void confirmationKilledBeforeTheAnswerIsToldAtStart();
    void confirmationAcceptedIsHandedOverAtStart_data();
    void confirmationAcceptedIsHandedOverAtStart();
    void handOverThatFailsAtStartIsTriedAgain();
    void confirmationHandedOverBeforeTheCrashIsLeftAlone();
    void noteOfAnOlderVersionIsTold();
    void confirmationWithNothingToSend();
    void confirmationReusesHeldDocument();

    void consultation_data();
    void consultation();

    void annulmentMessage_data();
    void annulmentMessage();
    void annulmentWithoutLineSendsNothing();

    void alertToPrescriber();
    void alertCancelledOrFailed();
};

void TestRecasProcedures::initTestCase()
{
    // Every record written during the case carries this fixed date and time; cleanupTestCase hands
    // a null QDateTime back to Clock.
    Clock::setFixed(QDateTime(QDate(2026, 3, 31), QTime(10, 15, 0)));
}

void TestRecasProcedures::cleanupTestCase()
{
    Clock::setFixed(QDateTime());
}

void TestRecasProcedures::peticionLogsTheExchangeAndStoresTheAnswer()
{
    RecasFixture f;
    StationState &s = f.state();
    f.station.logic.Timer3().start(1000);
    f.service.answer = QStringLiteral("<R><RECAS_CodigoResultado>SESCAM_EXE_000</RECAS_CodigoResultado>"
                                      "<D>Cápsulas pingüino 1º</D></R>");
    bool waitingShown = false;
    bool timerHeld = false;
    QString waitingText;
    // Sampled inside the call: the waiting panel and the connecting indicator must be shown with
    // the fixed waiting text, and Timer3 must be stopped; after the call all of these return to
    // their previous state.
    f.service.during = [&] {
        waitingShown = s.control(Control::espera).visible && f.ui().conectaVisible;
        waitingText = s.control(Control::esperaTexto).text;
        timerHeld = !f.station.logic.Timer3().isActive();
    };
    s.OperationNumber = 1;
    s.RequestXml = pendingRequest();

    QCOMPARE(f.recas.Peticion(), 0);
    QCOMPARE(s.ResultCode, 0);
    QCOMPARE(s.AnswerXml, f.service.answer);
    QCOMPARE(f.service.calls.size(), 1);
    const FakeService::Call call = f.service.calls.first();
    QCOMPARE(call.operation, 1);
    QCOMPARE(call.user, QStringLiteral("farmacia123"));
    QCOMPARE(call.password, kPassword);
    QCOMPARE(call.empty, QString());
    QCOMPARE(call.request, pendingRequest());

    QVERIFY(waitingShown);
    QCOMPARE(waitingText, QStringLiteral(" Espera respuesta del Sevicio de Salud de Castilla-La Mancha"));
    QVERIFY(timerHeld);
    QVERIFY(f.station.logic.Timer3().isActive());
    QVERIFY(!s.control(Control::espera).visible);
    QVERIFY(!f.ui().conectaVisible);
    QVERIFY(s.control(Control::logo).visible);
    QVERIFY(f.ui().alerts.isEmpty());

    // RSesdat holds the date of the last exchange in quotes. RSeslog gets one record per exchange:
    // a blank line, date and time with no separator, the request, a blank line, the answer in
    // CP1252 and a line end.
    QCOMPARE(f.datos(QStringLiteral("RSesdat.txt")), QByteArray("\"31/03/2026\"\r\n"));
    const QByteArray record = "\r\n31/03/202610:15:00\r\n" + pendingRequest().toLatin1() + "\r\n\r\n"
        + TextCodec::toCp1252(f.service.answer) + "\r\n";
    QCOMPARE(f.datos(QStringLiteral("RSeslog.txt")), record);
    // xmlout gets each element on its own line and a reduced character set: here á becomes a,
    // while ü and º become spaces.
    QCOMPARE(f.datos(QStringLiteral("xmlout")),
        QByteArray("<R>\r\n<RECAS_CodigoResultado>SESCAM_EXE_000</RECAS_CodigoResultado>\r\n"
                   "<D>Capsulas ping ino 1 </D>\r\n</R>\r\n"));

    // A second call the same day: one date, two records.
    Clock::setFixed(QDateTime(QDate(2026, 3, 31), QTime(10, 16, 5)));
    f.service.answer = answerWithCode(QStringLiteral("SESCAM_EXE_000"));
    QCOMPARE(f.recas.Peticion(), 0);
    Clock::setFixed(QDateTime(QDate(2026, 3, 31), QTime(10, 15, 0)));
    QCOMPARE(f.datos(QStringLiteral("RSesdat.txt")), QByteArray("\"31/03/2026\"\r\n"));
    QCOMPARE(f.datos(QStringLiteral("RSeslog.txt")),
        record + "\r\n31/03/202610:16:05\r\n" + pendingRequest().toLatin1() + "\r\n\r\n" + f.service.answer.toLatin1()
            + "\r\n");

    // Patient data: readable by the owner only.
    for (const QString &name :
        { QStringLiteral("RSesdat.txt"), QStringLiteral("RSeslog.txt"), QStringLiteral("xmlout") })
        QCOMPARE(QFileInfo(f.datosPath(name)).permissions() & 0x0077, QFileDevice::Permissions());
}

// The alert title for each failure code. -7 lies past the table and gets an empty title; a
// positive 3 gets the text of -3, because the code is looked up by its absolute value.
void TestRecasProcedures::peticionFailure_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("certificate missing") << -1 << QStringLiteral("Certificado no encontrado");
    QTest::newRow("certificate unreadable") << -2 << QStringLiteral("Error cargando el certificado");
    QTest::newRow("no service") << -3 << QStringLiteral("Servicio Web no disponible o sin conexión");
    QTest::newRow("empty credentials") << -4 << QStringLiteral("Usuario o Clave vacios");
    QTest::newRow("code beyond the table") << -7 << QString();
    QTest::newRow("positive code by its absolute value")
        << 3 << QStringLiteral("Servicio Web no disponible o sin conexión");
}

// On failure the code is returned and stored, one Error alert appears with "Error <code>" as its
// replacement text, the CIP control is emptied and the logo hidden. xmlout keeps its previous
// content, and the log record ends with "Error <code> <text>" where an answer would be.
void TestRecasProcedures::peticionFailure()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    RecasFixture f;
    StationState &s = f.state();
    QFile old(f.datosPath(QStringLiteral("xmlout")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("<viejo/>");
    old.close();
    f.service.result = code;
    s.control(Control::logo).visible = true;
    s.OperationNumber = 1;
    s.RequestXml = pendingRequest();

    QCOMPARE(f.recas.Peticion(), code);
    QCOMPARE(s.ResultCode, code);
    QCOMPARE(f.ui().alerts.size(), 1);
    const FakeUi::Alert alert = f.ui().alerts.first();
    QCOMPARE(alert.alerta, QStringLiteral("Error"));
    QCOMPARE(alert.titulo, text);
    QCOMPARE(alert.sustituye, QStringLiteral("Error ") + QString::number(code));
    QCOMPARE(alert.mensaje, QString());
    QVERIFY(s.control(Control::CIPX).text.isEmpty());
    QVERIFY(!s.control(Control::logo).visible);
    QVERIFY(!s.control(Control::espera).visible);
    QVERIFY(!f.ui().conectaVisible);
    QVERIFY(s.AnswerXml.isEmpty());
    QCOMPARE(f.datos(QStringLiteral("xmlout")), QByteArray("<viejo/>"));
    QCOMPARE(f.datos(QStringLiteral("RSeslog.txt")),
        "\r\n31/03/202610:15:00\r\n" + pendingRequest().toLatin1() + "\r\n\r\n"
            + TextCodec::toCp1252(QStringLiteral("Error %1 %2\r\n").arg(code).arg(text)));
}

void TestRecasProcedures::retrySendsTheSameRequest_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("retry");
    QTest::addColumn<int>("offers");
    QTest::addColumn<int>("result");
    // "Reintentar" after a failed exchange; the second call is answered.
    QTest::newRow("retried and answered") << 1 << -3 << true << 1 << 0;
    QTest::newRow("not retried") << 1 << -3 << false << 1 << -3;
    QTest::newRow("dispensations made, retried") << 4 << -3 << true << 1 << 0;
    // Nothing reached the service: the same request would fail the same way.
    QTest::newRow("certificate missing") << 1 << -1 << true << 0 << -1;
    QTest::newRow("empty credentials") << 1 << -4 << true << 0 << -4;
    // The service may have acted on a request whose answer was lost.
    QTest::newRow("confirmation") << 3 << -3 << true << 0 << -3;
    QTest::newRow("annulment") << 5 << -3 << true << 0 << -3;
    QTest::newRow("alert") << 7 << -3 << true << 0 << -3;
}

// retryAnswers gives the pharmacist's choice when a retry is offered, and offers counts the
// offers. The script turns the second call into an answered one, so a retry that is accepted
// succeeds.
void TestRecasProcedures::retrySendsTheSameRequest()
{
    QFETCH(int, operation);
    QFETCH(int, code);
    QFETCH(bool, retry);
    QFETCH(int, offers);
    QFETCH(int, result);
    RecasFixture f;
    StationState &s = f.state();
    f.service.result = code;
    f.service.during = [&f] {
        if (f.service.calls.size() == 2) {
            f.service.result = 0;
            f.service.answer = answerWithCode(QStringLiteral("SESCAM_EXE_000"));
        }
    };
    f.ui().retryAnswers.enqueue(retry);
    s.OperationNumber = operation;
    s.RequestXml = pendingRequest();

    QCOMPARE(f.recas.Peticion(), result);
    QCOMPARE(f.ui().retryOffers, offers);
    // Two calls happen only when a retry was offered and accepted; otherwise the one failed call
    // is all.
    const int calls = offers && retry ? 2 : 1;
    QCOMPARE(f.service.calls.size(), calls);
    // The log holds the same request twice: the failure, then the answer.
    const QByteArray log = f.datos(QStringLiteral("RSeslog.txt"));
    const QByteArray request = pendingRequest().toLatin1();
    QCOMPARE(log.count(request), calls);
    if (calls == 2) {
        QCOMPARE(f.service.calls.at(1).request, f.service.calls.at(0).request);
        // The failure record comes before the second copy of the request, and the log ends with
        // the answer, so each attempt is logged in the order it ran.
        QVERIFY(log.indexOf("Error -3") < log.lastIndexOf(request));
        QVERIFY(log.endsWith(QByteArray(TextCodec::toCp1252(f.service.answer) + "\r\n")));
        QVERIFY(s.control(Control::logo).visible);
    }
}

void TestRecasProcedures::exchangeLogThatCannotBeWrittenIsTold_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("exchange log") << QStringLiteral("RSeslog.txt");
    QTest::newRow("date of the last exchange") << QStringLiteral("RSesdat.txt");
}

// A folder stands where the file goes: the exchange still answers, and the
// pharmacist is told that its record could not be kept.
void TestRecasProcedures::exchangeLogThatCannotBeWrittenIsTold()
{
    QFETCH(QString, file);
    RecasFixture f;
    // A folder with a child inside stands at the file's path, so the file cannot be written there.
    QVERIFY(QDir().mkpath(f.datosPath(file) + QStringLiteral("/dentro")));
    f.service.answer = answerWithCode(QStringLiteral("SESCAM_EXE_000"));
    f.state().OperationNumber = 1;
    f.state().RequestXml = pendingRequest();
    QCOMPARE(f.recas.Peticion(), 0);
    QCOMPARE(f.ui().alerts.size(), 1);
    QCOMPARE(f.ui().lastAlert().titulo, QStringLiteral("No se puede escribir el registro de la receta electrónica"));
}

// An empty named means the call must go through. Otherwise the alert must name the field that held
// the character: a NUL in the user, or an escape or a lone surrogate in the request data. Tab, CR
// and LF are allowed.
void TestRecasProcedures::controlCharactersAreNotSent_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named");
    QTest::newRow("user with a NUL") << QStringLiteral("farm\u0000acia") << QString() << QStringLiteral("el usuario");
    QTest::newRow("escape in a value") << QStringLiteral("farmacia123") << QStringLiteral("GAMA\u001b5503")
                                       << QStringLiteral("los datos de la petición");
    QTest::newRow("lone surrogate") << QStringLiteral("farmacia123") << QString(QChar(0xD800))
                                    << QStringLiteral("los datos de la petición");
    QTest::newRow("tab and line ends pass")
        << QStringLiteral("farmacia123") << QStringLiteral("a\tb\r\nc") << QString();
}

void TestRecasProcedures::controlCharactersAreNotSent()
{
    QFETCH(QString, user);
    QFETCH(QString, value);
    QFETCH(QString, named);
    RecasFixture f;
    StationState &s = f.state();
    s.ServiceUser = user;
    s.OperationNumber = 1;
    s.RequestXml = QStringLiteral("<R><V>") + value + QStringLiteral("</V></R>");
    const int result = f.recas.Peticion();
    if (named.isEmpty()) {
        QCOMPARE(result, 0);
        QCOMPARE(f.service.calls.size(), 1);
        return;
    }
    // A rejected request is never sent and never logged, and the connecting indicator is not left
    // on.
    QVERIFY(result != 0);
    QVERIFY(f.service.calls.isEmpty());
    QCOMPARE(f.ui().lastAlert().titulo, QStringLiteral("Hay caracteres de control en ") + named);
    QVERIFY(!f.ui().conectaVisible);
    QCOMPARE(f.datos(QStringLiteral("RSeslog.txt")), QByteArray());
}

// Operation 2 makes no call. The ResultCode already held, -3, is returned and logged with its
// text, where ó is the single CP1252 byte F3.
void TestRecasProcedures::operationTwoCallsNothing()
{
    RecasFixture f;
    StationState &s = f.state();
    s.ResultCode = -3;
    s.OperationNumber = 2;
    QCOMPARE(f.recas.Peticion(), -3);
    QVERIFY(f.service.calls.isEmpty());
    QVERIFY(
        f.datos(QStringLiteral("RSeslog.txt")).endsWith("Error -3 Servicio Web no disponible o sin conexi\xf3n\r\n"));
}

// An older log readable by group and others must lose those bits on the next exchange, with its
// content kept and the new record appended after it.
void TestRecasProcedures::olderLogIsClosedToOthers()
{
    RecasFixture f;
    QFile old(f.datosPath(QStringLiteral("RSeslog.txt")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("\r\nantes\r\n");
    old.close();
    QVERIFY(old.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    f.state().OperationNumber = 1;
    QCOMPARE(f.recas.Peticion(), 0);
    QCOMPARE(QFileInfo(old.fileName()).permissions() & 0x0077, QFileDevice::Permissions());
    QVERIFY(f.datos(QStringLiteral("RSeslog.txt")).startsWith("\r\nantes\r\n\r\n31/03/2026"));
}

void TestRecasProcedures::passwordNeverReachesAFile()
{
    RecasFixture f;
    f.service.answer = answerWithCode(QStringLiteral("SESCAM_EXE_000"),
        QStringLiteral("<RECAS_RegimenPaciente>REG_PACIENTE_1"
                       "</RECAS_RegimenPaciente>"));
    // Three runs of Option1: answered, then failed with -3, then with -4, so both the answer path
    // and the error paths have written their files.
    f.recas.Option1();
    f.service.result = -3;
    f.recas.Option1();
    f.service.result = -4;
    f.recas.Option1();
    QCOMPARE(f.service.calls.size(), 3);

    // Every file under the home folder, hidden ones and subfolders included, is searched for the
    // UTF-8 bytes of the password; at least three files must have been read so the search is not
    // empty.
    QDirIterator files(f.station.home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int checked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains(kPassword.toUtf8()), qPrintable(file.fileName()));
        ++checked;
    }
    QVERIFY(checked >= 3);
}

void TestRecasProcedures::unwritableAnswerStopsTheCaller()
{
    RecasFixture f;
    // A folder where the answer file goes: it cannot be replaced.
    QVERIFY(QDir().mkpath(f.datosPath(QStringLiteral("xmlout"))));
    f.recas.Option1();
    // -5 is the result left when the answer cannot be saved; the pending view, Option11, is then
    // not opened.
    QCOMPARE(f.state().ResultCode, -5);
    QCOMPARE(f.ui().alerts.size(), 1);
    QCOMPARE(f.ui().alerts.first().titulo, QStringLiteral("No se puede guardar la respuesta del Servicio de Salud"));
    QVERIFY(!f.procedureCalls().contains(QStringLiteral("Option11")));
    // The exchange itself is in the log.
    QVERIFY(f.datos(QStringLiteral("RSeslog.txt")).contains("SESCAM_EXE_000"));
}

// xmlout is written straight to the file that Option2 reads. resultIndex is the ResultIndex
// expected afterwards: an unknown code and a malformed file both give 10. rows are the expected
// grid lines as "name=value": one per element under the root, then an empty row. alert holds the
// four alert fields, or nothing when no alert is expected.
void TestRecasProcedures::commonAnswer_data()
{
    QTest::addColumn<QByteArray>("xmlout");
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("resultIndex");
    QTest::addColumn<QStringList>("alert");
    QTest::addColumn<bool>("cipKept");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("executed, two texts give rows 1, 2 and an empty row 3")
        << QByteArray("<R>\r\n<RECAS_CodigoResultado>SESCAM_EXE_000</RECAS_CodigoResultado>\r\n"
                      "<RECAS_RegimenPaciente>REG_PACIENTE_2</RECAS_RegimenPaciente>\r\n</R>\r\n")
        << 1 << 0 << QStringList() << true
        << QStringList { QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"),
               QStringLiteral("RECAS_RegimenPaciente=REG_PACIENTE_2"), QStringLiteral("=") };
    QTest::newRow("cdata value") << QByteArray(
        "<R><RECAS_CodigoResultado><![CDATA[SESCAM_EXE_000]]></RECAS_CodigoResultado></R>")
                                 << 4 << 0 << QStringList() << true
                                 << QStringList { QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"),
                                        QStringLiteral("=") };
    QTest::newRow("bad credentials")
        << QByteArray("<R><RECAS_CodigoResultado>CCFCAM_USR_001</RECAS_CodigoResultado></R>") << 1 << 1
        << QStringList { QStringLiteral("Error"), QStringLiteral("Usuario o contraseña no válidos"),
               QStringLiteral("Error CCFCAM_USR_001"), QString() }
        << true << QStringList { QStringLiteral("RECAS_CodigoResultado=CCFCAM_USR_001"), QStringLiteral("=") };
    QTest::newRow("unknown cip on the pending query forgets the patient")
        << QByteArray("<R><RECAS_CodigoResultado>SESCAM_GLOBAL_001</RECAS_CodigoResultado></R>") << 1 << 8
        << QStringList { QStringLiteral("Error"), QStringLiteral("CIP inexistente"),
               QStringLiteral("Error SESCAM_GLOBAL_001"), QString() }
        << false << QStringList { QStringLiteral("RECAS_CodigoResultado=SESCAM_GLOBAL_001"), QStringLiteral("=") };
    QTest::newRow("unknown cip on a consultation keeps the patient")
        << QByteArray("<R><RECAS_CodigoResultado>SESCAM_GLOBAL_001</RECAS_CodigoResultado></R>") << 4 << 8
        << QStringList { QStringLiteral("Error"), QStringLiteral("CIP inexistente"),
               QStringLiteral("Error SESCAM_GLOBAL_001"), QString() }
        << true << QStringList { QStringLiteral("RECAS_CodigoResultado=SESCAM_GLOBAL_001"), QStringLiteral("=") };
    QTest::newRow("unknown code: no message")
        << QByteArray("<R><RECAS_CodigoResultado>SESCAM_EXE_999</RECAS_CodigoResultado><A>a</A></R>") << 1 << 10
        << QStringList() << true
        << QStringList { QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_999"), QStringLiteral("A=a"),
               QStringLiteral("=") };
    QTest::newRow("malformed: parser's reason, no result message")
        << QByteArray("<R><RECAS_CodigoResultado>CCFCAM_USR_001</RECAS_CodigoResultado><A>") << 1 << 10 << QStringList()
        << true << QStringList { QStringLiteral("=") };
}

void TestRecasProcedures::commonAnswer()
{
    QFETCH(QByteArray, xmlout);
    QFETCH(int, operation);
    QFETCH(int, resultIndex);
    QFETCH(QStringList, alert);
    QFETCH(bool, cipKept);
    QFETCH(QStringList, rows);
    RecasFixture f;
    StationState &s = f.state();
    QFile file(f.datosPath(QStringLiteral("xmlout")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xmlout);
    file.close();
    s.OperationNumber = operation;
    s.control(Control::espera).visible = true;
    s.control(Control::logo).visible = false;

    // Option2 reads xmlout, fills s.grid, sets ResultIndex, shows the alert for a known error
    // code, and forgets the patient only when an unknown CIP is reported to operation 1. It then
    // hides the waiting panel and shows the logo.
    f.recas.Option2();

    QCOMPARE(s.ResultIndex, resultIndex);
    QStringList got;
    for (int r = 1; r < s.grid.rows(); ++r)
        got.append(s.grid.text(r, 0) + u'=' + s.grid.text(r, 1));
    QCOMPARE(got, rows);
    if (alert.isEmpty()) {
        QVERIFY(f.ui().alerts.isEmpty());
    } else {
        QCOMPARE(f.ui().alerts.size(), 1);
        const FakeUi::Alert a = f.ui().alerts.first();
        QCOMPARE((QStringList { a.alerta, a.titulo, a.sustituye, a.mensaje }), alert);
    }
    QCOMPARE(s.CurrentCip, cipKept ? kCip : QString());
    // Only a malformed file leaves nothing but the trailing empty row; that case must also show
    // one message that names the line where parsing stopped.
    const bool malformed = rows.size() == 1;
    QCOMPARE(f.ui().messages.size(), malformed ? 1 : 0);
    if (malformed)
        QVERIFY2(f.ui().messages.first().contains(u"línea"), qPrintable(f.ui().messages.first()));
    QVERIFY(!s.control(Control::espera).visible);
    QVERIFY(s.control(Control::logo).visible);
}

// XmlOut returns an empty string when the answer is saved. For operation 7 with the executed code,
// Option2 writes "Alerta: " and the code of the selected line (row 2, 611223) into veo2; with any
// other code veo2 keeps its text.
void TestRecasProcedures::alertResultNamesTheLine()
{
    RecasFixture f;
    StationState &s = f.state();
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL"), QStringLiteral("611223|SINTROM") });
    s.Grid1.setRow(2);
    s.OperationNumber = 7;
    QVERIFY(f.recas.XmlOut(answerWithCode(QStringLiteral("SESCAM_EXE_000"))).isEmpty());
    f.recas.Option2();
    QCOMPARE(s.control(Control::veo2).text, QStringLiteral("Alerta: 611223"));

    s.control(Control::veo2).text = QStringLiteral("antes");
    QVERIFY(f.recas.XmlOut(answerWithCode(QStringLiteral("CCFCAM_INT_001"))).isEmpty());
    f.recas.Option2();
    QCOMPARE(s.control(Control::veo2).text, QStringLiteral("antes"));
}

// Buttons left enabled after Option1: 1, 5 and 7, plus 2 when a note printer is set; an unknown
// CIP leaves button 1 off.
void TestRecasProcedures::pendingQuery_data()
{
    QTest::addColumn<QString>("notePrinter");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("enabled");
    QTest::newRow("no note printer") << QString() << QStringLiteral("SESCAM_EXE_000") << QList<int> { 1, 5, 7 };
    QTest::newRow("note printer") << QStringLiteral("PDF") << QStringLiteral("SESCAM_EXE_000")
                                  << QList<int> { 1, 2, 5, 7 };
    QTest::newRow("unknown cip: no F1") << QString() << QStringLiteral("SESCAM_GLOBAL_001") << QList<int> { 5, 7 };
}

// All nine buttons start enabled so that the list shows exactly what Option1 turns on. Option1
// builds the pending request, sets operation 1, drops any held billing document and opens the
// pending view.
void TestRecasProcedures::pendingQuery()
{
    QFETCH(QString, notePrinter);
    QFETCH(QString, code);
    QFETCH(QList<int>, enabled);
    RecasFixture f;
    StationState &s = f.state();
    s.NotePrinter = notePrinter;
    s.BillingDocument = QStringLiteral("F-0001");
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = true;
    f.service.answer = answerWithCode(code);

    f.recas.Option1();

    QCOMPARE(f.service.calls.size(), 1);
    QCOMPARE(f.service.calls.first().operation, 1);
    QCOMPARE(f.lastRequest(), pendingRequest());
    QCOMPARE(s.OperationNumber, 1);
    QVERIFY(s.BillingDocument.isEmpty());
    QVERIFY(f.procedureCalls().contains(QStringLiteral("Option11")));
    QCOMPARE(f.enabledButtons(), enabled);
}

// A failed pending query keeps the previous operation number and opens no view, but leaves every
// button disabled.
void TestRecasProcedures::pendingQueryFailureKeepsView()
{
    RecasFixture f;
    StationState &s = f.state();
    s.OperationNumber = 4;
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = true;
    f.service.result = -3;
    f.recas.Option1();
    QCOMPARE(s.OperationNumber, 4);
    QVERIFY(f.enabledButtons().isEmpty());
    QVERIFY(f.procedureCalls().isEmpty());
}

// Grid columns used: 0 prescribed code, 1 its description, 3 dispensed code, 4 its description, 5
// packs, 7 billing document, 15 substitution reason. A line with no packs, zero packs or a
// document in column 7 is left out. When column 3 equals column 0 there is no dispensed group;
// when it differs, the group carries columns 3, 4 and 15. Every line takes the document answered
// in the dialog.
void TestRecasProcedures::confirmationMessage_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    const QString root = QStringLiteral("WS_RECAS_ConfirmacionDispensacionesPendientes");
    const QString tail = QStringLiteral("</WS_RECAS_ConfirmacionDispensacionesPendientes>");

    QTest::newRow("prescribed pack: no substitute group")
        << QStringList { QStringLiteral("654321|OMEPRAZOL 20|2|654321|OMEPRAZOL 20|2|LD") }
        << head(root)
            + QStringLiteral("<RECAS_Dispensacion><RECAS_CNMedicamentoPrescrito>654321</RECAS_CNMedicamentoPrescrito>"
                             "<RECAS_DescripMedicamentoPrescrito>OMEPRAZOL 20</RECAS_DescripMedicamentoPrescrito>"
                             "<RECAS_EnvasesDispensados>2</RECAS_EnvasesDispensados>"
                             "<RECAS_IdDocFacturacion>F-0099</RECAS_IdDocFacturacion></RECAS_Dispensacion>")
            + tail;
    QTest::newRow("substitute with its reason") << QStringList { QStringLiteral(
        "654321|OMEPRAZOL 20|2|712345|OMEPRAZOL CINFA|1||||GENER Sustituido por Generico"
        "||||||SUSTITUCION_MOTIVO_002") }
                                                << head(root)
            + QStringLiteral("<RECAS_Dispensacion><RECAS_CNMedicamentoPrescrito>654321</RECAS_CNMedicamentoPrescrito>"
                             "<RECAS_DescripMedicamentoPrescrito>OMEPRAZOL 20</RECAS_DescripMedicamentoPrescrito>"
                             "<RECAS_MedicamentoDispensado><RECAS_CNMedicamentoDispensado>712345"
                             "</RECAS_CNMedicamentoDispensado><RECAS_DescripMedicamentoDispensado>OMEPRAZOL CINFA"
                             "</RECAS_DescripMedicamentoDispensado><RECAS_IdMotivoSustitucion>SUSTITUCION_MOTIVO_002"
                             "</RECAS_IdMotivoSustitucion></RECAS_MedicamentoDispensado>"
                             "<RECAS_EnvasesDispensados>1</RECAS_EnvasesDispensados>"
                             "<RECAS_IdDocFacturacion>F-0099</RECAS_IdDocFacturacion></RECAS_Dispensacion>")
            + tail;
    QTest::newRow("confirmed lines and lines without packs stay out")
        << QStringList { QStringLiteral("111111|YA CONFIRMADA|1|111111|YA CONFIRMADA|1||F-0001"),
               QStringLiteral("222222|SIN ENVASES|1"), QStringLiteral("333333|CERO|1|||0"),
               QStringLiteral("444444|ESTA SI|3|444444|ESTA SI|3") }
        << head(root)
            + QStringLiteral("<RECAS_Dispensacion><RECAS_CNMedicamentoPrescrito>444444</RECAS_CNMedicamentoPrescrito>"
                             "<RECAS_DescripMedicamentoPrescrito>ESTA SI</RECAS_DescripMedicamentoPrescrito>"
                             "<RECAS_EnvasesDispensados>3</RECAS_EnvasesDispensados>"
                             "<RECAS_IdDocFacturacion>F-0099</RECAS_IdDocFacturacion></RECAS_Dispensacion>")
            + tail;
    QTest::newRow("values escaped, each line in grid order")
        << QStringList { QStringLiteral("600001|AAS 100 & CIA <30>|1|600001|AAS 100 & CIA <30>|1"),
               QStringLiteral("654321|OMEPRAZOL|1|654321|OMEPRAZOL|1") }
        << head(root)
            + QStringLiteral("<RECAS_Dispensacion><RECAS_CNMedicamentoPrescrito>600001</RECAS_CNMedicamentoPrescrito>"
                             "<RECAS_DescripMedicamentoPrescrito>AAS 100 &amp; CIA &lt;30&gt;"
                             "</RECAS_DescripMedicamentoPrescrito><RECAS_EnvasesDispensados>1"
                             "</RECAS_EnvasesDispensados><RECAS_IdDocFacturacion>F-0099</RECAS_IdDocFacturacion>"
                             "</RECAS_Dispensacion><RECAS_Dispensacion><RECAS_CNMedicamentoPrescrito>654321"
                             "</RECAS_CNMedicamentoPrescrito><RECAS_DescripMedicamentoPrescrito>OMEPRAZOL"
                             "</RECAS_DescripMedicamentoPrescrito><RECAS_EnvasesDispensados>1"
                             "</RECAS_EnvasesDispensados><RECAS_IdDocFacturacion>F-0099</RECAS_IdDocFacturacion>"
                             "</RECAS_Dispensacion>")
            + tail;
}

// Option4 asks for the billing document through the masInfo dialog in mode 14, which DialogMode
// also records, then sends operation 3 with the message, and the log holds that message in CP1252.
void TestRecasProcedures::confirmationMessage()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    RecasFixture f;
    f.setGrid(lines);
    f.ui().masInfoAnswers.enqueue({ QStringLiteral("F-0099"), QString() });

    f.recas.Option4();

    QCOMPARE(f.ui().masInfoCalls.size(), 1);
    QCOMPARE(f.ui().masInfoCalls.first().mode, 14);
    QCOMPARE(f.state().DialogMode, 14);
    QCOMPARE(f.service.calls.size(), 1);
    QCOMPARE(f.service.calls.first().operation, 3);
    QCOMPARE(f.lastRequest(), message);
    QVERIFY(f.datos(QStringLiteral("RSeslog.txt")).contains(TextCodec::toCp1252(message)));
}

// An accepted confirmation keeps the document, sets operation 3, opens Option13, removes the note
// of an open confirmation and enables buttons 1, 2 and 5, with 2 on because a note printer is set.
void TestRecasProcedures::confirmationAcceptedKeepsDocument()
{
    RecasFixture f;
    StationState &s = f.state();
    s.OperationNumber = 1;
    s.NotePrinter = QStringLiteral("PDF");
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL|1|654321|OMEPRAZOL|1") });
    f.ui().masInfoAnswers.enqueue({ QStringLiteral("F-0099"), QString() });
    f.recas.Option4();
    QCOMPARE(s.BillingDocument, QStringLiteral("F-0099"));
    QCOMPARE(f.procedureCalls(), QStringList { QStringLiteral("Option13") });
    QCOMPARE(s.OperationNumber, 3);
    // Handed over: no note of an open confirmation is left.
    QVERIFY(!QFile::exists(f.recas.confirmationNotePath()));
    QVERIFY(s.Toolbar1[1].enabled);
    QVERIFY(s.Toolbar1[2].enabled);
    QVERIFY(s.Toolbar1[5].enabled);
}

// A result code that refuses the confirmation clears the document and keeps operation 1, so the
// next attempt opens the dialog again and takes the new document.
void TestRecasProcedures::confirmationRefusedAsAWhole()
{
    RecasFixture f;
    StationState &s = f.state();
    s.OperationNumber = 1;
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL|1|654321|OMEPRAZOL|1") });
    f.ui().masInfoAnswers.enqueue({ QStringLiteral("F-0099"), QString() });
    f.service.answer = answerWithCode(QStringLiteral("CCFCAM_USR_006"));
    f.recas.Option4();
    QVERIFY(s.BillingDocument.isEmpty());
    QVERIFY(f.procedureCalls().isEmpty());
    QCOMPARE(s.OperationNumber, 1);
    QCOMPARE(f.ui().lastAlert().titulo, QStringLiteral("Petición no firmada o firma incorrecta"));

    // The next attempt asks for the document again.
    f.ui().masInfoAnswers.enqueue({ QStringLiteral("F-0100"), QString() });
    f.service.answer = answerWithCode(QStringLiteral("SESCAM_EXE_000"));
    f.recas.Option4();
    QCOMPARE(f.ui().masInfoCalls.size(), 2);
    QCOMPARE(s.BillingDocument, QStringLiteral("F-0100"));
}

// Runs a confirmation of F-0099 in a child process armed to die at the point.
void killConfirmation(RecasFixture &f, const QString &point)
{
    // The dialog answer is queued before fork so the child inherits it. The armed point must kill
    // the child with SIGKILL; reaching _exit(0) means the point was never hit, and the status
    // check fails. Only the files the child wrote outlive it; the parent's fixture is not changed
    // in memory.
    f.state().OperationNumber = 1;
    f.ui().masInfoAnswers.enqueue({ QStringLiteral("F-0099"), QString() });
    const pid_t child = ::fork();
    if (child == 0) {
        FaultPoint::arm(point);
        f.recas.Option4();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Parses each line of Dispensado.txt into a record; a missing file gives an empty list.
QList<HandOverRecord> handedOver(const RecasFixture &f)
{
    QList<HandOverRecord> records;
    for (const QByteArray &line : TextCodec::splitLines(f.datos(QStringLiteral("Dispensado.txt"))))
        records.append(HandOverRecord::parse(line));
    return records;
}

// Killed at "confirm.note": the note exists but no answer was handled. The restarted station must
// tell the pharmacist once, naming the document and giving a packs-code-description summary, and
// hand nothing over. The note is consumed, so a further restart says nothing.
void TestRecasProcedures::confirmationKilledBeforeTheAnswerIsToldAtStart()
{
    RecasFixture f;
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL|2|654321|OMEPRAZOL|2") });
    killConfirmation(f, QStringLiteral("confirm.note"));

    RecasFixture restarted(f.station.home.path());
    restarted.recas.reconcileConfirmation();
    QCOMPARE(restarted.ui().alerts.size(), 1);
    QCOMPARE(restarted.ui().lastAlert().alerta, QStringLiteral("Confirmación interrumpida"));
    QVERIFY(restarted.ui().lastAlert().titulo.contains(QStringLiteral("F-0099")));
    QCOMPARE(restarted.ui().lastAlert().sustituye, QStringLiteral("2 env. 654321 OMEPRAZOL"));
    QVERIFY(handedOver(restarted).isEmpty());
    // Told once.
    RecasFixture again(f.station.home.path());
    again.recas.reconcileConfirmation();
    QVERIFY(again.ui().alerts.isEmpty());
}

void TestRecasProcedures::confirmationAcceptedIsHandedOverAtStart_data()
{
    QTest::addColumn<QString>("refusals");
    QTest::addColumn<QStringList>("expected");
    // A refused line: prescribed code and packs with a refusal reason, as the answer lists it.
    const auto refusal = [](const char *code, int packs) {
        return QStringLiteral("<RECAS_Dispensacion><RECAS_CNMedicamentoPrescrito>%1</RECAS_CNMedicamentoPrescrito>"
                              "<RECAS_DescripMedicamentoPrescrito>X</RECAS_DescripMedicamentoPrescrito>"
                              "<RECAS_EnvasesDispensados>%2</RECAS_EnvasesDispensados>"
                              "<RECAS_IdMotivoNoValida>M1</RECAS_IdMotivoNoValida></RECAS_Dispensacion>")
            .arg(QLatin1String(code))
            .arg(packs);
    };
    QTest::newRow("nothing refused") << QString()
                                     << QStringList { QStringLiteral("654321 OMEPRAZOL 02"),
                                            QStringLiteral("712345 IBUPROFENO GENERICO 01"),
                                            QStringLiteral("654321 OMEPRAZOL 01") };
    // One refusal of two packs takes the first line of its code whole.
    QTest::newRow("refused in part") << refusal("654321",
        2) << QStringList { QStringLiteral("712345 IBUPROFENO GENERICO 01"), QStringLiteral("654321 OMEPRAZOL 01") };
    // The service names the document in each refused line, as the answer
    // of a refusal does: the request that sent it is still the one found.
    QTest::newRow("refused in part, document in the answer")
        << refusal("654321", 2)
               .replace(QStringLiteral("</RECAS_Dispensacion>"),
                   QStringLiteral("<RECAS_IdDocFacturacion>F-0099</RECAS_IdDocFacturacion></RECAS_Dispensacion>"))
        << QStringList { QStringLiteral("712345 IBUPROFENO GENERICO 01"), QStringLiteral("654321 OMEPRAZOL 01") };
    // The refusal for 700000 matches the substitute line by its prescribed code and drops it. The
    // one-pack refusal of 654321 takes one of the first line's two packs, so two records of 01
    // remain.
    QTest::newRow("substitute refused") << refusal("700000", 1) + refusal("654321", 1)
                                        << QStringList { QStringLiteral("654321 OMEPRAZOL 01"),
                                               QStringLiteral("654321 OMEPRAZOL 01") };
}

void TestRecasProcedures::confirmationAcceptedIsHandedOverAtStart()
{
    QFETCH(QString, refusals);
    QFETCH(QStringList, expected);
    RecasFixture f;
    f.state().PatientName = QStringLiteral("GARCIA MARTIN, ANA");
    f.station.procedures.regime = QStringLiteral("REG_PACIENTE_2");
    // The second line was served with a substitute; the line of the earlier
    // confirmation is not sent again.
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL|2|654321|OMEPRAZOL|2"),
        QStringLiteral("700000|IBUPROFENO|1|712345|IBUPROFENO GENERICO|1||||||||||SUSTITUCION_MOTIVO_002"),
        QStringLiteral("654321|OMEPRAZOL|1|654321|OMEPRAZOL|1||F-0001"),
        QStringLiteral("654321|OMEPRAZOL|1|654321|OMEPRAZOL|1") });
    f.service.answer = answerWithCode(QStringLiteral("SESCAM_EXE_000"), refusals);
    killConfirmation(f, QStringLiteral("confirm.answer"));
    QVERIFY(handedOver(f).isEmpty());

    RecasFixture restarted(f.station.home.path());
    restarted.recas.reconcileConfirmation();
    QCOMPARE(restarted.ui().alerts.size(), 1);
    const FakeUi::Alert told = restarted.ui().lastAlert();
    QCOMPARE(told.alerta, QStringLiteral("Confirmación pasada a ventas"));
    QVERIFY(told.titulo.contains(QStringLiteral("F-0099")));
    QCOMPARE(told.mensaje, QStringLiteral("Se han pasado ahora a ventas: no los pase a mano"));
    QStringList records;
    for (const HandOverRecord &r : handedOver(restarted)) {
        QCOMPARE(r.billingDocument.trimmed(), QStringLiteral("F-0099"));
        QCOMPARE(r.cip, kCip);
        QCOMPARE(r.patientName.trimmed(), QStringLiteral("GARCIA MARTIN, ANA"));
        QCOMPARE(r.regime, QStringLiteral("REG_PACIENTE_2"));
        records.append(
            r.nationalCode + u' ' + r.description.trimmed() + u' ' + QString::number(r.packs + 100).right(2));
    }
    QCOMPARE(records, expected);
    // The records are those of the usual hand-over: 173 characters, packs "02".
    const QList<QByteArray> lines = TextCodec::splitLines(restarted.datos(QStringLiteral("Dispensado.txt")));
    for (const QByteArray &line : lines)
        QCOMPARE(line.size(), qsizetype(HandOverRecord::kLength));
    QVERIFY(!QFile::exists(restarted.recas.confirmationNotePath()));

    // Once.
    RecasFixture again(f.station.home.path());
    again.recas.reconcileConfirmation();
    QVERIFY(again.ui().alerts.isEmpty());
    // The note is gone after the first restart, so a second one neither tells again nor writes the
    // records a second time.
    QCOMPARE(handedOver(again).size(), expected.size());
}

// While writes under Datos fail, the hand-over cannot be written: the pharmacist is told it will
// be tried again, and the note stays. The inner block ends that fixture before the next start,
// which hands over the one line with its 2 packs.
void TestRecasProcedures::handOverThatFailsAtStartIsTriedAgain()
{
    RecasFixture f;
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL|2|654321|OMEPRAZOL|2") });
    killConfirmation(f, QStringLiteral("confirm.answer"));

    {
        RecasFixture restarted(f.station.home.path());
        SafeFile::Testing::failWritesUnder(f.station.home.path() + QStringLiteral("/Datos"));
        restarted.recas.reconcileConfirmation();
        SafeFile::Testing::failWritesUnder(QString());
        QCOMPARE(restarted.ui().alerts.size(), 1);
        QCOMPARE(restarted.ui().lastAlert().alerta, QStringLiteral("Confirmación sin pasar a ventas"));
        QVERIFY(restarted.ui().lastAlert().mensaje.startsWith(QStringLiteral("Se intentará otra vez")));
        QVERIFY(handedOver(restarted).isEmpty());
        QVERIFY(QFile::exists(restarted.recas.confirmationNotePath()));
    }

    RecasFixture again(f.station.home.path());
    again.recas.reconcileConfirmation();
    QCOMPARE(again.ui().lastAlert().alerta, QStringLiteral("Confirmación pasada a ventas"));
    QCOMPARE(handedOver(again).size(), 1);
    QCOMPARE(handedOver(again).first().packs, 2);
}

void TestRecasProcedures::confirmationHandedOverBeforeTheCrashIsLeftAlone()
{
    // The usual hand-over wrote the packs and the station died before the
    // note went: the sale has them, nothing is written twice.
    RecasFixture f;
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL|2|654321|OMEPRAZOL|2") });
    killConfirmation(f, QStringLiteral("confirm.answer"));
    HandOverRecord record;
    record.billingDocument = QStringLiteral("F-0099");
    record.cip = kCip;
    record.nationalCode = QStringLiteral("654321");
    record.description = QStringLiteral("OMEPRAZOL");
    record.packs = 2;
    record.zeroPaddedPacks = true;
    // The record the usual hand-over would have written for the same document and line;
    // reconciliation must find it, stay silent, write nothing more and remove the note.
    QVERIFY(SafeFile::append(f.datosPath(QStringLiteral("Dispensado.txt")), record.format(), true).isEmpty());

    RecasFixture restarted(f.station.home.path());
    restarted.recas.reconcileConfirmation();
    QVERIFY(restarted.ui().alerts.isEmpty());
    QCOMPARE(handedOver(restarted).size(), 1);
    QVERIFY(!QFile::exists(restarted.recas.confirmationNotePath()));
}

// A note in an older layout replaces the one the kill left. It is not handed over: the station
// says it was not passed to sales, shows the summary line from the note, and removes the note.
void TestRecasProcedures::noteOfAnOlderVersionIsTold()
{
    RecasFixture f;
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL|2|654321|OMEPRAZOL|2") });
    killConfirmation(f, QStringLiteral("confirm.answer"));
    const QByteArray note = "QUALDOMINI-CONFIRMA 1\r\nF-0099\r\n2 env. 654321 OMEPRAZOL\r\n";
    QVERIFY(SafeFile::writeWhole(f.recas.confirmationNotePath(), note, true).isEmpty());

    RecasFixture restarted(f.station.home.path());
    restarted.recas.reconcileConfirmation();
    QCOMPARE(restarted.ui().lastAlert().alerta, QStringLiteral("Confirmación sin pasar a ventas"));
    QCOMPARE(restarted.ui().lastAlert().sustituye, QStringLiteral("2 env. 654321 OMEPRAZOL"));
    QVERIFY(handedOver(restarted).isEmpty());
    QVERIFY(!QFile::exists(restarted.recas.confirmationNotePath()));
}

// With no dialog answer queued the dialog returns nothing, which cancels: one alert with only a
// title, no call and no log record.
void TestRecasProcedures::confirmationCancelled()
{
    RecasFixture f;
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL|1|654321|OMEPRAZOL|1") });
    f.recas.Option4();
    QVERIFY(f.service.calls.isEmpty());
    QCOMPARE(f.ui().alerts.size(), 1);
    const FakeUi::Alert a = f.ui().alerts.first();
    QCOMPARE((QStringList { a.alerta, a.titulo, a.sustituye, a.mensaje }),
        (QStringList { QString(), QStringLiteral("Dispensación cancelada"), QString(), QString() }));
    QVERIFY(f.datos(QStringLiteral("RSeslog.txt")).isEmpty());
}

// None of the lines qualifies (already confirmed, zero packs, no packs), so no dialog opens, no
// alert appears and no call is made.
void TestRecasProcedures::confirmationWithNothingToSend()
{
    RecasFixture f;
    f.setGrid({ QStringLiteral("111111|CONFIRMADA|1|111111|CONFIRMADA|1||F-0001"), QStringLiteral("222222|NADA|1|||0"),
        QStringLiteral("333333|VACIA|1") });
    f.recas.Option4();
    QVERIFY(f.ui().masInfoCalls.isEmpty());
    QVERIFY(f.ui().alerts.isEmpty());
    QVERIFY(f.service.calls.isEmpty());
}

// A document already held is used as it is, without opening the dialog.
void TestRecasProcedures::confirmationReusesHeldDocument()
{
    RecasFixture f;
    f.state().BillingDocument = QStringLiteral("F-0042");
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL|1|654321|OMEPRAZOL|1") });
    f.recas.Option4();
    QVERIFY(f.ui().masInfoCalls.isEmpty());
    QVERIFY(f.lastRequest().contains(u"<RECAS_IdDocFacturacion>F-0042</RECAS_IdDocFacturacion>"));
}

// Option5 sends operation 4 and opens Option14; Option9 sends operation 6 and opens Option16. Both
// put DateFrom and DateTo as the start and end of the period.
void TestRecasProcedures::consultation_data()
{
    QTest::addColumn<bool>("annulments");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("message");
    QTest::newRow("performed dispensations") << false << 4 << QStringLiteral("Option14")
                                             << head(QStringLiteral("WS_RECAS_ConsultaDispensacionesRealizadas"))
            + QStringLiteral("<RECAS_FechaInicio>2026-02-28</RECAS_FechaInicio><RECAS_FechaFin>2026-03-31"
                             "</RECAS_FechaFin></WS_RECAS_ConsultaDispensacionesRealizadas>");
    QTest::newRow("annulments") << true << 6 << QStringLiteral("Option16")
                                << head(QStringLiteral("WS_RECAS_ConsultaAnulacionesRealizadas"))
            + QStringLiteral("<RECAS_FechaInicio>2026-02-28</RECAS_FechaInicio>"
                             "<RECAS_FechaFin>2026-03-31</RECAS_FechaFin>"
                             "</WS_RECAS_ConsultaAnulacionesRealizadas>");
}

void TestRecasProcedures::consultation()
{
    QFETCH(bool, annulments);
    QFETCH(int, operation);
    QFETCH(QString, view);
    QFETCH(QString, message);
    RecasFixture f;
    StationState &s = f.state();
    s.DateFrom = QStringLiteral("2026-02-28");
    s.DateTo = QStringLiteral("2026-03-31");
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = true;
    if (annulments)
        f.recas.Option9();
    else
        f.recas.Option5();
    QCOMPARE(f.service.calls.first().operation, operation);
    QCOMPARE(f.lastRequest(), message);
    QCOMPARE(f.procedureCalls(), QStringList { view });
    QCOMPARE(f.enabledButtons(), (QList<int> { 1, 5, 7 }));

    // A call without answer leaves the view and its number as they were.
    s.OperationNumber = 1;
    f.service.result = -3;
    if (annulments)
        f.recas.Option9();
    else
        f.recas.Option5();
    QCOMPARE(s.OperationNumber, 1);
    QCOMPARE(f.procedureCalls().size(), 1);
}

// Annulment columns: 0 and 1 prescribed code and description, 3 and 4 dispensed code and
// description, 5 packs, 7 document, 9 substitution reason, and 10 the dispensing time, which the
// test appends. Rows whose column 3 is empty send no dispensed group.
void TestRecasProcedures::annulmentMessage_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("dispensed");
    const QString root = QStringLiteral("WS_RECAS_AnularDispensacionesRealizadas");
    QTest::newRow("dispensed column empty") << QStringLiteral("654321|OMEPRAZOL||||1||F-0007|||") << QString();
    QTest::newRow("dispensed column zero") << QStringLiteral("654321|OMEPRAZOL|||0|1||F-0007|||") << QString();
    QTest::newRow("substitute dispensed")
        << QStringLiteral("654321|OMEPRAZOL||712345|OMEPRAZOL CINFA|1||F-0007||SUSTITUCION_MOTIVO_001|")
        << QStringLiteral("<RECAS_MedicamentoDispensado><RECAS_CNMedicamentoDispensado>712345"
                          "</RECAS_CNMedicamentoDispensado><RECAS_DescripMedicamentoDispensado>OMEPRAZOL CINFA"
                          "</RECAS_DescripMedicamentoDispensado><RECAS_IdMotivoSustitucion>SUSTITUCION_MOTIVO_001"
                          "</RECAS_IdMotivoSustitucion></RECAS_MedicamentoDispensado>");
}

void TestRecasProcedures::annulmentMessage()
{
    QFETCH(QString, line);
    QFETCH(QString, dispensed);
    RecasFixture f;
    StationState &s = f.state();
    // The first line is a decoy and row 2 is selected, so only the second line's values may
    // appear. DialogAnswer supplies the annulment reason id and its text; Option15 is the view
    // opened afterwards.
    f.setGrid(
        { QStringLiteral("999999|OTRA|||||||||2026-03-01 09:00:00"), line + QStringLiteral("2026-03-02 10:15:00") });
    s.Grid1.setRow(2);
    s.DialogAnswer = { QStringLiteral("ANULACION_MOTIVO_001"), QStringLiteral("Devolucion del medicamento") };

    f.recas.Option6();

    QCOMPARE(f.service.calls.size(), 1);
    QCOMPARE(f.service.calls.first().operation, 5);
    QCOMPARE(f.lastRequest(),
        head(QStringLiteral("WS_RECAS_AnularDispensacionesRealizadas"))
            + QStringLiteral("<RECAS_DispensacionAnular><RECAS_CNMedicamentoPrescrito>654321"
                             "</RECAS_CNMedicamentoPrescrito><RECAS_DescripMedicamentoPrescrito>OMEPRAZOL"
                             "</RECAS_DescripMedicamentoPrescrito>")
            + dispensed
            + QStringLiteral("<RECAS_EnvasesDispensadosAnular>1</RECAS_EnvasesDispensadosAnular>"
                             "<RECAS_IdDocFacturacion>F-0007</RECAS_IdDocFacturacion>"
                             "<RECAS_FechaHoraDispensacion>2026-03-02 10:15:00</RECAS_FechaHoraDispensacion>"
                             "<RECAS_IdMotivoAnulacion>ANULACION_MOTIVO_001</RECAS_IdMotivoAnulacion>"
                             "<RECAS_MotivoAnulacion>Devolucion del medicamento</RECAS_MotivoAnulacion>"
                             "</RECAS_DispensacionAnular></WS_RECAS_AnularDispensacionesRealizadas>"));
    QCOMPARE(f.procedureCalls(), QStringList { QStringLiteral("Option15") });
}

// With no line selected Option6 sends nothing and says so, even though a reason is supplied.
void TestRecasProcedures::annulmentWithoutLineSendsNothing()
{
    RecasFixture f;
    f.setGrid({});
    f.state().DialogAnswer = { QStringLiteral("ANULACION_MOTIVO_001"), QStringLiteral("Devolucion del medicamento") };
    f.recas.Option6();
    QVERIFY(f.service.calls.isEmpty());
    QCOMPARE(f.ui().lastAlert().titulo, QStringLiteral("No hay ninguna dispensación seleccionada"));
}

// The prescriber dialog receives the code and name of the selected line and answers the grade and
// the message. Description and message are escaped into the request, so a closing tag typed in the
// message stays text. Operation 1 is kept, the title loses its trailing space, veo2 names the
// line, buttons 1, 5 and 7 are on and DialogAnswer keeps the grade.
void TestRecasProcedures::alertToPrescriber()
{
    RecasFixture f;
    StationState &s = f.state();
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL 20 MG"), QStringLiteral("611223|SINTROM <4> & MG") });
    s.Grid1.setRow(2);
    s.OperationNumber = 1;
    s.control(Control::veo).text = QStringLiteral("Dispensaciones Pendientes ");
    f.ui().medicoAnswers.enqueue({ QStringLiteral("1"), QStringLiteral("Revise </RECAS_MensajeAlerta> la dosis") });

    f.recas.Option10();

    QCOMPARE(f.ui().medicoCalls.size(), 1);
    QCOMPARE(f.ui().medicoCalls.first().cn, QStringLiteral("611223"));
    QCOMPARE(f.ui().medicoCalls.first().nombre, QStringLiteral("SINTROM <4> & MG"));
    QCOMPARE(f.service.calls.first().operation, 7);
    QCOMPARE(f.lastRequest(),
        head(QStringLiteral("WS_RECAS_EnvioAlertaDispensacion"))
            + QStringLiteral("<RECAS_CNMedicamentoPrescrito>611223</RECAS_CNMedicamentoPrescrito>"
                             "<RECAS_DescripMedicamentoPrescrito>SINTROM &lt;4&gt; &amp; MG"
                             "</RECAS_DescripMedicamentoPrescrito><RECAS_GradoAlerta>1</RECAS_GradoAlerta>"
                             "<RECAS_MensajeAlerta>Revise &lt;/RECAS_MensajeAlerta&gt; la dosis"
                             "</RECAS_MensajeAlerta></WS_RECAS_EnvioAlertaDispensacion>"));
    QCOMPARE(s.OperationNumber, 1);
    QCOMPARE(s.control(Control::veo).text, QStringLiteral("Dispensaciones Pendientes"));
    QCOMPARE(s.control(Control::veo2).text, QStringLiteral("Alerta: 611223"));
    QCOMPARE(f.enabledButtons(), (QList<int> { 1, 5, 7 }));
    QCOMPARE(s.DialogAnswer.first, QStringLiteral("1"));
}

void TestRecasProcedures::alertCancelledOrFailed()
{
    RecasFixture f;
    StationState &s = f.state();
    f.setGrid({ QStringLiteral("654321|OMEPRAZOL") });
    s.OperationNumber = 1;
    s.control(Control::veo).text = QStringLiteral("Dispensaciones Pendientes ");

    // Cancelled: nothing sent.
    f.recas.Option10();
    QCOMPARE(f.ui().medicoCalls.size(), 1);
    QVERIFY(f.service.calls.isEmpty());
    QVERIFY(s.DialogAnswer.second.isEmpty());

    // No answer: the pending view keeps its number and title.
    f.ui().medicoAnswers.enqueue({ QStringLiteral("0"), QStringLiteral("Revise") });
    f.service.result = -3;
    // A failed alert keeps the operation number and the title untouched, trailing space included.
    f.recas.Option10();
    QCOMPARE(f.service.calls.size(), 1);
    QCOMPARE(s.OperationNumber, 1);
    QCOMPARE(s.control(Control::veo).text, QStringLiteral("Dispensaciones Pendientes "));

    // No line selected: the window does not open.
    f.setGrid({});
    // With no selection the dialog is not opened, so its call count stays at 2, and an alert names
    // the missing selection.
    f.recas.Option10();
    QCOMPARE(f.ui().medicoCalls.size(), 2);
    QCOMPARE(f.ui().lastAlert().titulo, QStringLiteral("No hay ninguna prescripción seleccionada"));
}

QTEST_GUILESS_MAIN(TestRecasProcedures)
#include "tst_recasprocedures.moc"
