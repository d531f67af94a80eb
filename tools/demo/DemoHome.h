#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Writes a complete demo station home, every piece of data invented: the
// drive map, drive C with the management program's live files, its start
// script and two dated backups, the catalogue sources and the built
// catalogue, the service simulator's patients and the station's settings.
// A practice case of the training mode: what to practise, the CIP to use
// and, for a service fault, the simulator's fault option.
struct DemoCase
{
    QString name;
    QString description;
    QString cip;
    QString fault;
};

class DemoHome
{
public:
    explicit DemoHome(const QString &folder);

    // Writes everything; an empty text on success, else what failed.
    QString write(const QDateTime &now);

    // The simulator's data file (pharmacies, patients, and empty records of
    // dispensations, annulments and alerts).
    static QByteArray recasSimData();
    // The texts of the demo notes (LEEME-demo.txt).
    static QString notes();
    // The guided cases a trainer picks from, on the demo patients.
    static QList<DemoCase> cases();

    static QString pharmacyCode() { return QStringLiteral("45000123"); }
    static QString serviceUser() { return QStringLiteral("FARMADEMO"); }
    static QString servicePassword() { return QStringLiteral("demo-recas"); }
    static int defaultPort() { return 18765; }
    // RecasClient.ini pointing at the simulator on this machine's port.
    static QByteArray clientSettings(int port);

private:
    QString put(const QString &relativePath, const QByteArray &bytes, bool ownerOnly = false);

    QString m_folder;
    QStringList m_errors;
};
