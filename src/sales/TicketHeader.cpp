/*
 * Builds the name of a sale's day file and the fixed-width header record that opens a charged
 * sale.
 */
#include "TicketHeader.h"

namespace TicketHeader {

QString dayName(const QString &shortDate)
{
    return QStringLiteral("20") + shortDate.right(2) + shortDate.mid(3, 2) + shortDate.left(2);
}

QString make(const QString &dayName, const QString &time, Money total, Money tillAmount, const QString &client)
{
    // Cutting at 39 before padding keeps the closing "<" at character 40, however long the name
    // is.
    const QString name = QString(client.toUpper() + u'<').left(39).leftJustified(39, u' ') + u'<';
    return QStringLiteral("<TICKET>P ") + dayName.leftJustified(10, u' ', true) + time.leftJustified(10, u' ', true)
        + total.toString().rightJustified(10, u' ', true) + tillAmount.toString().rightJustified(10, u' ', true) + name;
}

} // namespace TicketHeader
