#pragma once

#include "SimService.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QSslConfiguration>

#include <memory>

class QTcpServer;
class QTcpSocket;

// The simulator on the wire: HTTP/1.1 (or HTTPS) on a loopback address,
// SOAP envelopes in and out, one request per connection. Every request it
// receives is logged, without the password.
class SimServer : public QObject
{
    Q_OBJECT

public:
    // Ways to misbehave, for testing the station against a service gone wrong.
    enum class Fault {
        None,
        Http500,           // HTTP 500 with a plain text body
        SoapFault,         // HTTP 500 with a SOAP fault
        MalformedEnvelope, // HTTP 200 with a body that is not XML
        MalformedAnswer,   // a well-formed envelope carrying a broken answer message
        UnknownCode,       // an answer with a result code the station does not know
        NoAnswer           // an envelope without XmlOutput
    };

    SimServer(SimService &service, QObject *parent = nullptr);
    ~SimServer() override;

    void setFault(Fault fault) { m_fault = fault; }
    void setDelayMs(int ms) { m_delayMs = ms; }
    // With TLS set, connections are encrypted; a CA list in the configuration
    // makes client certificates required and checked against it.
    void setTls(const QSslConfiguration &tls);
    // Where the log goes: a file (appended, owner only) or standard error.
    bool setLogFile(const QString &path, QString *error);
    // After every change the whole data is written there (owner only).
    void setStateFile(const QString &path) { m_statePath = path; }

    bool listen(quint16 port, QString *error);
    quint16 port() const;
    bool isTls() const { return m_tls; }

    static std::optional<Fault> faultByName(const QString &name);

private:
    void acceptConnection();
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &head, const QByteArray &body);
    void respond(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body);
    QByteArray serve(const QByteArray &body, const QByteArray &soapAction, int *status);
    void log(const QString &line);

    SimService &m_service;
    std::unique_ptr<QTcpServer> m_server;
    QSslConfiguration m_tlsConfiguration;
    bool m_tls = false;
    Fault m_fault = Fault::None;
    int m_delayMs = 0;
    std::unique_ptr<QFile> m_log;
    QString m_statePath;
    // What each connection has sent so far.
    QHash<QTcpSocket *, QByteArray> m_received;
};
