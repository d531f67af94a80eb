#include "SaleSettings.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace {

// A setting counts only when it is a plain non-negative number; anything else
// would silently turn a contribution into 0. The text itself is given back so
// that the value is read exactly, without a binary fraction in between.
bool readNumber(const QSettings &settings, const QString &key, QString &number)
{
    const QString text = settings.value(key).toString().trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const double read = text.toDouble(&ok);
    if (!ok || !std::isfinite(read) || read < 0)
        return false;
    number = text;
    return true;
}

void readPercent(const QSettings &settings, const QString &key, Percent &value)
{
    QString number;
    if (readNumber(settings, key, number) && Percent::inRange(number))
        value = Percent::fromText(number);
}

} // namespace

SaleSettings SaleSettings::load(const QString &iniPath)
{
    SaleSettings result;
    if (!QFileInfo::exists(iniPath))
        return result;
    const QSettings settings(iniPath, QSettings::IniFormat);
    readPercent(settings, QStringLiteral("sales/active_percent"), result.activePercent);
    readPercent(settings, QStringLiteral("sales/mutual_percent"), result.mutualPercent);
    readPercent(settings, QStringLiteral("sales/reduced_percent"), result.reducedPercent);
    QString cap;
    if (readNumber(settings, QStringLiteral("sales/reduced_cap"), cap) && Money::inRange(cap))
        result.reducedCap = Money::fromText(cap);
    return result;
}
