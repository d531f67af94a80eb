// The management program's fixed-record product files (basea, basey) and
// the name indexes (nom-bd, inn-bd): a code looked up through the slots and
// a name searched through the indexes, as the sale and the search window do.
#include "catalogue/CommonNameFile.h"
#include "catalogue/NameSearch.h"
#include "catalogue/ProductFiles.h"
#include "core/StationPaths.h"
#include "FuzzSupport.h"
#include "sales/SaleProduct.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir home;
    const StationPaths paths(home.path(), QProcessEnvironment());
    constexpr int kMode = 2;

    // code or name, NUL, basea, NUL, basey, NUL, nom-bd, NUL, inn-bd
    QList<QByteArray> parts = fuzzBytes(data, size).split('\0');
    while (parts.size() < 5)
        parts.append(QByteArray());
    ProductFiles files(paths);
    put(files.pathOf(ProductFiles::kBaseA, kMode), parts.at(1));
    put(files.pathOf(ProductFiles::kBaseY, kMode), parts.at(2));
    put(files.pathOf(ProductFiles::kNomBd, kMode), parts.at(3));
    put(files.pathOf(ProductFiles::kInnBd, kMode), parts.at(4));
    files.open(kMode);

    const QString text = QString::fromLatin1(parts.at(0));
    if (const std::optional<ProductFiles::Product> found = files.findProduct(text)) {
        const SaleProduct product = SaleProduct::fromProductFiles(found->product, found->extended, found->recordNumber);
        product.lineName();
        product.pvp();
        product.r1();
        product.referenceFields();
        product.lineColor(product.pvp());
    }
    files.ProductNameByCode(text);
    for (const QString &entry : NameSearch::searchIndex(text, files.file(ProductFiles::kInnBd),
             files.file(ProductFiles::kNomBd), files.file(ProductFiles::kBaseA)))
        NameSearch::gridRow(entry);
    NameSearch::nameKey(text);
    for (CommonNameFile::Kind kind :
        { CommonNameFile::TherapeuticGroups, CommonNameFile::ParapharmacyGroups, CommonNameFile::Laboratories })
        CommonNameFile::parse(parts.at(1), kind);
    files.close();
    return 0;
}
