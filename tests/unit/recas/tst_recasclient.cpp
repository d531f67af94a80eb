/*
 * Tests RecasClient against a local TCP peer that reads one HTTP request at a time and either
 * replies with a scripted status and body or stays silent. Each test fills RecasClientSettings
 * (URL, certificate file, timeout), gives a passphrase callback, makes one call and checks the
 * returned code, the answer text, lastError and how many requests reached the peer. The codes
 * checked are 0 for an answer, -1 for a missing certificate file, -2 for a certificate that does
 * not load, -3 for every transport, HTTP or SOAP failure and -4 for empty credentials.
 * initTestCase must run first, because it creates with the openssl tool the PKCS#12 files that the
 * certificate tests read.
 */
#include "recas/RecasClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A one-connection-at-a-time HTTP peer that answers as the test says, and
// keeps what it received.
class ScriptedServer : public QObject
{
public:
    // Answer writes an HTTP response once the whole request is in; Silent counts the request and
    // never replies, which leaves the client to hit its timeout.
    enum Mode { Answer, Silent };

    // Listening on loopback port 0 lets the system pick a free port, which url() and the tests
    // then read. Each accepted socket is reparented to the server object, so it is destroyed with
    // it, and every readyRead feeds read().
    ScriptedServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/recas").arg(port()); }

    // The test sets mode, status and body before the call; read() fills receivedHead, receivedBody
    // and requests, which the test checks afterwards.
    Mode mode = Answer;
    int status = 200;
    QByteArray body;
    QByteArray receivedHead;
    QByteArray receivedBody;
    int requests = 0;

private:
    // Accumulates bytes until the blank line that ends the headers has arrived, followed by
    // Content-Length bytes of body; only then is the request recorded. One buffer serves every
    // socket, so it holds one request at a time.
    void read(QTcpSocket *socket)
    {
        m_buffer += socket->readAll();
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = m_buffer.left(end);
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n')) {
            // "content-length:" is 15 characters long, so mid(15) is the value; the match ignores
            // case, and a request without the header counts as having no body.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // Example: headers ending at index 100 with Content-Length 20 need 124 buffered bytes
        // (100, plus 4 for CRLFCRLF, plus 20) before the request counts.
        if (m_buffer.size() < end + 4 + length)
            return;
        receivedHead = head;
        receivedBody = m_buffer.mid(end + 4, length);
        m_buffer.clear();
        ++requests;
        // A silent peer still counts the request, so the timeout test can tell that the client
        // really sent it before giving up.
        if (mode == Silent)
            return;
        // The reason phrase is arbitrary. Connection: close and the disconnect end the exchange
        // after one reply, so each client call needs a fresh connection.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/xml; charset=utf-8\r\n"
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_buffer;
};

// Wraps content in a SOAP envelope with an XML declaration, shaped like a service answer.
QByteArray envelope(const QByteArray &content)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        + content + "</soap:Body></soap:Envelope>";
}

// XmlOutput carries the inner document as escaped text. One level of unescaping gives
// <R>…<D>Cápsulas &amp; co</D></R>, with the á sent as UTF-8 bytes, and answerAndExactRequest
// expects exactly that.
QByteArray pendingAnswer()
{
    return envelope("<WS_RECAS_ConsultaDispensacionesPendientesResponse xmlns=\"urn:recas\"><XmlOutput>"
                    "&lt;R&gt;&lt;RECAS_CodigoResultado&gt;SESCAM_EXE_000&lt;/RECAS_CodigoResultado&gt;"
                    "&lt;D&gt;C\xc3\xa1psulas &amp;amp; co&lt;/D&gt;&lt;/R&gt;</XmlOutput>"
                    "</WS_RECAS_ConsultaDispensacionesPendientesResponse>");
}

// The client method takes non-const references, so the arguments are copied into locals. The
// answer starts non-empty so that tests can see the client empty it on failure.
int callPending(RecasClient &client, const QString &user = QStringLiteral("farmacia"),
                const QString &password = QStringLiteral("clave"), QString *answerOut = nullptr)
{
    QString u = user;
    QString p = password;
    QString request = QStringLiteral("<WS_RECAS_ConsultaDispensacionesPendientes/>");
    QString answer = QStringLiteral("antes");
    const int code = client.WS_RECAS_ConsultaDispensacionesPendientes(u, p, QString(), request, answer);
    if (answerOut)
        *answerOut = answer;
    return code;
}

} // namespace

class TestRecasClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void emptyCredentials_data();
    void emptyCredentials();
    void certificate_data();
    void certificate();
    void passphraseAskedAgainAfterFailure();
    void transportFailure_data();
    void transportFailure();
    void timeout();
    void answerAndExactRequest();
    void operationNumbersPickTheMember_data();
    void operationNumbersPickTheMember();

private:
    // m_dir holds the generated key, certificate, PKCS#12 bundle and garbage file for all tests;
    // m_p12 is the path of the valid bundle.
    QTemporaryDir m_dir;
    QString m_p12;
};

void TestRecasClient::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("openssl hace falta para crear el certificado de prueba");
    // A client certificate made here and now: no private key is kept in the tree.
    const QString key = m_dir.filePath(QStringLiteral("cliente.key"));
    const QString crt = m_dir.filePath(QStringLiteral("cliente.crt"));
    m_p12 = m_dir.filePath(QStringLiteral("cliente.p12"));
    // Counts as success only if openssl finishes within 60 seconds with exit code 0.
    auto run = [](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    // A self-signed certificate with an unencrypted key (-nodes), valid for two days. The next
    // step bundles them into a PKCS#12 file protected by the passphrase the tests treat as the
    // right one.
    QVERIFY(run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), crt,
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=farmacia")}));
    QVERIFY(run({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), key,
                 QStringLiteral("-in"), crt, QStringLiteral("-out"), m_p12, QStringLiteral("-passout"),
                 QStringLiteral("pass:buena")}));
    // Plain text under a .p12 name, for the "not a certificate" row.
    QFile garbage(m_dir.filePath(QStringLiteral("roto.p12")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("esto no es un PKCS#12");
}

void TestRecasClient::emptyCredentials_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("no user") << QString() << QStringLiteral("clave");
    QTest::newRow("no password") << QStringLiteral("farmacia") << QString();
}

// Each row leaves one credential empty. The client must return -4 before it looks at the
// certificate file or the network, leave the answer empty and send nothing.
void TestRecasClient::emptyCredentials()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    ScriptedServer server;
    RecasClientSettings settings;
    settings.url = QUrl(server.url());
    // Checked before the missing certificate.
    settings.certificate = m_dir.filePath(QStringLiteral("no-existe.p12"));
    RecasClient client(settings, {});
    QString answer;
    QCOMPARE(callPending(client, user, password, &answer), -4);
    QVERIFY(answer.isEmpty());
    QCOMPARE(server.requests, 0);
}

// Missing file gives -1. A wrong passphrase, a callback that declines (returns nullopt) and a file
// that is not PKCS#12 all give -2.
void TestRecasClient::certificate_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<int>("code");
    QTest::newRow("missing file") << QStringLiteral("no-existe.p12") << QStringLiteral("buena") << -1;
    QTest::newRow("wrong passphrase") << QStringLiteral("cliente.p12") << QStringLiteral("mala") << -2;
    QTest::newRow("no passphrase") << QStringLiteral("cliente.p12") << QString() << -2;
    QTest::newRow("not a certificate") << QStringLiteral("roto.p12") << QStringLiteral("buena") << -2;
    // With the right passphrase the certificate loads; the plain server then
    // cannot speak TLS.
    QTest::newRow("right passphrase") << QStringLiteral("cliente.p12") << QStringLiteral("buena") << -3;
}

// The URL is https to a plain-HTTP peer, so a certificate that loads gets as far as the handshake,
// which fails with -3; the peer never records a request.
void TestRecasClient::certificate()
{
    QFETCH(QString, file);
    QFETCH(QString, passphrase);
    QFETCH(int, code);
    ScriptedServer server;
    RecasClientSettings settings;
    settings.url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.port()));
    settings.certificate = m_dir.filePath(file);
    settings.timeoutMs = 1000;
    RecasClient client(settings, [passphrase]() -> std::optional<QString> {
        if (passphrase.isEmpty())
            return std::nullopt;
        return passphrase;
    });
    QCOMPARE(callPending(client), code);
    // The error text must never contain the passphrase. An empty passphrase is swapped for another
    // string because every string contains the empty string, which would make the check fail.
    QVERIFY(!client.lastError().contains(passphrase.isEmpty() ? QStringLiteral("\x01") : passphrase));
    QCOMPARE(server.requests, 0);
}

// Nothing listens on port 1. The first call gets the wrong passphrase (-2); the second asks again,
// loads the certificate and then fails to connect (-3); the third fails the same way without
// asking, so the callback runs twice. A failed passphrase is not remembered, while a loaded
// certificate is kept for later calls. answers.value() would return an empty string past the end
// of the list.
void TestRecasClient::passphraseAskedAgainAfterFailure()
{
    RecasClientSettings settings;
    settings.url = QUrl(QStringLiteral("https://127.0.0.1:1/"));
    settings.certificate = m_p12;
    settings.timeoutMs = 2000;
    QStringList answers{QStringLiteral("mala"), QStringLiteral("buena")};
    int asked = 0;
    RecasClient client(settings, [&]() -> std::optional<QString> { return answers.value(asked++); });
    QCOMPARE(callPending(client), -2);
    QCOMPARE(callPending(client), -3);
    QCOMPARE(callPending(client), -3);
    QCOMPARE(asked, 2);
}

// "server" and "https" are placeholders that transportFailure resolves against the peer's port;
// reachesServer says whether the peer must count a request. An HTTP 500 or 302 fails even with a
// valid body, as does a SOAP fault, an envelope without XmlOutput, the response element of another
// operation or a body that is not XML.
void TestRecasClient::transportFailure_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reachesServer");
    const QByteArray answer = pendingAnswer();
    QTest::newRow("nobody listening") << QStringLiteral("http://127.0.0.1:1/") << 200 << answer << false;
    QTest::newRow("plain http off this machine") << QStringLiteral("http://192.0.2.1/recas") << 200 << answer << false;
    QTest::newRow("no address") << QString() << 200 << answer << false;
    QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/") << 200 << answer << false;
    QTest::newRow("http 500 with an answer") << QStringLiteral("server") << 500 << answer << true;
    QTest::newRow("redirect not followed") << QStringLiteral("server") << 302 << answer << true;
    QTest::newRow("soap fault")
        << QStringLiteral("server") << 200
        << envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>x</faultstring></soap:Fault>") << true;
    QTest::newRow("soap fault with 500")
        << QStringLiteral("server") << 500
        << envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>x</faultstring></soap:Fault>") << true;
    QTest::newRow("envelope without answer")
        << QStringLiteral("server") << 200
        << envelope("<WS_RECAS_ConsultaDispensacionesPendientesResponse xmlns=\"urn:recas\"/>") << true;
    QTest::newRow("answer of another operation")
        << QStringLiteral("server") << 200
        << envelope("<WS_RECAS_EnvioAlertaDispensacionResponse xmlns=\"urn:recas\"><XmlOutput>x</XmlOutput>"
                    "</WS_RECAS_EnvioAlertaDispensacionResponse>")
        << true;
    QTest::newRow("not xml") << QStringLiteral("server") << 200 << QByteArray("<html><body>Mantenimiento") << true;
    QTest::newRow("https to a plain server") << QStringLiteral("https") << 200 << answer << true;
}

// Every row must give -3 with an empty answer and a non-empty lastError; the 1000 ms timeout
// bounds the rows whose host does not answer.
void TestRecasClient::transportFailure()
{
    QFETCH(QString, url);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, reachesServer);
    ScriptedServer server;
    server.status = status;
    server.body = body;
    RecasClientSettings settings;
    if (url == u"server")
        settings.url = QUrl(server.url());
    else if (url == u"https")
        settings.url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.port()));
    else
        settings.url = QUrl(url);
    settings.timeoutMs = 1000;
    RecasClient client(settings, {});
    QString answer;
    QCOMPARE(callPending(client, QStringLiteral("farmacia"), QStringLiteral("clave"), &answer), -3);
    QVERIFY(answer.isEmpty());
    QVERIFY(!client.lastError().isEmpty());
    // The https row opens a connection, but the TLS bytes never form an HTTP request, so the peer
    // counts none.
    if (!reachesServer || url == u"https")
        QCOMPARE(server.requests, 0);
    else
        QCOMPARE(server.requests, 1);
}

// The peer stays silent and the client must give up after its 300 ms timeout. The 250 ms bound
// leaves room for coarse timers, and the single counted request shows that the call waited rather
// than failing early.
void TestRecasClient::timeout()
{
    ScriptedServer server;
    server.mode = ScriptedServer::Silent;
    RecasClientSettings settings;
    settings.url = QUrl(server.url());
    settings.timeoutMs = 300;
    RecasClient client(settings, {});
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(callPending(client), -3);
    QVERIFY(clock.elapsed() >= 250);
    QCOMPARE(server.requests, 1);
}

// Checks the exact bytes sent. The request line keeps the URL's /recas path, and SOAPAction is the
// namespace, '#' and the operation name. User and password are escaped as XML text, and the
// request XML is escaped once more into XmlInput, so its &amp; becomes &amp;amp;. The answer comes
// back unescaped by exactly one level.
void TestRecasClient::answerAndExactRequest()
{
    ScriptedServer server;
    server.body = pendingAnswer();
    RecasClientSettings settings;
    settings.url = QUrl(QStringLiteral("http://localhost:%1/recas").arg(server.port()));
    RecasClient client(settings, {});
    QString user = QStringLiteral("farm&1");
    QString password = QStringLiteral("cl<ave>");
    QString request = QStringLiteral("<WS_RECAS_ConsultaDispensacionesPendientes><RECAS_CodigoFarmacia>1&amp;"
                                     "</RECAS_CodigoFarmacia></WS_RECAS_ConsultaDispensacionesPendientes>");
    QString answer;
    QCOMPARE(client.WS_RECAS_ConsultaDispensacionesPendientes(user, password, QString(), request, answer), 0);
    QCOMPARE(answer, QStringLiteral("<R><RECAS_CodigoResultado>SESCAM_EXE_000</RECAS_CodigoResultado>"
                                    "<D>Cápsulas &amp; co</D></R>"));
    QVERIFY(client.lastError().isEmpty());

    const QByteArray head = server.receivedHead;
    QVERIFY2(head.startsWith("POST /recas HTTP/1.1\r\n"), head.constData());
    QVERIFY(head.contains("\r\nContent-Type: text/xml; charset=utf-8\r\n"));
    QVERIFY(head.contains("\r\nSOAPAction: \"urn:recas#WS_RECAS_ConsultaDispensacionesPendientes\"\r\n"));
    QCOMPARE(server.receivedBody,
             QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soap:Envelope "
                        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                        "<WS_RECAS_ConsultaDispensacionesPendientes xmlns=\"urn:recas\"><usuario>farm&amp;1</usuario>"
                        "<clave>cl&lt;ave&gt;</clave><XmlInput>&lt;WS_RECAS_ConsultaDispensacionesPendientes&gt;"
                        "&lt;RECAS_CodigoFarmacia&gt;1&amp;amp;&lt;/RECAS_CodigoFarmacia&gt;"
                        "&lt;/WS_RECAS_ConsultaDispensacionesPendientes&gt;</XmlInput>"
                        "</WS_RECAS_ConsultaDispensacionesPendientes></soap:Body></soap:Envelope>"));
}

// Operation numbers 1 and 3 to 7 each name a service member; number 2 has none. The scripted
// response element is that name followed by "Response".
void TestRecasClient::operationNumbersPickTheMember_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QByteArray>("action");
    QTest::newRow("1") << 1 << QByteArray("WS_RECAS_ConsultaDispensacionesPendientes");
    QTest::newRow("3") << 3 << QByteArray("WS_RECAS_ConfirmacionDispensacionesPendientes");
    QTest::newRow("4") << 4 << QByteArray("WS_RECAS_ConsultaDispensacionesRealizadas");
    QTest::newRow("5") << 5 << QByteArray("WS_RECAS_AnularDispensacionesRealizadas");
    QTest::newRow("6") << 6 << QByteArray("WS_RECAS_ConsultaAnulacionesRealizadas");
    QTest::newRow("7") << 7 << QByteArray("WS_RECAS_EnvioAlertaDispensacion");
    QTest::newRow("2 has no member") << 2 << QByteArray();
}

void TestRecasClient::operationNumbersPickTheMember()
{
    QFETCH(int, operation);
    QFETCH(QByteArray, action);
    ScriptedServer server;
    server.body = envelope(QByteArray("<" + action + "Response xmlns=\"urn:recas\"><XmlOutput>&lt;R/&gt;</XmlOutput></"
                                      + action + "Response>"));
    RecasClientSettings settings;
    settings.url = QUrl(server.url());
    RecasClient client(settings, {});
    QString user = QStringLiteral("u");
    QString password = QStringLiteral("p");
    QString request = QStringLiteral("<X/>");
    QString answer;
    // call() dispatches on the number. For 2 it returns -3 without sending anything; for the
    // others the request element and SOAPAction both carry the member's name.
    const int code = client.call(operation, user, password, QString(), request, answer);
    if (action.isEmpty()) {
        QCOMPARE(code, -3);
        QCOMPARE(server.requests, 0);
        return;
    }
    QCOMPARE(code, 0);
    QCOMPARE(answer, QStringLiteral("<R/>"));
    QVERIFY(server.receivedHead.contains(QByteArray("SOAPAction: \"urn:recas#" + action + "\"")));
    QVERIFY(server.receivedBody.contains(QByteArray("<" + action + " xmlns=\"urn:recas\">")));
}

QTEST_GUILESS_MAIN(TestRecasClient)
#include "tst_recasclient.moc"
