// The catalogue: catalogo-tipos (types, columns and price format), the
// distributor's price file and the pharmacy's own products built into
// catalogo.txt, and catalogo.txt loaded into the two lists and looked up.
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueList.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/CatalogueRecord.h"
#include "catalogue/CatalogueTypes.h"
#include "FuzzSupport.h"
#include "sales/SaleProduct.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // catalogo-tipos, NUL, price file, NUL, own products
    QList<QByteArray> parts = fuzzBytes(data, size).split('\0');
    while (parts.size() < 3)
        parts.append(QByteArray());

    const CatalogueTypes types = CatalogueTypes::parse(parts.at(0));
    const CatalogueBuilder builder(types);
    for (const QByteArray &line : parts.at(1).split('\n'))
        builder.distributorEntry(line);
    CatalogueList parapharmacy;
    CatalogueList medicines;
    const CatalogueBuilder::Result built = builder.build(parts.at(1), parts.at(2), &parapharmacy, &medicines);

    // The built catalogue and the raw input both load as catalogo.txt.
    for (const QByteArray &catalogue : { built.bytes, fuzzBytes(data, size) }) {
        QBuffer device;
        device.setData(catalogue);
        device.open(QIODevice::ReadOnly);
        CatalogueList loadedParapharmacy;
        CatalogueList loadedMedicines;
        CatalogueLoader::load(device, loadedParapharmacy, loadedMedicines);
        for (const CatalogueList *list : { &loadedParapharmacy, &loadedMedicines }) {
            for (qsizetype i = 0; i < list->count() && i < 64; ++i) {
                const QByteArrayView line = list->line(i);
                list->indexOf(line.first(qMin<qsizetype>(6, line.size())));
                list->entryText(i);
                const SaleProduct product = SaleProduct::fromCatalogue(CatalogueRecord(line));
                product.lineName();
                product.lineColor(product.pvp());
            }
        }
    }
    return 0;
}
