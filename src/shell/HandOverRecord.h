#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One line of "\datos\Dispensado.txt": a product dispensed on e-prescription,
// waiting to pass into the counter sale. Fixed positions, blank-padded,
// Windows-1252, 173 characters and CR LF. Written when the service confirms a
// dispensation, read and emptied when the station enters the counter sale.
struct HandOverRecord
{
    QString billingDocument; // 10
    QString cip; // 16
    QString patientName; // 40
    QString co; // 10
    QString ci; // 10
    QString cs; // 10
    QString regime; // 14: REG_PACIENTE_1..3, blanks when the answer carried none
    QString nationalCode; // 6
    QString description; // 40 written, 38 read
    int packs = 0;
    // The confirmation writes the packs as two digits ("07"); the reader
    // takes either form.
    bool zeroPaddedPacks = false;

    static constexpr int kLength = 173;
    // The file, under the program directory.
    static QString fileName() { return QStringLiteral("\\datos\\Dispensado.txt"); }

    QByteArray format() const;
    // A line of the file (without its line end). Short lines read as blank-padded.
    static HandOverRecord parse(const QByteArray &line);
    // The packs field as written: the last two characters of the count with a
    // leading blank for positive numbers (" 3", "12", "00" for 100).
    static QByteArray packsField(int packs);
    // The packs field read back: its numeric value; nothing when it is not a number.
    static std::optional<int> readPacks(const QByteArray &field);
};
