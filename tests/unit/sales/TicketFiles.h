#pragma once

#include "core/Money.h"
#include "core/RecordForm.h"
#include "sales/TicketHeader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Ticket files written the way charging writes them: a header record per sale
// and a record of sixteen quoted texts per line.
namespace TicketFiles {

inline QByteArray header(const QString &day, const QString &time, const QString &total, const QString &till,
    const QString &client = QString())
{
    return RecordForm::formatRecord(
        { RecordField::text(TicketHeader::make(day, time, Money::fromText(total), Money::fromText(till), client)) });
}

// A sale line: code, description, units, price, type and the amount.
inline QByteArray line(const QString &code, const QString &description, const QString &units, const QString &pvp,
    const QString &type = QStringLiteral("N"), const QString &amount = QString())
{
    QStringList texts(16);
    texts[0] = code;
    texts[1] = description;
    texts[3] = units;
    texts[4] = pvp;
    texts[6] = type;
    texts[8] = amount.isEmpty() ? pvp : amount;
    QList<RecordField> fields;
    for (const QString &t : texts)
        fields.append(RecordField::text(t));
    return RecordForm::formatRecord(fields);
}

// An order line as the sale writes it: "<Encargo>" in column 2, the units,
// zeros for the prices.
inline QByteArray order(const QString &code, const QString &description, const QString &units)
{
    QStringList texts(16);
    texts[0] = code;
    texts[1] = description;
    texts[2] = QStringLiteral("<Encargo>");
    texts[3] = units;
    for (int c = 4; c <= 8; ++c)
        texts[c] = QStringLiteral("0");
    QList<RecordField> fields;
    for (const QString &t : texts)
        fields.append(RecordField::text(t));
    return RecordForm::formatRecord(fields);
}

} // namespace TicketFiles
