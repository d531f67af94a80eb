#pragma once

#include "DemoProducts.h"

#include <QByteArray>
#include <QDate>
#include <QList>

// A day of invented counter sales in the form charging writes them to the
// day's ticket file, so that the tickets window and the order proposal have
// something to show in the demo.
namespace DemoTickets {

QByteArray day(const QDate &date, const QList<DemoProduct> &products);

} // namespace DemoTickets
