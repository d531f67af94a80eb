/*
 * Runs the station's RecasProcedures against a real recas-sim process, over plain http and over
 * https with certificates that initTestCase makes with openssl. It checks what the station shows,
 * logs and keeps. initTestCase builds the key material once into m_pki. Each test then starts its
 * own Simulator, builds a Station from ini text, sets state and calls an Option method. It reads
 * back the answer grid, alerts, the station's RSeslog.txt and xmlout, and the simulator's log.
 * Failed calls are told apart by ResultCode: -1 for a missing certificate file, -2 for a wrong
 * passphrase, -3 for a failed or broken exchange.
 */
#include "core/TextCodec.h"
#include "recas/RecasProcedures.h"
#include "recas/ReMedicoForm.h"
#include "SimData.h"
#include "SimHarness.h"
#include "StationFixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The station's real client against recas-sim on this machine: plain http,
// https with a client certificate made here with openssl, certificates that
// one side does not trust, and a service that misbehaves.

namespace {

bool openssl(const QStringList &args, const QString &dir)
{
    // Runs in dir, so the relative file names in args are read and written there. It succeeds only
    // on a normal exit with code 0 within 60 s.
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestRecasIntegration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pendingQueryOverHttp();
    void everyOperationOverHttp();
    void simulatorWritesItsState();
    void serviceRefusals_data();
    void serviceRefusals();
    void httpsWithClientCertificate();
    void httpsRefused_data();
    void httpsRefused();
    void misbehavingService_data();
    void misbehavingService();

private:
    QString pki(const QString &name) const { return m_pki.filePath(name); }
    QTemporaryDir m_pki;
};

void TestRecasIntegration::initTestCase()
{
    // A skip in initTestCase skips every test in the class, including the http ones.
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("openssl hace falta para los certificados de prueba");
    const QString dir = m_pki.path();
    QFile ext(pki(QStringLiteral("server.ext")));
    QVERIFY(ext.open(QIODevice::WriteOnly));
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n");
    ext.close();
    QFile clientExt(pki(QStringLiteral("client.ext")));
    QVERIFY(clientExt.open(QIODevice::WriteOnly));
    clientExt.write("extendedKeyUsage=clientAuth\n");
    clientExt.close();

    // Two authorities: the service's, and one it does not know.
    for (const QString &ca : { QStringLiteral("ca"), QStringLiteral("otra") }) {
        // Each authority is self-signed, valid for two days, and has an unencrypted key so later
        // signing needs no passphrase.
        QVERIFY(openssl(
            { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), ca + QStringLiteral(".key"),
                QStringLiteral("-out"), ca + QStringLiteral(".crt"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=Autoridad ") + ca },
            dir));
    }
    // name, signing authority, extensions
    const QList<QStringList> certificates {
        { QStringLiteral("server"), QStringLiteral("ca"), QStringLiteral("server.ext") },
        { QStringLiteral("server-otra"), QStringLiteral("otra"), QStringLiteral("server.ext") },
        { QStringLiteral("client"), QStringLiteral("ca"), QStringLiteral("client.ext") },
        { QStringLiteral("client-otra"), QStringLiteral("otra"), QStringLiteral("client.ext") },
    };
    // Each certificate gets a key and a signing request, then is signed by its authority with its
    // extension file. The simulator's --client-ca and the station's ca= only ever point at ca.crt,
    // so the "-otra" certificates are never trusted.
    for (const QStringList &c : certificates) {
        QVERIFY(openssl(
            { QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), c[0] + QStringLiteral(".key"), QStringLiteral("-out"),
                c[0] + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + c[0] },
            dir));
        QVERIFY(openssl({ QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                            c[0] + QStringLiteral(".csr"), QStringLiteral("-CA"), c[1] + QStringLiteral(".crt"),
                            QStringLiteral("-CAkey"), c[1] + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                            QStringLiteral("-out"), c[0] + QStringLiteral(".crt"), QStringLiteral("-days"),
                            QStringLiteral("2"), QStringLiteral("-extfile"), c[2] },
            dir));
    }
    // The station loads its client certificate as PKCS#12, protected by the passphrase the tests
    // supply as the good one.
    for (const QString &client : { QStringLiteral("client"), QStringLiteral("client-otra") }) {
        QVERIFY(openssl({ QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"),
                            client + QStringLiteral(".key"), QStringLiteral("-in"), client + QStringLiteral(".crt"),
                            QStringLiteral("-out"), client + QStringLiteral(".p12"), QStringLiteral("-passout"),
                            QStringLiteral("pass:frase-buena") },
            dir));
    }
}

void TestRecasIntegration::pendingQueryOverHttp()
{
    Simulator sim;
    QString why;
    QVERIFY2(sim.start({}, &why), qPrintable(why));
    Station st(httpIni(sim.url()));

    // Option1 runs the pending-dispensations query; the checks below also expect Option11 among
    // the calls recorded by the fixture's procedures.
    st.recas.Option1();

    QVERIFY2(st.ui().alerts.isEmpty(), qPrintable(st.lastAlertTitle()));
    QCOMPARE(st.state().ResultCode, 0);
    QCOMPARE(st.state().ResultIndex, 0);
    QVERIFY(st.station.procedures.calls.contains(QStringLiteral("Option11")));
    const QByteArray request = "<WS_RECAS_ConsultaDispensacionesPendientes><RECAS_CodigoFarmacia>16000123"
                               "</RECAS_CodigoFarmacia><RECAS_CIPPaciente>GAMA550318512345</RECAS_CIPPaciente>"
                               "</WS_RECAS_ConsultaDispensacionesPendientes>";
    // The log puts the request between CRLFs, then a blank line, then the answer.
    const QByteArray log = st.datos(QStringLiteral("RSeslog.txt"));
    QVERIFY(
        log.contains(QByteArray("\r\n" + request + "\r\n\r\n<WS_RECAS_ConsultaDispensacionesPendientesRespuesta>")));
    // The log is kept in CP1252 and keeps the accented description as the simulator sent it.
    QVERIFY(log.contains(TextCodec::toCp1252(QStringLiteral("OMEPRAZOL PENSA 20 MG 28 CÁPSULAS"))));
    // Neither the station log nor the simulator log may contain the service password.
    QVERIFY(!log.contains("clave-de-prueba"));

    const QByteArray xmlout = st.datos(QStringLiteral("xmlout"));
    // Unlike the log, xmlout has the description folded to plain letters ("CAPSULAS") and &
    // escaped as &amp;.
    QVERIFY(xmlout.startsWith("<WS_RECAS_ConsultaDispensacionesPendientesRespuesta>\r\n<RECAS_CodigoResultado>"
                              "SESCAM_EXE_000</RECAS_CodigoResultado>\r\n<RECAS_RegimenPaciente>REG_PACIENTE_2"));
    QVERIFY(xmlout.contains("<RECAS_DescripMedicamento>OMEPRAZOL PENSA 20 MG 28 CAPSULAS</RECAS_DescripMedicamento>"));
    QVERIFY(xmlout.contains("30 COMP &amp; CIA</RECAS_DescripMedicamento>"));
    QVERIFY(xmlout.endsWith("</WS_RECAS_ConsultaDispensacionesPendientesRespuesta>\r\n"));

    const QStringList rows = st.answerRows();
    QCOMPARE(rows.value(0), QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000"));
    QCOMPARE(rows.value(1), QStringLiteral("RECAS_RegimenPaciente=REG_PACIENTE_2"));
    // The answer grid holds the unescaped text, so the same description shows a bare &.
    QVERIFY(rows.contains(QStringLiteral("RECAS_DescripMedicamento=ACIDO ACETILSALICILICO 100 MG 30 COMP & CIA")));
    QVERIFY(sim.log().contains(QString::fromLatin1(request)));
    QVERIFY(!sim.log().contains(u"clave-de-prueba"));
}

void TestRecasIntegration::everyOperationOverHttp()
{
    Simulator sim;
    QString why;
    QVERIFY2(sim.start({}, &why), qPrintable(why));
    Station st(httpIni(sim.url()));
    StationState &s = st.state();
    // The same yyyy-MM-dd date is the query range and the expected prefix of the dispensation
    // timestamp.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    // Confirm two packs of the first prescription, one of them a generic.
    s.Grid1.setRows(3);
    const QStringList first { QStringLiteral("654321"), QStringLiteral("OMEPRAZOL PENSA 20 MG 28 CAPSULAS"),
        QStringLiteral("2"), QStringLiteral("654321"), QStringLiteral("OMEPRAZOL PENSA"), QStringLiteral("1") };
    const QStringList second { QStringLiteral("611223"), QStringLiteral("SINTROM 4 MG 20 COMPRIMIDOS"),
        QStringLiteral("1"), QStringLiteral("712345"), QStringLiteral("OMEPRAZOL CINFA"), QStringLiteral("1") };
    for (int c = 0; c < 6; ++c) {
        s.Grid1.setText(1, c, first[c]);
        s.Grid1.setText(2, c, second[c]);
    }
    s.Grid1.setText(2, 15, QStringLiteral("SUSTITUCION_MOTIVO_002"));
    // This answer becomes BillingDocument, as the check after Option4 shows.
    st.ui().masInfoAnswers.enqueue({ QStringLiteral("F-2001"), QString() });
    st.recas.Option4();
    QCOMPARE(s.ResultIndex, 0);
    QCOMPARE(s.BillingDocument, QStringLiteral("F-2001"));
    // Sintrom may not be substituted: that line comes back refused.
    const QStringList refused = st.answerRows();
    // Only the substituted line is refused; the first line, 654321, is accepted.
    QVERIFY(refused.contains(QStringLiteral("RECAS_IdMotivoNoValida=DISP_NOVALIDA_003")));
    QVERIFY(refused.contains(QStringLiteral("RECAS_CNMedicamentoPrescrito=611223")));
    QVERIFY(!refused.contains(QStringLiteral("RECAS_CNMedicamentoPrescrito=654321")));

    // The accepted line is among today's performed dispensations.
    s.DateFrom = today;
    s.DateTo = today;
    st.recas.Option5();
    QVERIFY(st.answerRows().contains(QStringLiteral("RECAS_IdDocFacturacion=F-2001")));
    // mid(28) drops the 28 characters of "RECAS_FechaHoraDispensacion=". With no such row the
    // result is empty, and the startsWith check fails.
    const QString at = [&] {
        for (const QString &row : st.answerRows()) {
            if (row.startsWith(u"RECAS_FechaHoraDispensacion="))
                return row.mid(28);
        }
        return QString();
    }();
    QVERIFY(at.startsWith(today));

    // Annul it, as the performed view would hold it.
    s.Grid1.setRows(2);
    // Clears all 16 columns of row 1, so nothing from the confirmation stays behind. It then fills
    // the CN, description, packs (column 5), billing document (column 7) and timestamp (column
    // 10), and selects the row.
    for (int c = 0; c < 16; ++c)
        s.Grid1.setText(1, c, QString());
    s.Grid1.setText(1, 0, QStringLiteral("654321"));
    s.Grid1.setText(1, 1, QStringLiteral("OMEPRAZOL PENSA 20 MG 28 CAPSULAS"));
    s.Grid1.setText(1, 5, QStringLiteral("1"));
    s.Grid1.setText(1, 7, QStringLiteral("F-2001"));
    s.Grid1.setText(1, 10, at);
    s.Grid1.setRow(1);
    // The dialog answer supplies the annulment reason code and text that Option6 sends.
    s.DialogAnswer = { QStringLiteral("ANULACION_MOTIVO_001"), QStringLiteral("Devolucion del medicamento") };
    st.recas.Option6();
    // A successful annulment answers with the result code row alone.
    QCOMPARE(st.answerRows(), QStringList { QStringLiteral("RECAS_CodigoResultado=SESCAM_EXE_000") });

    // The answer that follows carries the annulled line's timestamp and reason.
    st.recas.Option9();
    QVERIFY(st.answerRows().contains(QStringLiteral("RECAS_FechaHoraDispensacion=") + at));
    QVERIFY(st.answerRows().contains(QStringLiteral("RECAS_IdMotivoAnulacion=ANULACION_MOTIVO_001")));

    // An alert about the line, as the window answers it: folded to plain letters.
    st.ui().medicoAnswers.enqueue(*ReMedicoForm::accept(QStringLiteral("Revise la dosis, niño"), true));
    st.recas.Option10();
    QCOMPARE(s.ResultIndex, 0);
    QCOMPARE(s.control(Control::veo2).text, QStringLiteral("Alerta: 654321"));
    QVERIFY(sim.log().contains(u"<RECAS_GradoAlerta>1</RECAS_GradoAlerta><RECAS_MensajeAlerta>Revise la dosis, nino"));
    QVERIFY2(st.ui().alerts.isEmpty(), qPrintable(st.lastAlertTitle()));
}

void TestRecasIntegration::simulatorWritesItsState()
{
    Simulator sim;
    const QString state = sim.path(QStringLiteral("estado.json"));
    QString why;
    // With --state, the simulator saves its data to that file. The read-only pending query leaves
    // it unwritten; the confirmation writes it.
    QVERIFY2(sim.start({ QStringLiteral("--state"), state }, &why), qPrintable(why));
    Station st(httpIni(sim.url()));
    st.recas.Option1();
    QVERIFY(!QFile::exists(state));

    StationState &s = st.state();
    s.Grid1.setRows(2);
    // Only columns 0, 1, 3 and 5 of row 1 are set. The description has an & to show that it is
    // saved unescaped.
    for (const auto &[column, text] :
        { std::pair { 0, QStringLiteral("600001") }, std::pair { 1, QStringLiteral("AAS & CIA") },
            std::pair { 3, QStringLiteral("600001") }, std::pair { 5, QStringLiteral("1") } })
        s.Grid1.setText(1, column, text);
    st.ui().masInfoAnswers.enqueue({ QStringLiteral("F-3001"), QString() });
    st.recas.Option4();
    QCOMPARE(s.ResultIndex, 0);

    QFile file(state);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<SimData> saved = SimData::fromJson(file.readAll(), &error);
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(saved->dispensations.last().billingDocument, QStringLiteral("F-3001"));
    QCOMPARE(saved->dispensations.last().description, QStringLiteral("AAS & CIA"));
    // After the confirmation, the first patient still lists two pending entries.
    QCOMPARE(saved->patients.first().pending.size(), 2);
    // 0x0077 covers the group and other read, write and execute bits, so only the owner may access
    // the saved state.
    QCOMPARE(file.permissions() & 0x0077, QFileDevice::Permissions());
}

void TestRecasIntegration::serviceRefusals_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("cip");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("cipKept");
    // A bad password keeps the current CIP; an unknown CIP is cleared from the state.
    QTest::newRow("bad password") << QStringLiteral("otra") << kCip << QStringLiteral("Usuario o contraseña no válidos")
                                  << true;
    QTest::newRow("unknown cip") << QStringLiteral("clave-de-prueba") << QStringLiteral("XXXX000000000000")
                                 << QStringLiteral("CIP inexistente") << false;
}

void TestRecasIntegration::serviceRefusals()
{
    QFETCH(QString, password);
    QFETCH(QString, cip);
    QFETCH(QString, titulo);
    QFETCH(bool, cipKept);
    Simulator sim;
    QString why;
    QVERIFY2(sim.start({}, &why), qPrintable(why));
    Station st(httpIni(sim.url()));
    st.state().ServicePassword = password;
    st.state().CurrentCip = cip;
    st.recas.Option1();
    QCOMPARE(st.ui().alerts.size(), 1);
    QCOMPARE(st.lastAlertTitle(), titulo);
    QCOMPARE(st.state().CurrentCip.isEmpty(), !cipKept);
}

void TestRecasIntegration::httpsWithClientCertificate()
{
    Simulator sim;
    QString why;
    QVERIFY2(
        sim.start({ QStringLiteral("--tls-cert"), pki(QStringLiteral("server.crt")), QStringLiteral("--tls-key"),
                      pki(QStringLiteral("server.key")), QStringLiteral("--client-ca"), pki(QStringLiteral("ca.crt")) },
            &why),
        qPrintable(why));
    QVERIFY(sim.url().startsWith(u"https://"));
    // certificate= names the client's PKCS#12 file, and ca= the authority the station trusts for
    // the server.
    Station st(QStringLiteral("[service]\nurl=%1\ncertificate=%2\nca=%3\ntimeout=10\n")
                   .arg(sim.url(), pki(QStringLiteral("client.p12")), pki(QStringLiteral("ca.crt"))));
    // The passphrase comes from the keyring.
    QVERIFY(st.station.secrets.store(RecasProcedures::secretKeyCertificatePassphrase(), QStringLiteral("frase-buena")));
    st.recas.Option1();
    QVERIFY2(st.ui().alerts.isEmpty(), qPrintable(st.lastAlertTitle()));
    QCOMPARE(st.state().ResultCode, 0);
    QCOMPARE(st.answerRows().value(1), QStringLiteral("RECAS_RegimenPaciente=REG_PACIENTE_2"));
    QVERIFY(!st.datos(QStringLiteral("RSeslog.txt")).contains("frase-buena"));
}

void TestRecasIntegration::httpsRefused_data()
{
    QTest::addColumn<QString>("serverCert");
    QTest::addColumn<QString>("clientCert");
    QTest::addColumn<QString>("trusted");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<int>("code");
    // Trust and handshake failures, and a missing client certificate, give -3. A wrong passphrase
    // gives -2, and an absent certificate file gives -1.
    QTest::newRow("client certificate the service does not trust")
        << QStringLiteral("server") << QStringLiteral("client-otra.p12") << QStringLiteral("ca.crt")
        << QStringLiteral("frase-buena") << -3;
    QTest::newRow("service certificate the station does not trust")
        << QStringLiteral("server-otra") << QStringLiteral("client.p12") << QStringLiteral("ca.crt")
        << QStringLiteral("frase-buena") << -3;
    // An empty trusted column writes no ca= line, so the station has only the system authorities,
    // which do not include the test authority.
    QTest::newRow("service certificate not among the system's authorities")
        << QStringLiteral("server") << QStringLiteral("client.p12") << QString() << QStringLiteral("frase-buena") << -3;
    QTest::newRow("no client certificate")
        << QStringLiteral("server") << QString() << QStringLiteral("ca.crt") << QString() << -3;
    QTest::newRow("wrong passphrase") << QStringLiteral("server") << QStringLiteral("client.p12")
                                      << QStringLiteral("ca.crt") << QStringLiteral("frase-mala") << -2;
    QTest::newRow("certificate file missing") << QStringLiteral("server") << QStringLiteral("no-existe.p12")
                                              << QStringLiteral("ca.crt") << QStringLiteral("frase-buena") << -1;
}

void TestRecasIntegration::httpsRefused()
{
    QFETCH(QString, serverCert);
    QFETCH(QString, clientCert);
    QFETCH(QString, trusted);
    QFETCH(QString, passphrase);
    QFETCH(int, code);
    Simulator sim;
    QString why;
    QVERIFY2(sim.start({ QStringLiteral("--tls-cert"), pki(serverCert + QStringLiteral(".crt")),
                           QStringLiteral("--tls-key"), pki(serverCert + QStringLiteral(".key")),
                           QStringLiteral("--client-ca"), pki(QStringLiteral("ca.crt")) },
                 &why),
        qPrintable(why));
    QString ini = QStringLiteral("[service]\nurl=%1\ntimeout=10\n").arg(sim.url());
    if (!clientCert.isEmpty())
        ini += QStringLiteral("certificate=%1\n").arg(pki(clientCert));
    if (!trusted.isEmpty())
        ini += QStringLiteral("ca=%1\n").arg(pki(trusted));
    Station st(ini);
    // The passphrase from the environment this time.
    qputenv("QUALDOMINI_CERT_PASSPHRASE", passphrase.toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv("QUALDOMINI_CERT_PASSPHRASE"); });
    st.recas.Option1();
    QCOMPARE(st.state().ResultCode, code);
    QCOMPARE(st.ui().alerts.size(), 1);
    QCOMPARE(st.ui().lastAlert().sustituye, QStringLiteral("Error ") + QString::number(code));
    // Each refusal must stop before any request is logged by the simulator.
    QVERIFY(!sim.log().contains(u"WS_RECAS_ConsultaDispensacionesPendientes usuario"));
}

void TestRecasIntegration::misbehavingService_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("timeout");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("resultIndex");
    QTest::addColumn<bool>("parserMessage");
    // Failing rows expect code -3 and ResultIndex still -1. A 3000 ms delay exceeds the 0.5 s
    // timeout, while 300 ms fits in 10 s. A malformed answer or an unknown result code still gives
    // code 0 with ResultIndex 10, and only the malformed answer adds a message.
    QTest::newRow("http 500") << QStringList { QStringLiteral("--fault"), QStringLiteral("http500") }
                              << QStringLiteral("10") << -3 << -1 << false;
    QTest::newRow("soap fault") << QStringList { QStringLiteral("--fault"), QStringLiteral("soap-fault") }
                                << QStringLiteral("10") << -3 << -1 << false;
    QTest::newRow("broken envelope") << QStringList { QStringLiteral("--fault"), QStringLiteral("malformed-envelope") }
                                     << QStringLiteral("10") << -3 << -1 << false;
    QTest::newRow("envelope without answer") << QStringList { QStringLiteral("--fault"), QStringLiteral("no-answer") }
                                             << QStringLiteral("10") << -3 << -1 << false;
    QTest::newRow("too slow") << QStringList { QStringLiteral("--delay"), QStringLiteral("3000") }
                              << QStringLiteral("0.5") << -3 << -1 << false;
    QTest::newRow("slow but in time") << QStringList { QStringLiteral("--delay"), QStringLiteral("300") }
                                      << QStringLiteral("10") << 0 << 0 << false;
    QTest::newRow("broken answer") << QStringList { QStringLiteral("--fault"), QStringLiteral("malformed-answer") }
                                   << QStringLiteral("10") << 0 << 10 << true;
    QTest::newRow("unknown result code") << QStringList { QStringLiteral("--fault"), QStringLiteral("unknown-code") }
                                         << QStringLiteral("10") << 0 << 10 << false;
}

void TestRecasIntegration::misbehavingService()
{
    QFETCH(QStringList, args);
    QFETCH(QString, timeout);
    QFETCH(int, code);
    QFETCH(int, resultIndex);
    QFETCH(bool, parserMessage);
    Simulator sim;
    QString why;
    QVERIFY2(sim.start(args, &why), qPrintable(why));
    Station st(httpIni(sim.url(), timeout));
    // Presetting -1 shows whether a failing call leaves ResultIndex untouched.
    st.state().ResultIndex = -1;
    st.recas.Option1();
    QCOMPARE(st.state().ResultCode, code);
    QCOMPARE(st.state().ResultIndex, resultIndex);
    if (code != 0) {
        QCOMPARE(st.ui().alerts.size(), 1);
        QCOMPARE(st.ui().lastAlert().titulo, QStringLiteral("Servicio Web no disponible o sin conexión"));
        // The log's last line is the -3 error text in CP1252, ended by CRLF.
        QVERIFY(st.datos(QStringLiteral("RSeslog.txt"))
                    .endsWith(
                        TextCodec::toCp1252(QStringLiteral("Error -3 Servicio Web no disponible o sin conexión\r\n"))));
    } else {
        // A broken answer shows the parser's reason and no result message.
        QVERIFY(st.ui().alerts.isEmpty());
    }
    // Exactly one message appears for the parser's reason, and none in any other row.
    QCOMPARE(st.ui().messages.size(), parserMessage ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestRecasIntegration)
#include "tst_recasintegration.moc"
