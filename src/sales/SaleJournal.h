#pragma once

#include "SaleFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Intent records that make the sale's multi-file steps happen exactly once.
//
// Charging appends the sale to VenDido and to the day's ticket file, then
// empties VenTmp; taking dispensed packs into the sale saves VenTmp, then
// takes the packs out of Dispensado.txt. A crash between two of those writes
// would leave the sale charged twice or a pack in the sale and in the
// hand-over file at once. So before the first write the whole step is written
// to an intent file (atomically, synced); the step removes it when done, and
// the next start finishes the step or rolls it back from the intent.
class SaleJournal
{
public:
    explicit SaleJournal(const SaleFiles &files);

    QString chargeIntentPath() const;
    QString takeIntentPath() const;

    // Charging: the records for VenDido and for the ticket file of the day.
    QString beginCharge(const QString &dayName, const QByteArray &exportBytes, const QByteArray &ticketBytes) const;
    // Taking packs: the Dispensado.txt lines taken and the new VenTmp.
    QString beginTake(const QList<QByteArray> &takenLines, const QByteArray &savedSale) const;
    // The step is complete (or rolled back): its intent goes.
    QString end(const QString &intentPath) const;

    // What a recovery did, for the pharmacist.
    struct Recovery
    {
        // The ticket header of a charged sale that was finished.
        QString chargedSale;
        // Errors met while finishing; the intent stays for the next start.
        QStringList errors;
        bool packsTaken = false;
    };
    // Finishes or rolls back the steps a crash interrupted.
    Recovery recover() const;

private:
    QString recoverCharge(QString *header) const;
    QString recoverTake(bool *taken) const;

    const SaleFiles &m_files;
};
