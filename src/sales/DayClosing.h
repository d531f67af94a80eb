#pragma once

#include "core/Money.h"
#include "TicketDay.h"
#include "TicketJournal.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The day's closing (Z report): the figures of one day's ticket file and of
// its journal records, and the closing record that ends the day in the
// journal. A day is closed once; closing it again shows the first closing.
class DayClosing
{
public:
    struct Report
    {
        QString day;
        int tickets = 0;
        // The journal numbers of the day's sales, first and last.
        QString first;
        QString last;
        // The sum of the tickets' totals; Ventas as the tickets window shows
        // it (units × price); the till; what clients owe.
        Money ticketTotal;
        Money ventas;
        Money caja;
        Money pendiente;
        QList<QPair<QString, Money>> pendingByClient;
        // The amounts of the sale lines grouped by their prescription type.
        QList<QPair<QString, Money>> byType;
        int returnLines = 0;
        Money returns;
        int orderLines = 0;
        qint64 orderedUnits = 0;
        QString lastHuella;
        // When the day was closed before: the time of that closing and its
        // figures as recorded.
        QString closedBefore;
        QString closedBeforeFigures;
        QString closedBeforeTotal;
    };

    // The report of a day from its ticket file and the journal.
    static Report make(const QString &dayName, const TicketDay &day, const QList<TicketJournal::Record> &records);

    // Makes the report and, unless the day was closed already, appends the
    // closing record. Empty on success (a second closing too).
    static QString close(const TicketJournal &journal, const QString &dayName, const TicketDay &day, Report *report);

    // The report as lines of text, to show and to print.
    static QStringList lines(const Report &report);
};
