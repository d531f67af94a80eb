/*
 * Writes the settings as seven one-field records in a fixed order and reads them back by position;
 * both check fields are reduced to "1" or "0" on the way in and on the way out.
 */
#include "StationConfig.h"

#include "core/BasicNumber.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"

namespace {

QString checkValue(const QString &field)
{
    // Any value whose number is nonzero counts as checked: "1" and "-1" give "1", and "0" gives
    // "0".
    return basicVal(field) != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

namespace StationConfig {

QByteArray format(const StationSettings &s)
{
    QByteArray bytes;
    bytes += RecordForm::formatRecord({RecordField::text(s.pharmacyCode)});
    bytes += RecordForm::formatRecord({RecordField::text(s.serviceUser)});
    // The third record, the password's, is written empty whatever the settings hold.
    bytes += RecordForm::formatRecord({RecordField::text(QString())});
    bytes += RecordForm::formatRecord({RecordField::text(s.notePrinter)});
    bytes += RecordForm::formatRecord({RecordField::text(s.noteFont)});
    bytes += RecordForm::formatRecord({RecordField::number(checkValue(s.rememberPassword))});
    bytes += RecordForm::formatRecord({RecordField::number(checkValue(s.swapYZ))});
    return bytes;
}

std::optional<StationSettings> parse(const QByteArray &bytes)
{
    const QStringList fields = RecordForm::parseFields(bytes);
    // Fewer than seven fields is not a settings file; fields past the seventh are ignored.
    if (fields.size() < 7)
        return std::nullopt;
    StationSettings s;
    s.pharmacyCode = fields.at(0);
    s.serviceUser = fields.at(1);
    s.servicePassword = fields.at(2);
    s.notePrinter = fields.at(3);
    s.noteFont = fields.at(4);
    s.rememberPassword = checkValue(fields.at(5));
    s.swapYZ = checkValue(fields.at(6));
    return s;
}

std::optional<StationSettings> load(const QString &path)
{
    bool ok = false;
    const QByteArray bytes = SafeFile::read(path, &ok, 64 * 1024);
    // A file that cannot be read gives nothing, as a malformed one does.
    if (!ok)
        return std::nullopt;
    return parse(bytes);
}

QString save(const QString &path, const StationSettings &settings)
{
    return SafeFile::writeWhole(path, format(settings), true, "config");
}

} // namespace StationConfig
