#pragma once

#include "core/Money.h"

#include <QString>

class CatalogueRecord;
class ExtendedRecord;
class ProductRecord;

// What the sale reads about a product: from the management program's baseA
// record and its extended basey record, or, in catalogue-only mode, from the
// catalogue record.
struct SaleProduct
{
    QString code;
    QString name; // as stored, 30 characters with their blanks
    QString typeLetter;
    QString contributionCode;
    QString pvpText;
    QString referencePriceText; // R1 as stored
    double r2 = 0;
    double r4 = 0;
    QString r3; // 4-character code
    QString r5; // 6-character group code
    QString visaFlag;
    QString visa75Flag;
    QString visaWithoutContributionFlag;
    // Record number in baseA, where a price typed for the product is stored
    // back; 0 for a product read from the catalogue.
    qint64 recordNumber = 0;

    static SaleProduct fromProductFiles(
        const ProductRecord &product, const ExtendedRecord &extended, qint64 recordNumber);
    // The catalogue record read the way asignar reads it. A code below 150000
    // gets the contribution code "01".
    static SaleProduct fromCatalogue(const CatalogueRecord &record);

    Money pvp() const { return Money::fromText(pvpText); }
    Money r1() const { return Money::fromText(referencePriceText); }

    // The name with every blank that follows a blank dropped.
    QString lineName() const;
    // Column 2: the type letter's condition, then the visa flags, a later
    // match overwriting an earlier one.
    QString dispensingCondition() const;
    // "1" when R2 is the lower positive price, "3" when R4 is, empty when
    // neither is above 0.
    QString lowerPriceSelector() const;
    // Column 14: "K" and R1 to R6, each right-aligned in 8 characters.
    QString referenceFields() const;
    // The lower positive price that the selector names.
    double lowerPrice() const;
    // Text colour of columns 0 to 9 for a line sold at this price: blue above
    // R4 or R2, red above the reference price (red wins), else the default.
    qint64 lineColor(Money price) const;
};
