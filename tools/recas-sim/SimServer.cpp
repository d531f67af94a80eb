/*
 * Serves the simulated service over HTTP or HTTPS on the local machine, with one request per
 * connection. acceptConnection opens a buffer per socket in m_received. readRequest grows that
 * buffer until the head and a Content-Length body are complete. answer then extracts SOAPAction,
 * and serve unwraps the SOAP call and either applies the configured fault or hands the call to
 * SimService. respond writes the reply and closes the connection. Each call is logged with a
 * timestamp, and when the service reports a change and a state path is set, all the data is saved.
 */
#include "SimServer.h"

#include "XmlWriter.h"

#include <QDateTime>
#include <QHostAddress>
#include <QPointer>
#include <QSaveFile>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

// The head may reach 16 KiB before its blank line arrives, and the body may be at most 4 MiB. A
// connection is aborted 30 seconds after it is accepted, whatever it does, because its timer is
// started once and never restarted.
constexpr qsizetype kMaxHead = 16 * 1024;
constexpr qsizetype kMaxBody = 4 * 1024 * 1024;
constexpr int kIdleMs = 30000;

const QString kSoap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kService = QStringLiteral("urn:recas");

// Only the statuses this file sends get their own phrase. Any other status, 500 included, is
// labelled Internal Server Error.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    default:
        return "Internal Server Error";
    }
}

// bodyContent is inserted unchanged, so it must already be well-formed XML.
QByteArray envelope(const QString &bodyContent)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soap:Envelope xmlns:soap=\"") + kSoap
            + QStringLiteral("\"><soap:Body>") + bodyContent + QStringLiteral("</soap:Body></soap:Envelope>"))
        .toUtf8();
}

QByteArray soapFault(const QString &code, const QString &text)
{
    XmlWriter w;
    w.element(QStringLiteral("faultcode"), code);
    w.element(QStringLiteral("faultstring"), text);
    return envelope(QStringLiteral("<soap:Fault>") + w.text() + QStringLiteral("</soap:Fault>"));
}

struct SoapCall
{
    QString operation;
    QString user;
    QString password;
    QString xmlInput;
};

// Walks the tokens while tracking element depth. The depth-1 element must be a SOAP Envelope. The
// first depth-3 element in the urn:recas namespace names the operation. Its depth-4 children
// usuario, clave and XmlInput fill the call, and other children are ignored. error must not be
// null.
std::optional<SoapCall> readCall(const QByteArray &body, QString *error)
{
    QXmlStreamReader reader(body);
    SoapCall call;
    int depth = 0;
    bool inOperation = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // A document type declaration ends reading with an error.
        if (token == QXmlStreamReader::DTD) {
            reader.raiseError(QStringLiteral("DTD no admitida"));
            break;
        }
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            // An end tag that brings the depth back to 2 closes the operation, so depth-4 elements
            // found later are not taken as fields.
            if (depth == 2)
                inOperation = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = reader.name();
        if (depth == 1 && (name != u"Envelope" || reader.namespaceUri() != kSoap)) {
            reader.raiseError(QStringLiteral("no es un sobre SOAP"));
        } else if (depth == 2 && name == u"Body" && reader.namespaceUri() == kSoap) {
            continue;
        } else if (depth == 3 && call.operation.isEmpty() && reader.namespaceUri() == kService) {
            call.operation = name.toString();
            inOperation = true;
        } else if (depth == 4 && inOperation) {
            const QString field = name.toString();
            // readElementText consumes the matching end tag, so the loop never sees that
            // EndElement, and the depth is lowered here instead. A child element inside a field is
            // an error.
            const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            --depth;
            if (field == u"usuario")
                call.user = text;
            else if (field == u"clave")
                call.password = text;
            else if (field == u"XmlInput")
                call.xmlInput = text;
        }
    }
    if (reader.hasError()) {
        *error = reader.errorString();
        return std::nullopt;
    }
    if (call.operation.isEmpty()) {
        *error = QStringLiteral("el cuerpo no trae ninguna operación");
        return std::nullopt;
    }
    return call;
}

// Uses local time, in the same form the log lines start with.
QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

SimServer::SimServer(SimService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

SimServer::~SimServer() = default;

// Unrecognised names give nothing, which leaves the caller to report them.
std::optional<SimServer::Fault> SimServer::faultByName(const QString &name)
{
    if (name == u"http500")
        return Fault::Http500;
    if (name == u"soap-fault")
        return Fault::SoapFault;
    if (name == u"malformed-envelope")
        return Fault::MalformedEnvelope;
    if (name == u"malformed-answer")
        return Fault::MalformedAnswer;
    if (name == u"unknown-code")
        return Fault::UnknownCode;
    if (name == u"no-answer")
        return Fault::NoAnswer;
    if (name == u"none")
        return Fault::None;
    return std::nullopt;
}

// Takes effect only at the next listen, because listen chooses the server type.
void SimServer::setTls(const QSslConfiguration &tls)
{
    m_tlsConfiguration = tls;
    m_tls = true;
}

// Opens the file for appending. If opening fails, the error is set and any log set earlier stays
// in use. Owner-only permissions are applied only to a file created now, so an existing file keeps
// its permissions. On success the new file replaces the previous one.
bool SimServer::setLogFile(const QString &path, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    const bool existed = file->exists();
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file->errorString();
        return false;
    }
    // The log holds patient data.
    if (!existed)
        file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_log = std::move(file);
    return true;
}

// Every entry is flushed at once, so the log stays current if the simulator stops. Entries from
// serve span several lines, and their continuation lines are indented.
void SimServer::log(const QString &line)
{
    const QByteArray bytes = (stamp() + u' ' + line + u'\n').toUtf8();
    if (m_log) {
        m_log->write(bytes);
        m_log->flush();
    } else {
        std::fputs(bytes.constData(), stderr);
        std::fflush(stderr);
    }
}

// Port 0 lets the system choose a port, which port() then reports. Both server types deliver
// connections through the same slot.
bool SimServer::listen(quint16 port, QString *error)
{
    if (m_tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(m_tlsConfiguration);
        connect(server.get(), &QSslServer::errorOccurred, this,
                [this](QSslSocket *socket, QAbstractSocket::SocketError) {
                    log(QStringLiteral("conexión TLS fallida: ") + socket->errorString());
                });
        connect(server.get(), &QSslServer::peerVerifyError, this, [this](QSslSocket *, const QSslError &e) {
            log(QStringLiteral("certificado del cliente rechazado: ") + e.errorString());
        });
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &SimServer::acceptConnection);
    // Only this machine may reach the simulator.
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        *error = m_server->errorString();
        return false;
    }
    return true;
}

quint16 SimServer::port() const
{
    // Returns 0 until listen has created a server.
    return m_server ? m_server->serverPort() : 0;
}

void SimServer::acceptConnection()
{
    // Takes every pending connection in one call. Each socket becomes a child of the server
    // object.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_received.insert(socket, {});
        // The timer is a child of the socket, so it is deleted together with the socket.
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        idle->start(kIdleMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_received.remove(socket);
            socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected are read now rather than waiting for
        // more data.
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void SimServer::readRequest(QTcpSocket *socket)
{
    // A socket that has already been answered is no longer in the map, so any later bytes are
    // ignored.
    auto it = m_received.find(socket);
    if (it == m_received.end())
        return;
    QByteArray &data = it.value();
    data += socket->readAll();

    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // Without a blank line yet, the buffer may grow to 16 KiB before the request is refused.
        if (data.size() > kMaxHead)
            respond(socket, 413, "text/plain", "cabecera demasiado grande");
        return;
    }
    const QByteArray head = data.left(headEnd);
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // The request line must have exactly three parts and an HTTP/1.x version. The target path is
    // not checked.
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        respond(socket, 400, "text/plain", "petición HTTP no válida");
        return;
    }
    if (requestLine.at(0) != "POST") {
        respond(socket, 405, "text/plain", "sólo POST");
        return;
    }
    qsizetype length = -1;
    // Header names are compared without regard to case. If Content-Length appears more than once,
    // the last value wins.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok || length < 0) {
                respond(socket, 400, "text/plain", "Content-Length no válido");
                return;
            }
        } else if (name == "transfer-encoding") {
            respond(socket, 411, "text/plain", "se necesita Content-Length");
            return;
        }
    }
    if (length < 0) {
        respond(socket, 411, "text/plain", "se necesita Content-Length");
        return;
    }
    if (length > kMaxBody) {
        respond(socket, 413, "text/plain", "petición demasiado grande");
        return;
    }
    // Waits for the whole body. For example, a head ending at byte 120, plus the 4 separator
    // bytes, with Content-Length 300, needs 424 bytes. Bytes beyond that count are ignored.
    if (data.size() < headEnd + 4 + length)
        return;
    const QByteArray body = data.mid(headEnd + 4, length);
    // The buffer is dropped before answering, so a delayed answer cannot be triggered twice.
    m_received.remove(socket);
    answer(socket, head, body);
}

void SimServer::answer(QTcpSocket *socket, const QByteArray &head, const QByteArray &body)
{
    QByteArray soapAction;
    // The head is scanned again for SOAPAction. The last one wins, and its quotes are kept for the
    // comparison in serve.
    for (const QByteArray &line : head.split('\n')) {
        if (line.trimmed().toLower().startsWith("soapaction:"))
            soapAction = line.mid(line.indexOf(':') + 1).trimmed();
    }
    int status = 200;
    const QByteArray reply = serve(body, soapAction, &status);
    // Only the simulated HTTP 500 replies with plain text. Every other reply, SOAP faults
    // included, is sent as XML.
    const QByteArray type = m_fault == Fault::Http500 ? QByteArray("text/plain; charset=utf-8")
                                                      : QByteArray("text/xml; charset=utf-8");
    if (m_delayMs <= 0) {
        respond(socket, status, type, reply);
        return;
    }
    // During a delay the socket may be deleted, and the QPointer then becomes null, so nothing is
    // written. A delay that outlasts the 30-second timer finds the connection already aborted.
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(m_delayMs, this, [this, alive, status, type, reply] {
        if (alive)
            respond(alive, status, type, reply);
    });
}

QByteArray SimServer::serve(const QByteArray &body, const QByteArray &soapAction, int *status)
{
    QString error;
    const std::optional<SoapCall> call = readCall(body, &error);
    if (!call) {
        log(QStringLiteral("sobre SOAP no válido: ") + error);
        *status = 500;
        return soapFault(QStringLiteral("soap:Client"), QStringLiteral("Sobre SOAP no válido: ") + error);
    }
    // Operation Foo expects SOAPAction "urn:recas#Foo" with the quotes. A request without the
    // header is accepted.
    const QByteArray expectedAction = "\"urn:recas#" + call->operation.toUtf8() + '"';
    if (!soapAction.isEmpty() && soapAction != expectedAction) {
        log(QStringLiteral("SOAPAction %1 no corresponde a %2")
                .arg(QString::fromUtf8(soapAction), call->operation));
        *status = 500;
        return soapFault(QStringLiteral("soap:Client"), QStringLiteral("SOAPAction no corresponde a la operación"));
    }
    // Unknown operations are refused before any fault applies, so faults only ever affect known
    // operations.
    if (!SimService::isOperation(call->operation)) {
        log(QStringLiteral("operación desconocida ") + call->operation);
        *status = 500;
        return soapFault(QStringLiteral("soap:Client"), QStringLiteral("Operación desconocida"));
    }

    QString answerText;
    QString result;
    // Http500, SoapFault, MalformedEnvelope and NoAnswer return at once. MalformedAnswer and
    // UnknownCode only replace the answer text, which is then wrapped like a real answer. None
    // asks the service. Except for the first two, the status stays 200.
    switch (m_fault) {
    case Fault::Http500:
        *status = 500;
        result = QStringLiteral("HTTP 500 (simulado)");
        log(QStringLiteral("%1 usuario=%2 -> %3\n  %4").arg(call->operation, call->user, result, call->xmlInput));
        return "Error interno simulado";
    case Fault::SoapFault:
        *status = 500;
        log(QStringLiteral("%1 usuario=%2 -> fallo SOAP (simulado)\n  %3")
                .arg(call->operation, call->user, call->xmlInput));
        return soapFault(QStringLiteral("soap:Server"), QStringLiteral("Error interno simulado"));
    case Fault::MalformedEnvelope:
        log(QStringLiteral("%1 usuario=%2 -> sobre roto (simulado)\n  %3")
                .arg(call->operation, call->user, call->xmlInput));
        return "<soap:Envelope><esto no es XML";
    case Fault::NoAnswer:
        log(QStringLiteral("%1 usuario=%2 -> sin respuesta (simulado)\n  %3")
                .arg(call->operation, call->user, call->xmlInput));
        return envelope(u'<' + call->operation + QStringLiteral("Response xmlns=\"") + kService
                        + QStringLiteral("\"/>"));
    case Fault::MalformedAnswer:
        answerText = SimService::malformedAnswer(call->operation);
        result = QStringLiteral("respuesta rota (simulada)");
        break;
    case Fault::UnknownCode:
        answerText = SimService::unknownCodeAnswer(call->operation);
        result = QStringLiteral("código desconocido (simulado)");
        break;
    case Fault::None: {
        const SimService::Outcome outcome
            = m_service.handle(call->operation, call->user, call->password, call->xmlInput);
        answerText = outcome.answer;
        result = outcome.resultCode;
        // QSaveFile replaces the state file only on commit. A failure to open or commit is
        // ignored, and the in-memory data stays changed anyway.
        if (outcome.changed && !m_statePath.isEmpty()) {
            QSaveFile state(m_statePath);
            if (state.open(QIODevice::WriteOnly)) {
                state.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                state.write(m_service.data().toJson());
                state.commit();
            }
        }
        break;
    }
    }
    log(QStringLiteral("%1 usuario=%2 -> %3\n  %4\n  %5")
            .arg(call->operation, call->user, result, call->xmlInput, answerText));

    XmlWriter output;
    // The service's answer goes inside XmlOutput as element text, written through XmlWriter.
    output.element(QStringLiteral("XmlOutput"), answerText);
    return envelope(u'<' + call->operation + QStringLiteral("Response xmlns=\"") + kService + QStringLiteral("\">")
                    + output.text() + QStringLiteral("</") + call->operation + QStringLiteral("Response>"));
}

// Always answers and closes, so each connection carries exactly one response. Removing the buffer
// makes any later bytes on this socket be ignored.
void SimServer::respond(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body)
{
    m_received.remove(socket);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + body);
    socket->disconnectFromHost();
}
