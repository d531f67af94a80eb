/*
 * Builds one day of invented counter sales as ticket-file bytes. A Dice seeded by the date's
 * Julian day picks products, units, prices and times, so the same date and product list always
 * give the same bytes. Each sale is written as one header record followed by its line records, all
 * formatted with RecordForm. Every roll is drawn in a fixed order, so adding, removing or
 * reordering a roll changes every later sale of the day.
 */
#include "DemoTickets.h"

#include "core/Money.h"
#include "core/RecordForm.h"
#include "sales/SaleLine.h"
#include "sales/TicketHeader.h"

#include <QTime>

namespace DemoTickets {

namespace {

// The same sales for the same day, every time the demo is written.
class Dice
{
public:
    // The seed is multiplied before the first step so that consecutive Julian days start far
    // apart. All arithmetic is quint32 and wraps modulo 2^32.
    explicit Dice(quint32 seed)
        : m_state(seed * 2654435761u + 1)
    {
    }
    // Each call is one linear congruential step. The result is bits 16 and up, reduced modulo n,
    // so it lies in 0..n-1. n must be positive, because zero would divide by zero.
    int roll(int n)
    {
        m_state = m_state * 1103515245u + 12345u;
        return int((m_state >> 16) % quint32(n));
    }

private:
    quint32 m_state;
};

const QStringList kClients
    = { QStringLiteral("Ana Ruiz"), QStringLiteral("Pedro Gil"), QStringLiteral("Lucia Moreno") };

// Each column text becomes a text field, and all of them are formatted as a single record.
QByteArray lineRecord(const QStringList &texts)
{
    QList<RecordField> fields;
    for (const QString &t : texts)
        fields.append(RecordField::text(t));
    return RecordForm::formatRecord(fields);
}

} // namespace

QByteArray day(const QDate &date, const QList<DemoProduct> &products)
{
    // The named products the demo notes point at come first in the list.
    QList<DemoProduct> shelf;
    // Keeps at most the first 14 priced products. Products with pvpCents 0 are skipped, so they
    // are never sold.
    for (const DemoProduct &p : products) {
        if (p.pvpCents > 0)
            shelf.append(p);
        if (shelf.size() == 14)
            break;
    }
    // With no priced product there is nothing to pick from, because roll(0) would divide by zero.
    // The day is therefore empty.
    if (shelf.isEmpty())
        return {};

    Dice dice(quint32(date.toJulianDay()));
    const QString dayName = TicketHeader::dayName(date.toString(QStringLiteral("dd/MM/yyyy")));
    QByteArray bytes;
    QTime time(9, 2, 0);
    // The day has 14 to 23 sales. The loop also stops once the clock has reached 20:30, but the
    // step below can still place the last sale up to about 30 minutes later.
    const int sales = 14 + dice.roll(10);
    for (int s = 0; s < sales && time < QTime(20, 30); ++s) {
        // Sales are 600 to 2399 seconds apart, that is 10 to about 40 minutes.
        time = time.addSecs(600 + dice.roll(1800));
        QByteArray lines;
        Money total;
        const int count = 1 + dice.roll(3);
        for (int l = 0; l < count; ++l) {
            const DemoProduct &p = shelf.at(dice.roll(int(shelf.size())));
            // One roll in four gives 2 units; otherwise 1.
            const int units = 1 + (dice.roll(4) == 0 ? 1 : 0);
            QStringList texts(SaleLine::kColumns);
            texts[SaleLine::Code] = p.code;
            texts[SaleLine::Description] = p.name;
            texts[SaleLine::Units] = QString::number(units);
            // One line in twelve becomes a supplier order.
            if (dice.roll(12) == 0) {
                // An order for the supplier, nothing charged.
                texts[SaleLine::Condition] = QStringLiteral("<Encargo>");
                // Zeroes every column from Pvp to Amount. This relies on those columns being
                // contiguous in SaleLine's order. Order lines add nothing to the sale total.
                for (int c = SaleLine::Pvp; c <= SaleLine::Amount; ++c)
                    texts[c] = QStringLiteral("0");
                lines += lineRecord(texts);
                continue;
            }
            const Money pvp = Money::fromCents(p.pvpCents);
            const bool prescribed = p.typeLetter == QStringLiteral("R");
            // A prescribed product charges 40 percent of its pvp per unit. For example, pvp 10.00
            // gives 4.00 per unit and an amount of 8.00 for 2 units.
            const Money perUnit = prescribed ? pvp.percent(Percent::whole(40)) : pvp;
            texts[SaleLine::Condition] = prescribed ? QStringLiteral("Receta") : QString();
            texts[SaleLine::Pvp] = pvp.toString();
            texts[SaleLine::ReferencePrice]
                = Money::fromCents(p.referenceCents ? p.referenceCents : p.pvpCents).toString();
            texts[SaleLine::PrescriptionType] = prescribed ? QStringLiteral("F2-Activ") : QStringLiteral("F1-Libre");
            texts[SaleLine::ContributionPerUnit] = perUnit.toString();
            texts[SaleLine::Amount] = (perUnit * units).toString();
            total += perUnit * units;
            lines += lineRecord(texts);
        }
        // One sale in eight whose total is above 500 cents leaves a debt. The till gets half the
        // total, rounded down in cents (1235 gives 617), and a client from kClients is named on
        // the header.
        const bool owes = dice.roll(8) == 0 && total.cents() > 500;
        const Money till = owes ? Money::fromCents(total.cents() / 2) : total;
        const QString client = owes ? kClients.at(dice.roll(int(kClients.size()))) : QString();
        // The header goes before its lines, and it carries the total of the charged lines only.
        bytes += RecordForm::formatRecord({ RecordField::text(
            TicketHeader::make(dayName, time.toString(QStringLiteral("hh:mm:ss")), total, till, client)) });
        bytes += lines;
    }
    return bytes;
}

} // namespace DemoTickets
