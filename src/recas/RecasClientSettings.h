#pragma once

#include <QString>
#include <QUrl>

// Where and how the station reaches the e-prescription service: file
// "RecasClient.ini" in the station home, section [service].
struct RecasClientSettings
{
    // https; plain http only to a loopback host.
    QUrl url;
    // PKCS#12 client certificate; empty when the service asks for none.
    QString certificate;
    // CA bundle (PEM) that the service's certificate must chain to; empty
    // for the system's authorities.
    QString ca;
    int timeoutMs = 30000;

    // Relative paths in the file are taken from the station home.
    static RecasClientSettings load(const QString &iniPath, const QString &home);
};
