/*
 * Builds the product data a sale line needs, from a baseA record with its extended record or from
 * a catalogue record, and derives the line's columns from it. R2 and R4 are held as doubles, while
 * R1 and PVP stay as stored text; lineColor turns all of them into Money before comparing.
 * lowerPriceSelector decides between R2 and R4, and both lowerPrice and the last field of
 * referenceFields follow that one rule.
 */
#include "SaleProduct.h"

#include "catalogue/CatalogueRecord.h"
#include "catalogue/ExtendedRecord.h"
#include "catalogue/ProductRecord.h"
#include "core/BasicNumber.h"
#include "SaleLine.h"
#include "SaleNumbers.h"

SaleProduct SaleProduct::fromProductFiles(
    const ProductRecord &product, const ExtendedRecord &extended, qint64 recordNumber)
{
    SaleProduct p;
    p.code = product.code();
    p.name = product.name();
    p.typeLetter = product.typeLetter();
    p.contributionCode = product.contributionCode();
    p.pvpText = product.pvp();
    p.referencePriceText = extended.referencePrice();
    // R2 comes from the extended record's second number and R4 from its first.
    p.r2 = double(extended.secondNumber());
    p.r4 = double(extended.firstNumber());
    p.r3 = extended.code4();
    p.r5 = extended.groupCode();
    p.visaFlag = extended.visaFlag();
    p.visa75Flag = extended.visa75Flag();
    p.visaWithoutContributionFlag = extended.visaWithoutContributionFlag();
    p.recordNumber = recordNumber;
    return p;
}

SaleProduct SaleProduct::fromCatalogue(const CatalogueRecord &record)
{
    using F = CatalogueRecord::Field;
    SaleProduct p;
    p.code = record.text(F::CodePos, F::CodeLen);
    p.typeLetter = record.text(F::TypeLetterPos, 1);
    p.contributionCode = record.text(F::ContributionPos, F::ContributionLen);
    p.referencePriceText = record.text(F::ReferencePricePos, F::PharmacyPriceLen);
    // In the catalogue, R4 is the second price field and R2 the third.
    p.r4 = basicVal(record.text(F::SecondPricePos, F::PharmacyPriceLen));
    p.r2 = basicVal(record.text(F::ThirdPricePos, F::PharmacyPriceLen));
    p.visa75Flag = record.text(F::Visa75Pos, 1);
    p.visaFlag = record.text(F::VisaPos, 1);
    p.visaWithoutContributionFlag = record.text(F::VisaWithoutContributionPos, 1);
    p.name = record.text(F::NamePos, F::NameLen);
    p.pvpText = record.text(F::PvpPos, F::PriceLen);
    // This replaces the contribution code read from the record above.
    if (basicVal(p.code) < 150000)
        p.contributionCode = QStringLiteral("01");
    return p;
}

QString SaleProduct::lineName() const
{
    return ProductRecord::singleSpaced(name);
}

QString SaleProduct::dispensingCondition() const
{
    QString condition;
    if (typeLetter == u"R")
        condition = QStringLiteral("Receta");
    else if (typeLetter == u"A" || typeLetter == u"P")
        condition = QStringLiteral("Psicotropo");
    else if (typeLetter == u"E")
        condition = QStringLiteral("Estupefaciente");
    else if (typeLetter == u"C")
        condition = QStringLiteral("ECM");
    else
        condition = typeLetter;
    // Each flag is tested after the type letter and after the flags before it, so a product with
    // both "V" and "7" shows Visa.75.
    if (visaFlag == u"V")
        condition = QStringLiteral("Visado");
    if (visa75Flag == u"7")
        condition = QStringLiteral("Visa.75");
    if (visaWithoutContributionFlag == u"0")
        condition = QStringLiteral("Visa.S/Aportacion");
    return condition;
}

QString SaleProduct::lowerPriceSelector() const
{
    QString selector;
    if (r2 > 0)
        selector = QStringLiteral("1");
    // With R2 = 5 and R4 = 3 the selector goes from "1" to "3". With R2 = 0 and R4 = 3 it is "3"
    // because nothing was chosen before. Equal prices keep "1".
    if (r4 > 0 && (selector.isEmpty() || r4 < r2))
        selector = QStringLiteral("3");
    return selector;
}

double SaleProduct::lowerPrice() const
{
    // When neither price is positive the selector is empty and R2 is returned.
    return lowerPriceSelector() == u"3" ? r4 : r2;
}

QString SaleProduct::referenceFields() const
{
    // The true argument cuts longer text down to its first 8 characters.
    auto field = [](const QString &text) { return text.rightJustified(8, u' ', true); };
    return u'K' + field(basicNumberText(referencePriceText)) + field(SaleNumbers::plainText(r2)) + field(r3)
        + field(SaleNumbers::plainText(r4)) + field(r5) + field(lowerPriceSelector());
}

qint64 SaleProduct::lineColor(Money price) const
{
    qint64 color = SaleLine::kDefaultColor;
    const Money r4Money = SaleNumbers::moneyOf(r4);
    const Money r2Money = SaleNumbers::moneyOf(r2);
    // Later tests overwrite earlier ones. With R4 = 3.00, R2 = 5.00 and R1 = 8.00, a price of 6.00
    // is blue and 9.00 is red. A reference price of 0 or less is never compared.
    if (r4Money > Money() && price > r4Money)
        color = SaleLine::kBlue;
    if (r2Money > Money() && price > r2Money)
        color = SaleLine::kBlue;
    if (r1() > Money() && price > r1())
        color = SaleLine::kRed;
    return color;
}
