#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// catalogo-tipos.txt: how the distributor's price file is laid out and which
// values its coded fields take. Sections open with a line "<name>"; the
// sections "0-..." to "8-..." describe fields 0 to 8 of the price file
// (0 code, 1 name, 2 cost, 3 PVP, 4 VAT code, 5 type code, 6-8 further codes).
class CatalogueTypes
{
public:
    static constexpr int kFields = 9;
    static constexpr int kMaxValues = 21;
    // No line of a price file is this long.
    static constexpr int kMaxColumn = 65535;

    // Where a field lies in a line of the price file: a 1-based start column
    // and a length; a start of 0 means the file has no such field.
    struct Column
    {
        int start = 0;
        int length = 0;
    };

    static CatalogueTypes parse(const QByteArray &bytes);

    // The first column line whose start or length no line of a price file
    // can have ("%99999999999,6"), told in Spanish; empty when all are fine.
    QString layoutError() const { return m_layoutError; }

    QString distributor() const { return m_distributor; }
    QString fileName() const { return m_fileName; }
    // "coma" or "pensada".
    QString priceFormat() const { return m_priceFormat; }

    Column FieldLayout(int field) const { return m_layout.at(size_t(field)); }
    // The value lines of a field's section, in order, at most 21.
    const QStringList &FieldValues(int field) const { return m_values.at(size_t(field)); }
    // Entry j of a field's values, empty when there is none.
    QString value(int field, int j) const { return m_values.at(size_t(field)).value(j); }

    // One caption per type line of section 5: the text after its first "-",
    // cut to 8 characters.
    const QStringList &typeTabs() const { return m_typeTabs; }

    // The browser's caption: "Catálogo de " and the distributor's name.
    QString caption() const;

    // Every field alike. Lists still shared with the other's compare at once.
    bool operator==(const CatalogueTypes &other) const;
    bool operator!=(const CatalogueTypes &other) const { return !(*this == other); }

private:
    QString m_distributor;
    QString m_fileName;
    QString m_priceFormat;
    QString m_layoutError;
    std::array<Column, kFields> m_layout {};
    std::array<QStringList, kFields> m_values;
    QStringList m_typeTabs;
};
