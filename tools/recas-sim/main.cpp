// recas-sim: a simulator of the health service's e-prescription web service
// on this machine, for training, the demo and the tests.

#include "core/CommandLine.h"
#include "SimData.h"
#include "SimServer.h"
#include "SimService.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <cstdio>

namespace {

// Prints to standard error and returns 2, the exit status the help gives for a bad command line,
// unreadable data or a busy port.
int failWith(const QString &message)
{
    std::fprintf(stderr, "recas-sim: %s\n", qUtf8Printable(message));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    CommandLine parser(
        QStringLiteral("recas-sim"), QStringLiteral("Simulador del servicio web de receta electrónica, en 127.0.0.1."));
    parser.setUsage(QStringLiteral("--port N --data FICHERO [opciones]"));
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Puerto (0: uno libre)."), QStringLiteral("N"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Datos de farmacias y pacientes (JSON)."), QStringLiteral("FICHERO"));
    const QCommandLineOption certOption(
        QStringLiteral("tls-cert"), QStringLiteral("Certificado del servidor (PEM)."), QStringLiteral("F"));
    const QCommandLineOption keyOption(
        QStringLiteral("tls-key"), QStringLiteral("Clave del servidor (PEM)."), QStringLiteral("F"));
    const QCommandLineOption clientCaOption(QStringLiteral("client-ca"),
        QStringLiteral("Exige certificado de cliente firmado por estas autoridades (PEM)."), QStringLiteral("F"));
    const QCommandLineOption logOption(
        QStringLiteral("log"), QStringLiteral("Registro de peticiones."), QStringLiteral("FICHERO"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
        QStringLiteral("Escribe aquí los datos tras cada cambio (JSON)."), QStringLiteral("FICHERO"));
    const QCommandLineOption delayOption(
        QStringLiteral("delay"), QStringLiteral("Retrasa cada respuesta."), QStringLiteral("MS"));
    const QCommandLineOption faultOption(QStringLiteral("fault"),
        QStringLiteral("Falla a propósito: http500, soap-fault, malformed-envelope, malformed-answer, "
                       "unknown-code, no-answer."),
        QStringLiteral("TIPO"));
    for (const QCommandLineOption &o : { portOption, dataOption, certOption, keyOption, clientCaOption, logOption,
             stateOption, delayOption, faultOption })
        parser.addOption(o);
    parser.addSection({},
        { { {},
            QStringLiteral("Escucha solo en 127.0.0.1. La primera línea que escribe dice dónde "
                           "conectarse, también con --port 0. Termina con una señal.") } });
    parser.addSection(QStringLiteral("Estado de salida"),
        { { QStringLiteral("2"), QStringLiteral("Línea de órdenes incorrecta, datos ilegibles o puerto ocupado.") } });
    // When handle returns a code, the program ends with it before any application object is built.
    if (const std::optional<int> exitCode = parser.handle(CommandLine::arguments(argc, argv)))
        return *exitCode;

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("recas-sim"));
    QCoreApplication::setApplicationVersion(CommandLine::version());

    // Both options are required: without a port and data there is nothing to serve.
    if (!parser.isSet(portOption) || !parser.isSet(dataOption))
        return failWith(QStringLiteral("hacen falta --port y --data"));
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // 0 passes this check and leaves the choice of a free port to the system; the first output
    // line then reports the port actually used.
    if (!ok || port > 65535)
        return failWith(QStringLiteral("puerto no válido"));

    QFile dataFile(parser.value(dataOption));
    if (!dataFile.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("no se puede leer %1: %2").arg(dataFile.fileName(), dataFile.errorString()));
    QString error;
    // At most 64 MiB of the data file is read. A longer file is cut at that size, and fromJson
    // sees only that first part.
    std::optional<SimData> data = SimData::fromJson(dataFile.read(64 * 1024 * 1024), &error);
    if (!data)
        return failWith(QStringLiteral("%1: %2").arg(dataFile.fileName(), error));

    SimService service(std::move(*data));
    SimServer server(service);

    // Fault, delay, log and state are all set before listening, so even the first request sees
    // them.
    if (parser.isSet(faultOption)) {
        const std::optional<SimServer::Fault> fault = SimServer::faultByName(parser.value(faultOption));
        if (!fault)
            return failWith(QStringLiteral("fallo desconocido: ") + parser.value(faultOption));
        server.setFault(*fault);
    }
    if (parser.isSet(delayOption)) {
        const int delay = parser.value(delayOption).toInt(&ok);
        if (!ok || delay < 0)
            return failWith(QStringLiteral("retraso no válido"));
        server.setDelayMs(delay);
    }
    if (parser.isSet(logOption) && !server.setLogFile(parser.value(logOption), &error))
        return failWith(QStringLiteral("no se puede abrir el registro: ") + error);
    if (parser.isSet(stateOption))
        server.setStateFile(parser.value(stateOption));

    // The certificate and the key are needed together; comparing the two isSet results catches one
    // given without the other.
    if (parser.isSet(certOption) != parser.isSet(keyOption))
        return failWith(QStringLiteral("--tls-cert y --tls-key van juntos"));
    if (parser.isSet(certOption)) {
        // One PEM file may hold a whole chain. An empty list means no certificate could be read
        // from it.
        const QList<QSslCertificate> chain = QSslCertificate::fromPath(parser.value(certOption), QSsl::Pem);
        QFile keyFile(parser.value(keyOption));
        if (chain.isEmpty())
            return failWith(QStringLiteral("no se puede leer el certificado ") + parser.value(certOption));
        if (!keyFile.open(QIODevice::ReadOnly))
            return failWith(QStringLiteral("no se puede leer la clave ") + parser.value(keyOption));
        const QByteArray keyBytes = keyFile.readAll();
        // The key type is not given on the command line, so an RSA key is tried first and then an
        // EC key.
        QSslKey key(keyBytes, QSsl::Rsa, QSsl::Pem);
        if (key.isNull())
            key = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
        if (key.isNull())
            return failWith(QStringLiteral("clave no válida en ") + parser.value(keyOption));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(chain);
        tls.setPrivateKey(key);
        // With client authorities, each client must present a certificate they sign. Without them,
        // no client certificate is asked for.
        if (parser.isSet(clientCaOption)) {
            const QList<QSslCertificate> authorities
                = QSslCertificate::fromPath(parser.value(clientCaOption), QSsl::Pem);
            if (authorities.isEmpty())
                return failWith(QStringLiteral("no se pueden leer las autoridades ") + parser.value(clientCaOption));
            tls.setCaCertificates(authorities);
            tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        } else {
            tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        }
        server.setTls(tls);
    } else if (parser.isSet(clientCaOption)) {
        return failWith(QStringLiteral("--client-ca necesita --tls-cert y --tls-key"));
    }

    // The check above keeps port within 0 to 65535, so narrowing it to quint16 keeps its value.
    if (!server.listen(quint16(port), &error))
        return failWith(QStringLiteral("no se puede escuchar en el puerto %1: %2").arg(port).arg(error));

    // The first line tells scripts where to connect, also when the port was 0.
    std::printf(
        "recas-sim escuchando en %s://127.0.0.1:%u/\n", server.isTls() ? "https" : "http", unsigned(server.port()));
    // Standard output to a pipe is buffered, so it is flushed here to let a waiting script read
    // the line at once.
    std::fflush(stdout);

    // Ended by a signal: every log line is already flushed and every state
    // file written whole, so nothing needs closing.
    return app.exec();
}
