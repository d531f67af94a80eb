/*
 * Carries each service operation as one blocking SOAP POST. The six named operations, and call by
 * number, all reach exchange. exchange checks the credentials, builds the TLS setup from the
 * client certificate and optional CA bundle, and checks the URL. It then posts the SoapEnvelope
 * request and waits in a local loop bounded by a timer and a size limit. Each result is 0 with the
 * answer, or a negative code whose reason fail keeps in m_lastError. The certificate passphrase is
 * fetched once and cached until a load fails.
 */
#include "RecasClient.h"

#include "SoapEnvelope.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTimer>

namespace {

bool isLoopback(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

RecasClient::RecasClient(const RecasClientSettings &settings, PassphraseSource passphrase, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_passphrase(std::move(passphrase))
{
    // A proxy of the environment must not see traffic meant for this machine.
    if (isLoopback(m_settings.url.host()))
        m_network.setProxy(QNetworkProxy::NoProxy);
    // Redirects are not followed, so a 3xx answer ends with that status and exchange reports it as
    // -3.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

RecasClient::~RecasClient() = default;

// The by-value third parameter is ignored. Each named operation differs only in the operation name
// passed to exchange, which becomes the SOAPAction and the envelope's operation.
int RecasClient::WS_RECAS_ConsultaDispensacionesPendientes(QString &user, QString &password, QString, QString &request,
                                                           QString &answer)
{
    return exchange(QStringLiteral("WS_RECAS_ConsultaDispensacionesPendientes"), user, password, request, answer);
}

int RecasClient::WS_RECAS_ConfirmacionDispensacionesPendientes(QString &user, QString &password, QString,
                                                               QString &request, QString &answer)
{
    return exchange(QStringLiteral("WS_RECAS_ConfirmacionDispensacionesPendientes"), user, password, request, answer);
}

int RecasClient::WS_RECAS_ConsultaDispensacionesRealizadas(QString &user, QString &password, QString, QString &request,
                                                           QString &answer)
{
    return exchange(QStringLiteral("WS_RECAS_ConsultaDispensacionesRealizadas"), user, password, request, answer);
}

int RecasClient::WS_RECAS_AnularDispensacionesRealizadas(QString &user, QString &password, QString, QString &request,
                                                         QString &answer)
{
    return exchange(QStringLiteral("WS_RECAS_AnularDispensacionesRealizadas"), user, password, request, answer);
}

int RecasClient::WS_RECAS_ConsultaAnulacionesRealizadas(QString &user, QString &password, QString, QString &request,
                                                        QString &answer)
{
    return exchange(QStringLiteral("WS_RECAS_ConsultaAnulacionesRealizadas"), user, password, request, answer);
}

int RecasClient::WS_RECAS_EnvioAlertaDispensacion(QString &user, QString &password, QString, QString &request,
                                                  QString &answer)
{
    return exchange(QStringLiteral("WS_RECAS_EnvioAlertaDispensacion"), user, password, request, answer);
}

int RecasClient::call(int operation, QString &user, QString &password, const QString &empty, QString &request,
                      QString &answer)
{
    // There is no operation 2: it and any number outside 1 to 7 reach the default and return -3.
    switch (operation) {
    case 1:
        return WS_RECAS_ConsultaDispensacionesPendientes(user, password, empty, request, answer);
    case 3:
        return WS_RECAS_ConfirmacionDispensacionesPendientes(user, password, empty, request, answer);
    case 4:
        return WS_RECAS_ConsultaDispensacionesRealizadas(user, password, empty, request, answer);
    case 5:
        return WS_RECAS_AnularDispensacionesRealizadas(user, password, empty, request, answer);
    case 6:
        return WS_RECAS_ConsultaAnulacionesRealizadas(user, password, empty, request, answer);
    case 7:
        return WS_RECAS_EnvioAlertaDispensacion(user, password, empty, request, answer);
    default:
        return fail(-3, QStringLiteral("la operación %1 no existe").arg(operation));
    }
}

int RecasClient::fail(int code, const QString &reason)
{
    // The reason is recorded before the code is returned, so callers can return fail(...) in one
    // step and lastError reads it afterwards.
    m_lastError = reason;
    return code;
}

int RecasClient::exchange(const QString &operation, const QString &user, const QString &password,
                          const QString &request, QString &answer)
{
    // Cleared first, so a failing call never leaves an earlier answer or reason behind.
    answer.clear();
    m_lastError.clear();
    // Checked before any file or network work, which gives -4 its place first in the result order.
    if (user.isEmpty() || password.isEmpty())
        return fail(-4, QStringLiteral("falta el usuario o la clave"));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The service must prove who it is, always; there is no setting to turn that off.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);

    if (!m_settings.certificate.isEmpty()) {
        // The isFile check separates a missing file (-1) from one that exists but cannot be opened
        // (-2).
        if (!QFileInfo(m_settings.certificate).isFile())
            return fail(-1, QStringLiteral("no existe el certificado %1").arg(m_settings.certificate));
        QFile file(m_settings.certificate);
        if (!file.open(QIODevice::ReadOnly))
            return fail(-2, QStringLiteral("no se puede leer el certificado: %1").arg(file.errorString()));
        // The source is asked once per client. A missing source, or one that returns nothing,
        // gives an empty passphrase.
        if (!m_passphraseAsked) {
            m_cachedPassphrase = m_passphrase ? m_passphrase() : std::nullopt;
            m_passphraseAsked = true;
        }
        QSslKey key;
        QSslCertificate certificate;
        QList<QSslCertificate> chain;
        // A successful import is not enough on its own: a null key or certificate is treated as a
        // load failure too.
        if (!QSslCertificate::importPkcs12(&file, &key, &certificate, &chain,
                                           m_cachedPassphrase.value_or(QString()).toUtf8())
            || key.isNull() || certificate.isNull()) {
            // A passphrase fixed in the keyring meanwhile is read again next time.
            m_passphraseAsked = false;
            m_cachedPassphrase.reset();
            return fail(-2, QStringLiteral("el certificado no se puede cargar (archivo dañado o clave incorrecta)"));
        }
        tls.setPrivateKey(key);
        tls.setLocalCertificate(certificate);
        if (!chain.isEmpty())
            tls.setLocalCertificateChain(QList<QSslCertificate>{certificate} + chain);
    }

    // The certificate is loaded before the URL is checked, so -1 and -2 come ahead of an
    // invalid-address -3, even for plain http.
    const QUrl &url = m_settings.url;
    if (!url.isValid() || url.host().isEmpty())
        return fail(-3, QStringLiteral("no hay dirección del servicio válida en RecasClient.ini"));
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && !(scheme == u"http" && isLoopback(url.host())))
        return fail(-3, QStringLiteral("la dirección del servicio debe ser https (http sólo en esta máquina)"));

    if (!m_settings.ca.isEmpty()) {
        // A file that yields no PEM certificate fails with -3. Otherwise its certificates replace
        // the default authorities rather than adding to them.
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(m_settings.ca, QSsl::Pem);
        if (authorities.isEmpty())
            return fail(-3, QStringLiteral("no se pueden leer las autoridades de %1").arg(m_settings.ca));
        tls.setCaCertificates(authorities);
    }

    QNetworkRequest http(url);
    // The TLS configuration, client certificate included, is attached only for https.
    if (scheme == u"https")
        http.setSslConfiguration(tls);
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    http.setRawHeader("SOAPAction", "\"urn:recas#" + operation.toUtf8() + '"');
    // HTTP/2 is turned off, and every answer comes from the network and is never stored in the
    // cache.
    http.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    http.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QNetworkReply *reply = m_network.post(http, SoapEnvelope::request(operation, user, password, request));
    // The guard runs on every return after the post, so no handler can later touch this call's
    // freed locals.
    const auto cleanup = qScopeGuard([reply] {
        // The handlers below refer to this call's locals.
        reply->disconnect();
        reply->deleteLater();
    });

    QEventLoop loop;
    bool timedOut = false;
    bool tooBig = false;
    QTimer timer;
    timer.setSingleShot(true);
    // A timeout sets the flag and aborts. The abort finishes the reply, which quits the loop
    // through the finished connection.
    connect(&timer, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    // Once more than kMaxAnswerBytes (32 MiB) have arrived, the download is aborted and flagged.
    connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        if (received > kMaxAnswerBytes) {
            tooBig = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_settings.timeoutMs);
    // If the reply had already finished, its finished signal was missed and nothing would quit the
    // loop, so the loop is skipped.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    if (!reply->isFinished()) {
        // The application is ending and left this loop early.
        reply->abort();
        return fail(-3, QStringLiteral("llamada interrumpida"));
    }
    // Both flags are checked before the reply's error, since their abort also leaves an error
    // whose text would hide the real cause.
    if (timedOut)
        return fail(-3, QStringLiteral("sin respuesta en %1 ms").arg(m_settings.timeoutMs));
    if (tooBig)
        return fail(-3, QStringLiteral("respuesta demasiado grande"));

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A real non-200 status is reported with its number before the network error string. Status 0,
    // meaning no HTTP status arrived, falls to the error check. The later status check catches
    // status 0 without an error.
    if (status != 200 && status != 0)
        return fail(-3, QStringLiteral("el servicio respondió HTTP %1").arg(status));
    if (reply->error() != QNetworkReply::NoError)
        return fail(-3, reply->errorString());
    if (status != 200)
        return fail(-3, QStringLiteral("el servicio respondió HTTP %1").arg(status));

    // A Malformed answer leaves the switch and takes the final failure below.
    const SoapEnvelope::Answer parsed = SoapEnvelope::parseResponse(reply->readAll(), operation);
    switch (parsed.kind) {
    case SoapEnvelope::Answer::Message:
        answer = parsed.text;
        return 0;
    case SoapEnvelope::Answer::Fault:
        return fail(-3, QStringLiteral("el servicio devolvió un fallo SOAP: ") + parsed.detail);
    case SoapEnvelope::Answer::NoAnswer:
        return fail(-3, QStringLiteral("el sobre de respuesta no trae respuesta: ") + parsed.detail);
    case SoapEnvelope::Answer::Malformed:
        break;
    }
    return fail(-3, QStringLiteral("la respuesta no es un sobre SOAP: ") + parsed.detail);
}
