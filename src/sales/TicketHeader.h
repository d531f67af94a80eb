#pragma once

#include "core/Money.h"

#include <QString>

// The first record of a charged sale in the day's ticket file and in VenDido:
// 90 characters in six fixed fields.
namespace TicketHeader {

constexpr int kLength = 90;

// "20" followed by year, month and day of the short date text dd/MM/yyyy:
// the ticket file of 4 December 2007 is 20071204.
QString dayName(const QString &shortDate);

// "<TICKET>P ", the day's name, the time, the total and the amount put into
// the till (two decimals, right-aligned), and the client in upper case closed
// by "<", padded to 39 characters and ended by "<" in character 40.
QString make(const QString &dayName, const QString &time, Money total, Money tillAmount, const QString &client);

} // namespace TicketHeader
