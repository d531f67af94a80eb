/*
 * Builds the day's closing report from the rows of one ticket file and the journal records. The
 * first closing of a day appends a closing record to the journal, and the report is turned into
 * printable lines. make only reads, close adds the journal reading and the write, and lines only
 * formats.
 */
#include "DayClosing.h"

#include <QMap>

namespace {

// Sums by key, keeping the order in which keys first appear, so clients and types print in ticket
// order.
void addTo(QList<QPair<QString, Money>> &sums, const QString &key, Money amount)
{
    for (auto &sum : sums) {
        if (sum.first == key) {
            sum.second += amount;
            return;
        }
    }
    sums.append({ key, amount });
}

QString amountLine(const QString &label, Money amount)
{
    // Labels longer than 28 characters are not cut, so such a line just runs longer.
    return label.leftJustified(28, u' ') + amount.toString().rightJustified(12, u' ');
}

} // namespace

DayClosing::Report DayClosing::make(
    const QString &dayName, const TicketDay &day, const QList<TicketJournal::Record> &records)
{
    Report report;
    report.day = dayName;
    report.ventas = day.ventas();
    report.caja = day.caja();
    report.pendiente = day.pendiente();
    for (const TicketDay::Row &row : day.rows()) {
        if (row.isTicket) {
            ++report.tickets;
            const Money total = Money::fromText(row.importe.trimmed());
            report.ticketTotal += total;
            // What the ticket did not put in the till is owed: a ticket of 20.00 with 15.00 to the
            // till adds 5.00 to its client.
            const Money owed = total - Money::fromText(row.aCaja.trimmed());
            if (!row.cliente.isEmpty() && !owed.isZero())
                addTo(report.pendingByClient, row.cliente, owed);
            continue;
        }
        const Money amount = Money::fromText(row.aportac.trimmed());
        // Order lines count only their units and stay out of the returns and the type sums.
        if (row.pvp == u"<Encargo>") {
            ++report.orderLines;
            report.orderedUnits += TicketDay::unitCount(row.units);
            continue;
        }
        // A return also keeps its negative amount in its type's sum.
        if (TicketDay::unitCount(row.units) < 0) {
            ++report.returnLines;
            report.returns += amount;
        }
        addTo(report.byType, row.rec.trimmed().isEmpty() ? QStringLiteral("(sin tipo)") : row.rec.trimmed(), amount);
    }
    for (const TicketJournal::Record &record : records) {
        if (record.kind == TicketJournal::kSaleKind && record.day == dayName) {
            if (report.first.isEmpty())
                report.first = record.number;
            report.last = record.number;
        }
        if (record.kind == TicketJournal::kClosingKind && record.day == dayName && report.closedBefore.isEmpty()) {
            report.closedBefore = record.timestamp;
            report.closedBeforeFigures = record.note;
            report.closedBeforeTotal = record.total;
        }
        // The day's first closing record sets closedBefore just above, so lastHuella is the huella
        // of the record before that closing, or of the last record when the day has no closing.
        // Records of any day count.
        if (report.closedBefore.isEmpty())
            report.lastHuella = record.huella;
    }
    return report;
}

QString DayClosing::close(const TicketJournal &journal, const QString &dayName, const TicketDay &day, Report *report)
{
    QString error;
    const QList<TicketJournal::Record> records = journal.records(&error);
    // A journal that cannot be read leaves the report untouched and returns its error. The report
    // pointer must point to a Report.
    if (!error.isEmpty())
        return error;
    *report = make(dayName, day, records);
    // A day closed before still gets the full report, with the earlier closing's figures, and no
    // new record.
    if (!report->closedBefore.isEmpty())
        return {};
    return journal.appendClosing(dayName, report->tickets, report->first, report->last, report->ticketTotal);
}

QStringList DayClosing::lines(const Report &r)
{
    QStringList out;
    const QString date = TicketJournal::dateOfDay(r.day);
    out << QStringLiteral("CIERRE DEL DÍA %1").arg(date);
    if (!r.closedBefore.isEmpty()) {
        // The recorded figures are read as tickets, first number and last number, separated by
        // commas; a missing part prints empty.
        const QStringList figures = r.closedBeforeFigures.split(u',');
        out << QStringLiteral("Este día ya se cerró el %1").arg(r.closedBefore)
            << QStringLiteral("Primer cierre: %1 tickets, del %2 al %3, total %4")
                   .arg(figures.value(0), figures.value(1), figures.value(2), r.closedBeforeTotal)
            << QStringLiteral("Cifras de ahora:");
    }
    out << QString();
    out << QStringLiteral("Tickets: %1").arg(r.tickets);
    if (!r.first.isEmpty())
        out << QStringLiteral("Números: %1 a %2").arg(r.first, r.last);
    out << amountLine(QStringLiteral("Total tickets:"), r.ticketTotal)
        << amountLine(QStringLiteral("Ventas:"), r.ventas) << amountLine(QStringLiteral("Caja:"), r.caja)
        << amountLine(QStringLiteral("Pendiente clientes:"), r.pendiente);
    for (const auto &owed : r.pendingByClient)
        out << amountLine(QStringLiteral("  ") + owed.first, owed.second);
    out << QString() << QStringLiteral("Por tipo de receta:");
    for (const auto &type : r.byType)
        out << amountLine(QStringLiteral("  ") + type.first, type.second);
    out << QString() << amountLine(QStringLiteral("Devoluciones (%1 líneas):").arg(r.returnLines), r.returns)
        << QStringLiteral("Encargos: %1 líneas, %2 unidades").arg(r.orderLines).arg(r.orderedUnits);
    out << QString() << QStringLiteral("Última huella del diario:")
        << (r.lastHuella.isEmpty() ? QStringLiteral("(el diario no tiene registros)") : r.lastHuella);
    return out;
}
