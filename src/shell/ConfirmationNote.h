#pragma once

#include <QByteArray>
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

    QString document;
    QList<Line> lines;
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

    // Removes the note of the station and makes the removal durable.
    static void remove(const StationPaths &paths);
};
