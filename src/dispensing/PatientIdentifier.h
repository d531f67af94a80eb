#pragma once

#include <QString>

#include <optional>

// What the station reads from a patient's identifiers: the CIP typed or read
// from the health card (16 characters: four letters, then the birth date as
// two-digit year, month and day, 40 added to the day for women) and the
// card's magnetic track.
namespace PatientIdentifier {

// 16 characters whose first four have no numeric value.
bool isCip(const QString &entry);

// "  Mujer de " or "  Hombre de ", from the day field.
QString sexText(const QString &cip);

// Age in years from the birth year and month against today's short date
// text (day/month/year). The day is not used; someone born this year is
// taken as 100 years old, as the two-digit year cannot tell.
int age(const QString &cip, const QString &todayText);

// The patient header: CIP, name, sex and age.
QString header(const QString &cip, const QString &name, const QString &todayText);

struct CardTrack
{
    QString cip;
    QString name;
};

// A track of 115 to 118 characters carries the CIP at positions 10-25 and
// the name at 27-56. Readers that deliver Y and Z exchanged are put right
// when swapYZ is set (the track is read in capitals then).
std::optional<CardTrack> readTrack(const QString &track, bool swapYZ);

} // namespace PatientIdentifier
