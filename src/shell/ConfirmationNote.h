#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class StationPaths;

// "\datos\sistema\confirma.int": a confirmation written down before it goes
// to the service and removed once its packs are in the hand-over file. A note
// found at start is a confirmation that a crash interrupted; it holds what
// the hand-over needs (the document, and for each line sent the record that
// the hand-over would write), so that a confirmation the service accepted
// can still reach the sale, once.
struct ConfirmationNote
{
    struct Line
    {
        // The line's prescribed code: the service names a refused line by it.
        QString prescribedCode;
        int packs = 0;
        // The hand-over record of the line as sent, without its line end;
        // its packs field is written again with the packs that stay.
        QByteArray record;
    };

    // A pack of the visit read from its 2D code, as the traceability log
    // writes it once the confirmation has its document.
    struct Pack
    {
        QDate day; // of the confirmation: the log file the pack went to
        QString cip;
        QString nationalCode;
        QString gtin;
        QString batch;
        QString serial;
        QString expiry; // dd/mm/aaaa, or empty
    };

    QString document;
    QList<Line> lines;
    QList<Pack> packs;
    // What the pharmacist reads for each line: "2 env. 654321 OMEPRAZOL". A
    // note of an older version holds only these.
    QStringList packsText;

    static QString path(const StationPaths &paths);

    QByteArray format() const;
    // Nothing when the bytes are not a note.
    static std::optional<ConfirmationNote> parse(const QByteArray &bytes);
    // True when the lines carry their records (a note of this version).
    bool hasRecords() const { return !lines.isEmpty(); }

    // The hand-over records of the lines after the service refused some of
    // their packs (prescribed code, packs refused): each refusal is taken from
    // the lines of its code in order, and a line left without packs is not
    // handed over. The records end in CR LF.
    QByteArray handOverRecords(const QList<std::pair<QString, int>> &refused, QStringList *handedOver) const;
    // The packs handed over per national code, after the same refusals.
    QHash<QString, int> handedOverPacks(const QList<std::pair<QString, int>> &refused) const;

    // The packs of each line that stay after the refusals.
    QList<int> packsLeft(const QList<std::pair<QString, int>> &refused) const;

    // Removes the note of the station and makes the removal durable.
    // False when the note is still there.
    static bool remove(const StationPaths &paths);
};
