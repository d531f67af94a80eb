/*
 * Ties the station's fixed file numbers to the six product files, opens the copies that the
 * station mode selects, and looks products up by code. kFiles gives each number its record length
 * and paths. slotOf turns a number into the index that kFiles and m_files share, and pathOf turns
 * it into a path for a mode. open closes everything before opening the mode's files. findProduct
 * reads a basey record to reach a code's baseA record.
 */
#include "ProductFiles.h"

#include "core/BasicNumber.h"
#include "core/TextCodec.h"

#include <cmath>

namespace {

struct ProductFile
{
    int number;
    int recordLength;
    const char16_t *live;
    const char16_t *local; // nullptr: no local copy
};

// The order of the rows is the slot order of m_files; clave012 and almacen have no local copy, so
// mode 3 leaves them closed.
const ProductFile kFiles[6] = {
    { ProductFiles::kClave012, 32, u"\\VELMARCO\\farm-6\\clave012", nullptr },
    { ProductFiles::kBaseA, 62, u"\\VELMARCO\\farm-5\\baseA", u"csegur\\baseA" },
    { ProductFiles::kAlmacen, 18, u"\\VELMARCO\\farm-6\\almacen", nullptr },
    { ProductFiles::kInnBd, 14, u"\\VELMARCO\\farm-4\\inn-bd", u"csegur\\inn-bd" },
    { ProductFiles::kNomBd, 7, u"\\VELMARCO\\farm-4\\nom-bd", u"csegur\\nom-bd" },
    { ProductFiles::kBaseY, 128, u"\\VELMARCO\\farm-5\\basey", u"csegur\\basey" },
};

const QString kCataloguePath = QStringLiteral("catalogo\\catalogo.txt");

} // namespace

ProductFiles::ProductFiles(const StationPaths &paths)
    : m_paths(paths)
{
}

// Number 25 is both nom-bd and the catalogue, so both resolve to the same slot.
int ProductFiles::slotOf(int number) const
{
    for (int i = 0; i < 6; ++i) {
        if (kFiles[i].number == number)
            return i;
    }
    return -1;
}

FixedRecordFile &ProductFiles::file(int number)
{
    const int slot = slotOf(number);
    // An unused number gets the spare file, closed again on each call, so nothing opened through
    // it stays open.
    if (slot < 0) {
        m_unused.close();
        return m_unused;
    }
    return m_files[size_t(slot)];
}

void ProductFiles::close()
{
    for (FixedRecordFile &f : m_files)
        f.close();
    m_catalogueOpen = false;
}

QString ProductFiles::pathOf(int number, int stationMode) const
{
    // Mode 4 has a path only for number 25, the catalogue; modes outside 0-4 get no path.
    if (stationMode == 4)
        return number == kCatalogue ? m_paths.program(kCataloguePath) : QString();
    const int slot = slotOf(number);
    if (slot < 0)
        return {};
    const ProductFile &entry = kFiles[slot];
    if (stationMode >= 0 && stationMode <= 2)
        return m_paths.drive(QString::fromUtf16(entry.live));
    if (stationMode == 3 && entry.local)
        return m_paths.program(QString::fromUtf16(entry.local));
    return {};
}

void ProductFiles::open(int stationMode)
{
    close();
    if (stationMode == 4) {
        openCatalogue();
        return;
    }
    for (int i = 0; i < 6; ++i) {
        const QString path = pathOf(kFiles[i].number, stationMode);
        // The management program's files are never created here: a missing
        // one stays closed and reads as blanks.
        if (!path.isEmpty())
            m_files[size_t(i)].open(path, kFiles[i].recordLength, FixedRecordFile::OpenMode::ReadWrite);
    }
}

bool ProductFiles::openCatalogue()
{
    FixedRecordFile &f = file(kCatalogue);
    m_catalogueOpen = f.open(m_paths.program(kCataloguePath), 100, FixedRecordFile::OpenMode::ReadOnly);
    return m_catalogueOpen;
}

std::optional<ProductFiles::Product> ProductFiles::findProduct(const QString &code)
{
    // Example: code "123456" reads record 123 of basey and takes a record number from its slot 6.
    // The baseA record of that number must then begin with the bytes of "123456". A slot below 1,
    // or another code in that record, gives no product.
    if (code.size() != 6)
        return std::nullopt;
    const double p = basicVal(code.left(5));
    const int d = basicInt(code.mid(5, 1));
    if (p < 1 || d < 0 || d > 9)
        return std::nullopt;
    const ExtendedRecord slotRecord(file(kBaseY).read(std::llround(p)));
    const double q = basicVal(slotRecord.slot(d));
    if (q < 1)
        return std::nullopt;
    const qint64 recordNumber = std::llround(q);
    const ProductRecord product(file(kBaseA).read(recordNumber));
    if (product.codeBytes() != TextCodec::toCp1252(code))
        return std::nullopt;
    return Product { recordNumber, product, slotRecord };
}

QString ProductFiles::ProductNameByCode(const QString &code)
{
    const std::optional<Product> found = findProduct(code);
    if (!found)
        return {};
    return ProductRecord::singleSpaced(found->product.name());
}
