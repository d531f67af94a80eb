#pragma once

#include <QChar>
#include <QString>

// How the pack scanner is set up, from the [scanner] section of station.ini
// in the station home: the character it sends instead of the group separator
// (character 29) when it cannot send that one, and how many days before its
// expiry a pack is taken with a warning.
class ScannerSettings
{
public:
    QChar separator; // null: the scanner sends character 29 itself
    int expiryWarningDays = 30;

    static ScannerSettings load(const QString &iniPath);
};
