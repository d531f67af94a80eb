#pragma once

#include "CatalogueTypes.h"
#include "TextOrder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>

class CatalogueList;

// Builds catalogo.txt from the distributor's price file and the pharmacy's
// own extract BAmini.txt. Every price file line becomes a distributor entry
// ("B"), every BAmini record a pharmacy entry ("A"); both are sorted by text
// in ten lists by the first digit of the code, so that a pharmacy entry comes
// just before the distributor entries of its code and lends them its data.
// Codes that only the pharmacy has do not enter the catalogue.
class CatalogueBuilder
{
public:
    static constexpr int kOwnRecordLength = 44;
    static constexpr int kDistributorEntryLength = 61;

    explicit CatalogueBuilder(const CatalogueTypes &types);

    // The 61-byte distributor entry of one price file line: code (6), "B",
    // name (30), cost (8), PVP (8), VAT digit, type (2), units bought (2),
    // bonus flag, units free (2).
    QByteArray distributorEntry(QByteArrayView line) const;

    // A price field of 8 characters in the price file's format: "coma" has a
    // decimal comma in position 6, "pensada" two implied decimals.
    static QByteArray priceText(QByteArrayView price, const QString &format);

    struct Result
    {
        QByteArray bytes; // the whole of catalogo.txt
        qint64 records = 0;
        // The price file's lines (numbered from 1) that end before the
        // layout's last field: what they lack is read as blanks.
        QList<qint64> shortLines;
    };

    // The catalogue's bytes; the lists, when given, are emptied and receive
    // each record as the loader would place it.
    Result build(const QByteArray &priceFile, const QByteArray &ownProducts, CatalogueList *parapharmacy = nullptr,
        CatalogueList *medicines = nullptr) const;
    // Only the lists (emptied first), letting the sources' memory go as soon
    // as they are read; gives the number of records. The catalogue's bytes
    // are the parapharmacy lines and then the medicines lines, each line
    // followed by CR LF.
    qint64 buildLists(QByteArray &&priceFile, QByteArray &&ownProducts, CatalogueList &parapharmacy,
        CatalogueList &medicines, QList<qint64> *shortLines = nullptr) const;

    // The length a line of the price file needs to hold every field of the
    // layout.
    qint64 lineLength() const;
    // Tells the short lines in Spanish, one per line (at most maxLines, then
    // how many more); empty when there are none.
    QString shortLinesText(const QList<qint64> &shortLines, int maxLines = 20) const;

private:
    using Lists = std::array<TextOrder::SortedTexts, 10>;
    void collect(
        const QByteArray &priceFile, const QByteArray &ownProducts, Lists &lists, QList<qint64> *shortLines) const;
    Result write(Lists &lists, CatalogueList *parapharmacy, CatalogueList *medicines, bool keepBytes) const;

    enum class PriceFormat { Comma, Implied, AsIs };

    QByteArrayView column(QByteArrayView line, int field) const;
    void appendDistributorEntry(QByteArray &entry, QByteArrayView line) const;
    // The value of the units-bought field, as basicVal reads it.
    static double unitsBought(QByteArrayView field);
    // Each writes its piece of an entry at out and returns where it ends.
    static char *putLeftAligned(char *out, QByteArrayView value, int width);
    char *putPrice(char *out, QByteArrayView value) const;

    CatalogueTypes m_types;
    PriceFormat m_format = PriceFormat::AsIs;
    // First byte of each VAT line, -1 for a missing one.
    int m_vatCodes[4] = { -1, -1, -1, -1 };
};
