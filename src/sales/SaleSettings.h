#pragma once

#include "core/Money.h"

#include <QString>

// The figures of the contribution rules that the law sets and may change:
// the patient's share of the price on an active worker's and on a mutual
// insurance prescription, and the share and cap of reduced-contribution
// products, held exactly. They are read from the [sales] section of station.ini in the
// station home; a missing or unreadable key keeps its default.
class SaleSettings
{
public:
    Percent activePercent = Percent::whole(40);
    Percent mutualPercent = Percent::whole(30);
    Percent reducedPercent = Percent::whole(10);
    Money reducedCap = Money::fromCents(264);

    static SaleSettings load(const QString &iniPath);
};
