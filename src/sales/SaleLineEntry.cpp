#include "catalogue/Catalogue.h"
#include "catalogue/ProductRecord.h"
#include "core/BasicNumber.h"
#include "SaleLine.h"
#include "SaleNumbers.h"
#include "SaleProcedures.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

namespace {

using namespace SaleLine;

} // namespace

// ----- Adding a line

std::optional<SaleProduct> SaleProcedures::asignar(const QString &code)
{
    const qint64 n = m_catalogue.FindCatalogueEntry(code);
    if (n < 1 || !m_catalogue.ReadCatalogueRecord(n))
        return std::nullopt;
    m_catalogue.EffectivePrice();
    return SaleProduct::fromCatalogue(m_catalogue.record());
}

std::optional<SaleProduct> SaleProcedures::lookUp(const QString &code)
{
    if (state().StationMode == 4)
        return asignar(code);
    const std::optional<ProductFiles::Product> found = m_catalogue.findProduct(code);
    if (!found)
        return std::nullopt;
    return SaleProduct::fromProductFiles(found->product, found->extended, found->recordNumber);
}

bool SaleProcedures::VENDER(const QString &code)
{
    StationState &s = state();
    std::optional<SaleProduct> product;
    if (code.size() == 6)
        product = lookUp(code);
    if (!product || product->code != code || product->lineName().trimmed().isEmpty()) {
        if (lastRow() < 1)
            showNoLineToolbar();
        return false;
    }

    GridTable &g = s.Grid1;
    const int row = g.rows();
    g.setRows(row + 1);
    g.setRow(row);
    // The new line stays current after the key that added it.
    s.RememberedRow = row;
    const QString name = product->lineName();
    g.setText(row, Code, product->code);
    g.setText(row, Description, name);
    g.setText(row, Condition, product->dispensingCondition());
    g.setText(row, ContributionCode, product->contributionCode);
    g.setText(row, Units, QStringLiteral("1"));
    forgetTotal();

    Money price = product->pvp();
    if (price.isZero()) {
        price = Money::fromText(askLine(36, row));
        // In catalogue-only mode no product file is open: the price holds
        // for this line only.
        if (product->recordNumber > 0 && price > Money())
            storePrice(*product, price);
    }

    g.setText(row, Pvp, price.toString());
    g.setText(row, ReferenceFields, product->referenceFields());
    const Money r1 = product->r1();
    g.setText(row, ReferencePrice, r1 > Money() ? r1.toString() : QString());
    const qint64 color = product->lineColor(price);
    for (int c = Code; c <= Mark; ++c)
        g.setForeColor(row, c, color);

    s.control(Control::Label10_2).text = r1 > Money() ? r1.toString() : QString();
    const Money lower = SaleNumbers::moneyOf(product->lowerPrice());
    s.control(Control::Label10_3).text = lower > Money() ? lower.toString() : QString();

    s.EntryBuffer.clear();
    s.control(Control::Label2).text.clear();
    s.control(Control::EntDatos).visible = false;
    showInSaleToolbar();

    // Generic products: "G*P" takes one unit back, and every "G*" is sold
    // at the price the pharmacist types.
    if (name.contains(QStringLiteral("G*P")))
        g.setText(row, Units, QStringLiteral("-1"));
    if (name.contains(QStringLiteral("G*")))
        funcionesVenta(8);
    return true;
}

void SaleProcedures::storePrice(const SaleProduct &product, Money price)
{
    const QByteArray text = price.toString().toLatin1();
    FixedRecordFile &baseA = m_catalogue.file(ProductFiles::kBaseA);
    ProductRecord record(baseA.read(product.recordNumber));
    bool stored = false;
    // A price wider than its field would be cut into another value: such a
    // price, or a record that no longer holds the product, stays on the line.
    if (text.size() <= 8 && record.code() == product.code) {
        record.setField(52, 8, QByteArray(QByteArray(8 - text.size(), ' ') + text));
        stored = baseA.write(product.recordNumber, record.bytes());
    }
    if (!stored) {
        m_station.ui().ReAlerta(QStringLiteral("Aviso"),
            QStringLiteral("No se pudo guardar el PVP en el archivo de productos"),
            QStringLiteral("El precio vale sólo para esta línea"), QString());
    }
}

QString SaleProcedures::askLine(int dialogMode, int row)
{
    StationState &s = state();
    s.Grid1.setRow(row);
    s.DialogMode = dialogMode;
    m_station.ui().refresh();
    s.DialogAnswer = m_station.ui().ReMasInfo(dialogMode, QString(), QString());
    // Prices, contributions and quantities as typed: a decimal comma is a
    // decimal point to the station.
    s.DialogAnswer.first = SaleNumbers::typedAmount(s.DialogAnswer.first);
    // The dialog takes these entries as a billing document would, and says so.
    if (!s.DialogAnswer.first.isEmpty())
        s.DialogMode = 14;
    return s.DialogAnswer.first;
}

void SaleProcedures::cantidad()
{
    lineAmount(state().Grid1.row());
}

void SaleProcedures::lineAmount(int row)
{
    GridTable &g = state().Grid1;
    if (row < 1 || row > lastRow() || g.text(row, ContributionPerUnit).isEmpty())
        return;
    const Money perUnit = Money::fromText(g.text(row, ContributionPerUnit));
    g.setText(row, Amount, perUnit.times(basicVal(g.text(row, Units))).toString());
}
