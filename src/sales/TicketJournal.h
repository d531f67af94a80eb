#pragma once

#include "core/Money.h"
#include "SaleFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The ticket journal "\datos\tickets\diario.txt": one line per charged sale
// and per day's closing, chained by hash so that a later change to a ticket
// or to the journal itself shows.
//
// A sale's record carries its number (series and a sequence that never goes
// back), the pharmacy's NIF, the date and the time with its UTC offset, the
// tax share and the total, where its records sit in the day's ticket file and
// the SHA-256 of those bytes, and its "huella": the SHA-256 of the record's
// fields together with the huella of the record before it. The line reads
//
//   VENTA|T1-000001|NIF|DD-MM-AAAA|AAAA-MM-DDThh:mm:ss+hh:mm|tax|total|day|offset|length|ticket hash|note|huella
//
// where note is "RECUPERADO" for a record added at start for a sale whose
// record a crash had kept out. A closing record is "CIERRE|Z-<day>|..." with
// the day's figures (tickets, first and last number) in note. The first line
// of a journal is "INICIO|I-<day>|...": where today's ticket file ended when
// the journal began, so that every later sale is known to need a record.
class TicketJournal
{
public:
    struct Settings
    {
        QString nif;
        QString series = QStringLiteral("T1-");

        // [journal] nif= and series= of station.ini; a value with characters
        // that do not belong in a number or a NIF keeps its default.
        static Settings load(const QString &iniPath);
    };

    // Kinds of journal record.
    static inline const QString kSaleKind = QStringLiteral("VENTA");
    static inline const QString kClosingKind = QStringLiteral("CIERRE");

    struct Record
    {
        QString kind;
        QString number;
        QString nif;
        QString date;
        QString timestamp;
        QString tax;
        QString total;
        QString day;
        qint64 offset = 0;
        qint64 length = 0;
        QString ticketHash;
        QString note;
        QString huella;

        QByteArray line() const;
        static bool parse(const QString &line, Record *record);
        bool recovered() const { return note == QLatin1String("RECUPERADO"); }
        // The huella this record must carry after the one given.
        QString expectedHuella(const QString &previous) const;
    };

    TicketJournal(const SaleFiles &files, const Settings &settings);

    QString path() const;
    const Settings &settings() const { return m_settings; }
    void setSettings(const Settings &settings) { m_settings = settings; }

    // SHA-256 in upper-case hexadecimal of the tax agency's chaining string
    // of a simplified invoice (TipoFactura F2) or of any type given.
    static QString huella(const QString &nif, const QString &number, const QString &date, const QString &type,
        const QString &tax, const QString &total, const QString &previous, const QString &timestamp);
    // "AAAA-MM-DDThh:mm:ss+hh:mm".
    static QString timestamp(const QDateTime &when);
    // "DD-MM-AAAA" of a day's name "AAAAMMDD".
    static QString dateOfDay(const QString &dayName);
    // Upper-case hexadecimal SHA-256 of bytes.
    static QString sha256(const QByteArray &bytes);

    // The records in order; error says why when the file cannot be read.
    QList<Record> records(QString *error = nullptr) const;

    // Appends the record of a sale whose ticket records (ticketBytes) start at
    // offset in the day's ticket file. Empty on success.
    QString appendSale(const QString &dayName, qint64 offset, const QByteArray &ticketBytes, Money total, Money tax,
        bool recovered = false, QString *number = nullptr) const;

    // The day's closing: figures in note, the hash over the day's ticket file
    // as it is now. Empty on success.
    QString appendClosing(const QString &dayName, int tickets, const QString &first, const QString &last, Money total,
        QString *number = nullptr) const;

    // A sale in a ticket file that has no record.
    struct Unrecorded
    {
        QString day;
        qint64 offset = 0;
        QByteArray bytes;
    };
    // The sales in the ticket files after the last one recorded (none when
    // the journal holds no sale yet).
    QList<Unrecorded> unrecorded(QString *error = nullptr) const;

    // Starts a new journal, cuts a last line a crash left half written, then adds a record marked
    // recovered for every sale written to a ticket file whose record is
    // missing. The numbers added, or an error.
    QStringList recover(QString *error = nullptr) const;

    struct Check
    {
        bool ok = true;
        int records = 0;
        // The first record found broken (its number, or the line number when
        // it cannot be read) and why.
        QString number;
        QString problem;
    };
    // Recomputes the chain, the numbering and the hashes of the ticket files.
    Check verify() const;

private:
    // A record of this station for a day, stamped now, with zero amounts.
    Record newRecord(const QString &kind, const QString &number, const QString &dayName) const;
    QString append(Record record) const;
    QByteArray ticketFile(const QString &day, bool *ok) const;

    const SaleFiles &m_files;
    Settings m_settings;
};
