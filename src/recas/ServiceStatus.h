#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What the counter needs to know about the e-prescription service at a
// glance: is it set up, did the last exchange work, and since when is it
// failing. It is read from the exchange log the station already keeps
// (RSeslog.txt), so it costs no traffic of its own.
class ServiceStatus
{
public:
    enum class State {
        NotConfigured, // no service address or user
        Ready, // set up, no exchange logged yet
        Ok, // the last exchange got an answer
        Failing, // the last exchanges failed
    };

    State state = State::NotConfigured;
    // Ok: when the last exchange was made; Failing: the first failure of the
    // run of failures that ends the log.
    QDateTime since;
    // Failing only: the text the last failure was logged with, and the
    // request it carried, to send the same again.
    QString lastError;
    QString failedRequest;

    // The exchange log's bytes (its tail is enough: a record cut at the start
    // is skipped).
    static ServiceStatus fromLog(const QByteArray &log, bool configured);
    // Reads the last part of the log file; a missing file means no exchange.
    static ServiceStatus read(const QString &logPath, bool configured);

    // One line for the status bar, in Spanish; the date is added when the
    // time is not of today.
    QString text(const QDate &today) const;
};
