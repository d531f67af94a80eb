#pragma once

#include "core/Money.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One day's ticket file as the tickets window reads it: a row per charged
// sale (its header) and a row per sale line, with the day's totals.
class TicketDay
{
public:
    struct Row
    {
        bool isTicket = false;
        // The ordinal of the sale the row belongs to, from 1; 0 for lines
        // found before any sale header.
        int ticket = 0;
        // A sale: hours and minutes, total and amount into the till as the
        // header holds them, and the client (empty when nobody owes).
        QString hora;
        QString importe;
        QString aCaja;
        QString cliente;
        // A line: code, description, price (or "<Encargo>"), units, type and
        // contribution.
        QString code;
        QString description;
        QString pvp;
        QString units;
        QString rec;
        QString aportac;
    };

    // Reads the bytes of a ticket file. Records that are neither a sale
    // header nor a sale line of sixteen fields are skipped and noted by their
    // number (from 1), so that the rest still loads.
    static TicketDay parse(const QByteArray &bytes);

    const QList<Row> &rows() const { return m_rows; }
    // Units × price over every line.
    Money ventas() const { return m_ventas; }
    // The amounts put into the till.
    Money caja() const { return m_caja; }
    // What clients still owe: total − till over every sale.
    Money pendiente() const { return m_pendiente; }
    // The time of the first sale, hours and minutes.
    QString firstTime() const { return m_firstTime; }
    // Sale totals by the hour they were charged, 24 entries.
    const QList<Money> &byHour() const { return m_byHour; }
    const QList<int> &malformedRecords() const { return m_malformed; }

    // The number of the units text, as the sale wrote it, rounded; a number
    // beyond the range of int reads as the nearest end of it, so that sums of
    // many lines cannot overflow.
    static qint64 unitCount(const QString &units);

private:
    QList<Row> m_rows;
    Money m_ventas;
    Money m_caja;
    Money m_pendiente;
    QString m_firstTime;
    QList<Money> m_byHour = QList<Money>(24);
    QList<int> m_malformed;
};
