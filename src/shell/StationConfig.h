#pragma once

#include <QString>

#include <optional>

// The station's settings as the configuration dialog edits them and
// "\datos\ReConfigL" keeps them: seven records in the quoted comma-separated
// form. The password record is always written empty: the password lives in
// the keyring or in memory, never in the file.
struct StationSettings
{
    QString pharmacyCode;
    QString serviceUser;
    QString servicePassword;
    QString notePrinter;
    QString noteFont;
    QString rememberPassword = QStringLiteral("0");
    QString swapYZ = QStringLiteral("0");
};

namespace StationConfig {

QByteArray format(const StationSettings &settings);
// The settings of a file; the password is whatever an older file still holds.
std::optional<StationSettings> parse(const QByteArray &bytes);

std::optional<StationSettings> load(const QString &path);
// Returns an empty string on success, else the reason.
QString save(const QString &path, const StationSettings &settings);

} // namespace StationConfig
