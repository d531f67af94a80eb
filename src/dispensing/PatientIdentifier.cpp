/*
 * Derives patient facts from fixed positions of the CIP and the date text, and splits a card track
 * into CIP and name. Each function is stateless and reads only the strings passed in.
 */
#include "PatientIdentifier.h"

#include "core/BasicNumber.h"

namespace PatientIdentifier {

bool isCip(const QString &entry)
{
    return entry.size() == 16 && basicVal(entry.left(4)) == 0;
}

QString sexText(const QString &cip)
{
    return basicVal(cip.mid(8, 2)) > 39 ? QStringLiteral("  Mujer de ") : QStringLiteral("  Hombre de ");
}

int age(const QString &cip, const QString &todayText)
{
    const int year = basicInt(todayText.right(2));
    const int month = basicInt(todayText.mid(3, 2));
    const int birthYear = basicInt(cip.mid(4, 2));
    const int birthMonth = basicInt(cip.mid(6, 2));
    // Example: today "05/03/24" and a CIP born in year 80, month 06 give 24+100-80 = 44, and birth
    // month 6 > 3 leaves 43. Birth year 10 gives 114, which becomes 14.
    int years = year + 100 - birthYear;
    if (years > 100)
        years -= 100;
    if (birthMonth > month)
        years -= 1;
    return years;
}

QString header(const QString &cip, const QString &name, const QString &todayText)
{
    return cip + QStringLiteral("  ") + name + sexText(cip) + QString::number(age(cip, todayText))
        + QStringLiteral(" años");
}

std::optional<CardTrack> readTrack(const QString &track, bool swapYZ)
{
    if (track.size() < 115 || track.size() > 118)
        return std::nullopt;
    QString text = track;
    if (swapYZ) {
        // Capitals come first, so a lower-case y or z is exchanged too.
        text = text.toUpper();
        for (QChar &c : text) {
            if (c == u'Y')
                c = u'Z';
            else if (c == u'Z')
                c = u'Y';
        }
    }
    return CardTrack { text.mid(9, 16), text.mid(26, 30) };
}

} // namespace PatientIdentifier
