#include "ScannerSettings.h"

#include <QFileInfo>
#include <QSettings>

ScannerSettings ScannerSettings::load(const QString &iniPath)
{
    ScannerSettings result;
    if (!QFileInfo::exists(iniPath))
        return result;
    const QSettings settings(iniPath, QSettings::IniFormat);
    // A blank, a digit or a letter would cut codes in the middle: only a
    // single visible sign is taken.
    const QString separator = settings.value(QStringLiteral("scanner/separator")).toString();
    if (separator.size() == 1 && separator.at(0).unicode() > 32 && separator.at(0).unicode() < 127
        && !separator.at(0).isLetterOrNumber())
        result.separator = separator.at(0);
    bool ok = false;
    const int days = settings.value(QStringLiteral("scanner/expiry_warning_days")).toString().trimmed().toInt(&ok);
    if (ok && days >= 0)
        result.expiryWarningDays = days;
    return result;
}
