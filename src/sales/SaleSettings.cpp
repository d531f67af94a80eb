#include "SaleSettings.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace {

// A setting counts only when it is a plain non-negative number; anything else
// would silently turn a contribution into 0.
bool readNumber(const QSettings &settings, const QString &key, double &value)
{
    const QString text = settings.value(key).toString().trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const double read = text.toDouble(&ok);
    if (!ok || !std::isfinite(read) || read < 0)
        return false;
    value = read;
    return true;
}

} // namespace

SaleSettings SaleSettings::load(const QString &iniPath)
{
    SaleSettings result;
    if (!QFileInfo::exists(iniPath))
        return result;
    const QSettings settings(iniPath, QSettings::IniFormat);
    readNumber(settings, QStringLiteral("sales/active_percent"), result.activePercent);
    readNumber(settings, QStringLiteral("sales/mutual_percent"), result.mutualPercent);
    readNumber(settings, QStringLiteral("sales/reduced_percent"), result.reducedPercent);
    double cap = 0;
    if (readNumber(settings, QStringLiteral("sales/reduced_cap"), cap))
        result.reducedCap = Money::fromText(QString::number(cap, 'f', 3));
    return result;
}
