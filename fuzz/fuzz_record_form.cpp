// The quoted record files: ReConfigL, cargos.txt, Dispensado.txt, VenTmp and
// the ticket files, read the way the station reads each.
#include "catalogue/ChargeTable.h"
#include "core/BasicNumber.h"
#include "core/Money.h"
#include "core/RecordForm.h"
#include "core/TextCodec.h"
#include "FuzzSupport.h"
#include "shell/HandOverRecord.h"
#include "shell/StationConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);

    if (const std::optional<StationSettings> settings = StationConfig::parse(bytes))
        StationConfig::parse(StationConfig::format(*settings));
    if (const std::optional<ChargeTable> table = ChargeTable::parse(bytes))
        ChargeTable::parse(table->format());

    for (const QByteArray &line : TextCodec::splitLines(bytes)) {
        const HandOverRecord record = HandOverRecord::parse(line);
        HandOverRecord::parse(record.format());
    }

    // VenTmp and ticket lines: every field may be read as a number or an
    // amount, and the records written back.
    for (const QStringList &record : RecordForm::parseRecords(bytes)) {
        QList<RecordField> fields;
        for (const QString &field : record) {
            basicVal(field);
            basicInt(field);
            Money::inRange(field);
            const Money amount = Money::fromText(field);
            amount.times(basicVal(field));
            fields.append(RecordField::text(field));
        }
        RecordForm::parseRecords(RecordForm::formatRecord(fields));
    }
    RecordForm::parseFields(bytes);
    return 0;
}
