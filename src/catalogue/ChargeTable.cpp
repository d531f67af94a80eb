#include "ChargeTable.h"

#include "CatalogueRecord.h"
#include "core/BasicNumber.h"
#include "core/RecordForm.h"
#include "RecordFieldText.h"

#include <cmath>

std::optional<ChargeTable> ChargeTable::parse(const QByteArray &bytes, QString *error)
{
    const QStringList fields = RecordForm::parseFields(bytes);
    if (fields.size() < 2)
        return std::nullopt;
    ChargeTable table;
    table.groupingField = basicInt(fields.at(0));
    table.N = basicInt(fields.at(1));
    if (table.N < -1 || table.N > kMaxGroups - 1 || !basicIntInRange(fields.at(1))) {
        if (error)
            *error = QStringLiteral("cargos.txt: el número de grupos \"%1\" está fuera de rango (de -1 a %2)")
                         .arg(fields.at(1).trimmed())
                         .arg(kMaxGroups - 1);
        return std::nullopt;
    }
    const qsizetype needed = 2 + 3 * qsizetype(table.N + 1);
    if (fields.size() < needed)
        return std::nullopt;
    for (int r = 0; r <= table.N; ++r) {
        Row &row = table.rows[size_t(r)];
        row.group = fields.at(2 + 3 * r);
        row.charge = fields.at(3 + 3 * r);
        row.margin = fields.at(4 + 3 * r);
    }
    return table;
}

QByteArray ChargeTable::format() const
{
    QByteArray bytes = RecordForm::formatRecord({ RecordField::number(groupingField) });
    bytes += RecordForm::formatRecord({ RecordField::number(N) });
    for (int r = 0; r <= N && r < kRows; ++r) {
        const Row &row = rows[size_t(r)];
        bytes += RecordForm::formatRecord(
            { RecordField::text(row.group), RecordField::text(row.charge), RecordField::text(row.margin) });
    }
    return bytes;
}

int ChargeTable::rowFor(const CatalogueRecord &record) const
{
    int position;
    if (groupingField == 5)
        position = CatalogueRecord::TypeCodePos;
    else if (groupingField == 6)
        position = CatalogueRecord::SecondaryGroupPos;
    else
        return defaultRow();
    // One byte of code page 1252 is one character.
    const QString wanted = record.text(position, 1);
    if (wanted.isEmpty())
        return defaultRow();
    // The group values are whole lines of the type or code lists
    // ("M-Medicamentos"), whose first character is the code a record carries;
    // compared whole they could never match a one-character code.
    for (int r = 0; r <= N; ++r) {
        const QString &group = rows[size_t(r)].group;
        if (!group.isEmpty() && group.at(0) == wanted.at(0))
            return r;
    }
    return defaultRow();
}

std::optional<qint64> ChargeTable::priceCents(const CatalogueRecord &record)
{
    Row &fallback = rows[size_t(defaultRow())];
    fallback.margin = QStringLiteral(" 30");
    fallback.charge = QStringLiteral("30");

    static constexpr double kVatFactor[4] = { 1.2, 1.08, 1.045, 1.0 };
    const char vat = record.vatDigit();
    if (vat < '0' || vat > '3')
        return std::nullopt;
    const Row &row = rows[size_t(rowFor(record))];
    // The cost read from its bytes, as basicVal reads the decoded field.
    const double cost = RecordFieldText::value(record.field(CatalogueRecord::CostPos, CatalogueRecord::PriceLen));
    const double charge = basicVal(row.charge);
    const double margin = basicVal(row.margin);
    // A margin of 100 % or more has no price: dividing by it would give an
    // infinite or negative PVP.
    if (margin >= 100)
        return std::nullopt;
    const double pvp = cost * (1 + charge / 100) * kVatFactor[vat - '0'] / (1 - margin / 100);
    // The tiny nudge keeps a product that is exactly half a cent in decimal
    // from rounding down through binary error.
    const double cents = pvp * 100 * (1 + 1e-12);
    return qint64(std::round(cents));
}
