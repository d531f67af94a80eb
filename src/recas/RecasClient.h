#pragma once

#include "RecasClientSettings.h"
#include "ServiceComponent.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <functional>
#include <optional>

// The station's client of the e-prescription web service: SOAP over HTTPS,
// with a client certificate when the service asks for one.
//
// Results, checked in this order: -4 empty user or password; -1 a
// certificate is configured but its file is missing; -2 the certificate
// cannot be read or the passphrase is wrong; -3 no connection, TLS failure,
// timeout, an HTTP status other than 200, a SOAP fault, or an envelope
// without an answer; 0 with the answer filled.
//
// A call blocks its caller, as the component it replaces did: it waits in a
// local event loop that repaints windows and runs timers but takes no user
// input, so no other operation can start before this one is done.
class RecasClient : public QObject, public ServiceComponent
{
    Q_OBJECT

public:
    // The passphrase of the certificate is asked for when the certificate is
    // first loaded; nothing means none.
    using PassphraseSource = std::function<std::optional<QString>()>;

    RecasClient(const RecasClientSettings &settings, PassphraseSource passphrase, QObject *parent = nullptr);
    ~RecasClient() override;

    int WS_RECAS_ConsultaDispensacionesPendientes(QString &user, QString &password, QString empty, QString &request,
                                                  QString &answer);
    int WS_RECAS_ConfirmacionDispensacionesPendientes(QString &user, QString &password, QString empty,
                                                      QString &request, QString &answer);
    int WS_RECAS_ConsultaDispensacionesRealizadas(QString &user, QString &password, QString empty, QString &request,
                                                  QString &answer);
    int WS_RECAS_AnularDispensacionesRealizadas(QString &user, QString &password, QString empty, QString &request,
                                                QString &answer);
    int WS_RECAS_ConsultaAnulacionesRealizadas(QString &user, QString &password, QString empty, QString &request,
                                               QString &answer);
    int WS_RECAS_EnvioAlertaDispensacion(QString &user, QString &password, QString empty, QString &request,
                                         QString &answer);

    int call(int operation, QString &user, QString &password, const QString &empty, QString &request,
             QString &answer) override;

    QString lastError() const override { return m_lastError; }

    // The largest answer accepted; a bigger one is cut off as a failure.
    static constexpr qint64 kMaxAnswerBytes = 32 * 1024 * 1024;

private:
    int exchange(const QString &operation, const QString &user, const QString &password, const QString &request,
                 QString &answer);
    int fail(int code, const QString &reason);

    RecasClientSettings m_settings;
    PassphraseSource m_passphrase;
    std::optional<QString> m_cachedPassphrase;
    bool m_passphraseAsked = false;
    QNetworkAccessManager m_network;
    QString m_lastError;
};
