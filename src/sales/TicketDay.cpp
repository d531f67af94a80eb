/*
 * Reads a day's ticket file record by record. A header record starts a new ticket row and adds its
 * total and till amount to the day's figures. A record with SaleLine::kColumns fields becomes a
 * line row of the current ticket, and anything else is noted as malformed. Every figure is summed
 * in Money.
 */
#include "TicketDay.h"

#include "core/BasicNumber.h"
#include "core/RecordForm.h"
#include "SaleLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kTicketMark = QStringLiteral("<TICKET>");
const QString kEncargo = QStringLiteral("<Encargo>");

// The client of a header: characters 51-90 up to the first "<".
QString clientOf(const QString &header)
{
    // The 40 characters from offset 50 are the client field that TicketHeader::make pads to 39
    // characters and closes with "<".
    const QString field = header.mid(50, 40);
    const qsizetype end = field.indexOf(u'<');
    return end < 0 ? field : field.left(end);
}

} // namespace

qint64 TicketDay::unitCount(const QString &units)
{
    constexpr double kMax = std::numeric_limits<int>::max();
    // Clamping before llround also keeps llround away from values a long long cannot hold.
    return std::llround(std::clamp(basicVal(units), -kMax, kMax));
}

TicketDay TicketDay::parse(const QByteArray &bytes)
{
    TicketDay day;
    const QList<QStringList> records = RecordForm::parseRecords(bytes);
    day.m_rows.reserve(records.size());
    int ticket = 0;
    for (qsizetype n = 0; n < records.size(); ++n) {
        const QStringList &record = records.at(n);
        const QString &first = record.first();
        if (first.startsWith(kTicketMark)) {
            Row row;
            row.isTicket = true;
            row.ticket = ++ticket;
            // Hours and minutes are the first five characters of the time field. The shown amounts
            // skip the first two characters of each 10-character field.
            row.hora = first.mid(20, 5);
            row.importe = first.mid(32, 8);
            row.aCaja = first.mid(42, 8);
            row.cliente = clientOf(first);
            // The totals take the whole ten-character fields, so that no
            // digit of a large amount is lost to the narrower cells.
            const Money total = Money::fromText(first.mid(30, 10));
            const Money till = Money::fromText(first.mid(40, 10));
            day.m_caja += till;
            day.m_pendiente += total - till;
            if (day.m_firstTime.isNull())
                day.m_firstTime = row.hora;
            const int hour = row.hora.left(2).toInt();
            // A time shorter than two characters, or one whose hour falls outside 0 to 23, adds to
            // no hour.
            if (hour >= 0 && hour < 24 && row.hora.size() >= 2)
                day.m_byHour[hour] += total;
            day.m_rows.append(row);
            continue;
        }
        if (record.size() != SaleLine::kColumns) {
            day.m_malformed.append(int(n + 1));
            continue;
        }
        Row row;
        row.ticket = ticket;
        row.code = record.at(SaleLine::Code);
        row.description = record.at(SaleLine::Description);
        // The shown price becomes the marker when any field holds it, but ventas below still uses
        // the Pvp field.
        row.pvp = record.contains(kEncargo) ? kEncargo : record.at(SaleLine::Pvp);
        row.units = record.at(SaleLine::Units);
        row.rec = record.at(SaleLine::PrescriptionType);
        row.aportac = record.at(SaleLine::Amount);
        day.m_ventas += Money::fromText(record.at(SaleLine::Pvp)).times(basicVal(row.units));
        day.m_rows.append(row);
    }
    if (day.m_firstTime.isNull())
        day.m_firstTime = QString();
    return day;
}
