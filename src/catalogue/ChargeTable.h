#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class CatalogueRecord;

// cargos.txt: the pharmacy's charge (or discount) and margin per product group,
// used to price the catalogue's products that come without a PVP. Rows 0 to N
// are the groups; row N + 1 is the default row that prices every other product.
class ChargeTable
{
public:
    static constexpr int kRows = 21;
    static constexpr int kMaxGroups = kRows - 1; // N may not exceed 19

    struct Row
    {
        QString group;
        QString charge;
        QString margin;
    };

    // The table of a file; nothing when the file holds fewer values than its
    // row count asks for, or a row count the table has no room for.
    // A row count that no table can have is told in error, in Spanish.
    static std::optional<ChargeTable> parse(const QByteArray &bytes, QString *error = nullptr);
    // The file form: grouping field, N, then three texts per row.
    QByteArray format() const;

    // 5 (group by type code, position 91) or 6 (position 92); 0 when empty.
    int groupingField = 0;
    int N = 0;
    std::array<Row, kRows> rows;

    int defaultRow() const { return N + 1; }

    // The row that prices the record: the first group row whose value starts
    // with the record's group character, else the default row.
    int rowFor(const CatalogueRecord &record) const;

    // The computed PVP in cents of a record whose PVP is zero: cost with the
    // row's charge, VAT and equivalence surcharge, divided by one minus the
    // margin. Nothing when the VAT digit is not 0 to 3 or the margin leaves no
    // price. Sets the default row's charge and margin first.
    std::optional<qint64> priceCents(const CatalogueRecord &record);
};
