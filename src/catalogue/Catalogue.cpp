/*
 * Holds the product catalogue and its lookups. loadCatalogue reads catalogo.txt into the two code
 * lists. buildCatalogue rebuilds that file from the supplier's price file and BAmini.txt, and
 * generateOwnProducts writes BAmini.txt from LABGT and the baseA and basey product files. Lookups
 * search the lists and read full records from file 25 through ProductFiles. Each record read lands
 * in the shared buffer m_record, which EffectivePrice fills in from the charge table when the
 * record's own price is zero.
 */
#include "Catalogue.h"

#include "CatalogueBuilder.h"
#include "CatalogueLoader.h"
#include "core/BasicNumber.h"
#include "core/Money.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "NameSearch.h"
#include "OwnProductExtract.h"

#include <QFile>
#include <QLoggingCategory>

#include <cstring>

Q_LOGGING_CATEGORY(lcCatalogue, "qualdomini.catalogue")

namespace {

// Cap on whole-file reads of the price file, BAmini.txt, LABGT and the product bases.
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;

} // namespace

Catalogue::Catalogue(const StationPaths &paths)
    : m_paths(paths)
    , m_files(paths)
{
}

QString Catalogue::cataloguePath() const
{
    return m_paths.program(QStringLiteral("catalogo\\catalogo.txt"));
}

QString Catalogue::typesPath() const
{
    return m_paths.program(QStringLiteral("catalogo\\catalogo-tipos.txt"));
}

QString Catalogue::ownProductsPath() const
{
    return m_paths.program(QStringLiteral("catalogo\\BAmini.txt"));
}

QString Catalogue::chargesPath() const
{
    return m_paths.program(QStringLiteral("\\catalogo\\cargos.txt"));
}

QString Catalogue::labgtPath() const
{
    // Unlike the other paths, LABGT is resolved on a drive rather than under the program folder.
    return m_paths.drive(QStringLiteral("\\VELMARCO\\BASES\\LABGT"));
}

qint64 Catalogue::FindCatalogueEntry(const QString &code) const
{
    // A code of the wrong length can never be in a list. It returns 0, the same value as "not
    // found".
    if (code.size() != CatalogueList::kCodeLength)
        return 0;
    // Codes are digits: plain ASCII needs no code page round trip.
    char ascii[CatalogueList::kCodeLength];
    bool plain = true;
    for (int i = 0; i < CatalogueList::kCodeLength && plain; ++i) {
        plain = code.at(i).unicode() < 0x80;
        ascii[i] = char(code.at(i).unicode());
    }
    const QByteArray encoded = plain ? QByteArray() : TextCodec::toCp1252(code);
    // A non-ASCII code is accepted only when it encodes to the same number of bytes and decodes
    // back unchanged; otherwise it cannot match any stored code.
    if (!plain && (encoded.size() != CatalogueList::kCodeLength || TextCodec::fromCp1252(encoded) != code))
        return 0;
    const QByteArrayView bytes = plain ? QByteArrayView(ascii, CatalogueList::kCodeLength) : QByteArrayView(encoded);
    // The first byte decides the list: codes that CatalogueLoader classes as medicines are looked
    // up in list 2, all others in list 1.
    const CatalogueList &list = LCAT(CatalogueLoader::isMedicine(bytes.at(0)) ? 2 : 1);
    const qsizetype index = list.indexOf(bytes);
    // Returns the record number stored with the matching line, or 0 when there is no match.
    return index < 0 ? 0 : list.recordNumber(index);
}

bool Catalogue::ReadCatalogueRecord(qint64 n, FixedRecordReader *reader)
{
    if (!m_files.catalogueIsOpen()) {
        m_record.clear();
        return false;
    }
    FixedRecordFile &f = m_files.file(ProductFiles::kCatalogue);
    // A reader of neighbouring records can be passed in for sequential reads; otherwise the file
    // is read at n directly.
    if (reader)
        m_record.assign(reader->read(n));
    else
        m_record = CatalogueRecord(f.read(n));
    // m_record is refilled even when n is outside 1 to recordCount, but the result tells whether n
    // was a real record.
    return n >= 1 && n <= f.recordCount();
}

bool Catalogue::hasPrice(QByteArrayView field)
{
    // A field of blanks, digits and at most one point is non-zero exactly
    // when it holds a digit other than 0; anything else is read by basicVal
    // itself.
    bool point = false;
    bool nonZero = false;
    // For example, " 00.00" has no digit from 1 to 9 and counts as no price, while "  1.50" counts
    // as a price. A second point or any other character sends the field to basicVal.
    for (const char c : field) {
        if (c >= '1' && c <= '9')
            nonZero = true;
        else if (c == '.' && !point)
            point = true;
        else if (c != '0' && c != ' ')
            return basicVal(TextCodec::fromCp1252(field)) != 0;
    }
    return nonZero;
}

void Catalogue::EffectivePrice()
{
    EffectivePrice(m_record, m_charges);
}

void Catalogue::EffectivePrice(CatalogueRecord &record, ChargeTable &charges)
{
    // A record that already has a non-zero price is left as it is.
    if (hasPrice(record.field(CatalogueRecord::PvpPos, CatalogueRecord::PriceLen)))
        return;
    const std::optional<qint64> cents = charges.priceCents(record);
    // When the charge table gives no price, the field stays zero.
    if (!cents)
        return;
    // The amount is digits, a sign and a point; right-aligned in the field,
    // or its leftmost characters when it is too wide.
    const QString text = Money::fromCents(*cents).toString();
    char field[CatalogueRecord::PriceLen];
    // The amount is right-aligned in a field of PriceLen characters: pad is the number of leading
    // blanks, and an amount wider than the field keeps only its first PriceLen characters.
    const qsizetype width = qMin<qsizetype>(text.size(), CatalogueRecord::PriceLen);
    const qsizetype pad = CatalogueRecord::PriceLen - width;
    std::memset(field, ' ', size_t(pad));
    for (qsizetype i = 0; i < width; ++i)
        field[pad + i] = text.at(i).toLatin1();
    record.setField(CatalogueRecord::PvpPos, CatalogueRecord::PriceLen, QByteArrayView(field, sizeof field));
}

bool Catalogue::loadTypes()
{
    bool ok = false;
    const QByteArray bytes = SafeFile::read(typesPath(), &ok, 16 * 1024 * 1024);
    if (!ok)
        return false;
    // The types are replaced only after a successful read; a failed read keeps the previous
    // m_types.
    m_types = CatalogueTypes::parse(bytes);
    return true;
}

bool Catalogue::loadChargeTable(QString *error)
{
    bool ok = false;
    const QByteArray bytes = SafeFile::read(chargesPath(), &ok, 1024 * 1024);
    // A read failure skips parsing, so error is filled only when parsing runs and reports one.
    const std::optional<ChargeTable> table = ok ? ChargeTable::parse(bytes, error) : std::nullopt;
    // On any failure, the table becomes empty instead of keeping the old one.
    m_charges = table.value_or(ChargeTable {});
    return table.has_value();
}

Catalogue::LoadResult Catalogue::loadCatalogue(const std::function<void(int)> &progress)
{
    // All lists are cleared first, so a catalogue that cannot be opened leaves them empty.
    for (CatalogueList &list : m_lists)
        list.clear();
    LoadResult result;
    QFile file(cataloguePath());
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadedBytes = QByteArray();
        return result;
    }
    result.opened = true;
    // The loader fills list 1 and list 2 and keeps the file's bytes in m_loadedBytes.
    const CatalogueLoader::Result loaded = CatalogueLoader::load(file, LCAT(1), LCAT(2), progress, &m_loadedBytes);
    result.records = loaded.records;
    result.leftoverBytes = loaded.leftoverBytes;
    // Bytes that do not make up a whole record, and read errors, only produce warnings; the
    // records already loaded stay in the lists.
    if (loaded.leftoverBytes > 0) {
        qCWarning(lcCatalogue, "%s: %lld bytes al final no forman un registro completo y no se cargan",
            qPrintable(cataloguePath()), static_cast<long long>(loaded.leftoverBytes));
    }
    if (loaded.readError)
        qCWarning(lcCatalogue, "%s: error de lectura tras %lld registros", qPrintable(cataloguePath()),
            static_cast<long long>(loaded.records));
    return result;
}

Catalogue::Outcome Catalogue::buildCatalogue()
{
    Outcome outcome;
    if (!loadTypes()) {
        outcome.error = QStringLiteral("No se puede leer catalogo\\catalogo-tipos.txt");
        return outcome;
    }
    // A layout error reported by the types file stops the build before the price file is read.
    if (!m_types.layoutError().isEmpty()) {
        outcome.error = m_types.layoutError();
        return outcome;
    }
    const QString fileName = m_types.fileName();
    if (fileName.trimmed().isEmpty()) {
        outcome.error = QStringLiteral("catalogo-tipos.txt no indica el archivo de precios del proveedor");
        return outcome;
    }
    // The name comes from a file: it is resolved inside "catalogo" and can
    // never reach above it.
    const QString pricePath = StationPaths::resolveUnder(m_paths.program(QStringLiteral("catalogo")), fileName);
    bool ok = false;
    QByteArray priceFile = SafeFile::read(pricePath, &ok, kMaxFileBytes);
    if (!ok) {
        outcome.error = QStringLiteral("No se puede leer el archivo de precios del proveedor: catalogo\\") + fileName;
        return outcome;
    }
    // Without BAmini.txt every product simply has no pharmacy data.
    QByteArray ownProducts = SafeFile::read(ownProductsPath(), nullptr, kMaxFileBytes);

    CatalogueList parapharmacy;
    CatalogueList medicines;
    const CatalogueBuilder builder(m_types);
    QList<qint64> shortLines;
    // The lists are built into locals, and m_lists changes only after the file has been written,
    // so a failed write keeps the previous lists.
    const qint64 records
        = builder.buildLists(std::move(priceFile), std::move(ownProducts), parapharmacy, medicines, &shortLines);
    // The file is written from the lists a block at a time.
    constexpr qsizetype kRecordsPerPiece = 8192;
    QByteArray piece;
    int element = 1;
    qsizetype next = 0;
    // writeWhole calls this lambda for each piece. The piece is empty once both lists are spent,
    // parapharmacy first and then medicines.
    const QString error = SafeFile::writeWhole(cataloguePath(), [&]() -> QByteArrayView {
        piece.resize(0);
        // A piece holds at most 8192 records. For example, with 10000 parapharmacy lines, the
        // first piece takes 8192 and the second takes 1808 of them plus up to 6384 medicine lines.
        while (element <= 2 && piece.size() < kRecordsPerPiece * CatalogueRecord::kFileRecordLength) {
            const CatalogueList &list = element == 1 ? parapharmacy : medicines;
            if (next >= list.count()) {
                ++element;
                next = 0;
                continue;
            }
            // As many of the list's lines as the piece has room for, each
            // followed by CR LF.
            constexpr qsizetype kRecord = CatalogueRecord::kFileRecordLength;
            // room counts the whole records still free in the piece.
            const qsizetype room = (kRecordsPerPiece * kRecord - piece.size()) / kRecord;
            const qsizetype take = qMin(list.count() - next, room);
            const qsizetype at = piece.size();
            piece.resize(at + take * kRecord);
            char *out = piece.data() + at;
            for (qsizetype k = 0; k < take; ++k, out += kRecord) {
                std::memcpy(out, list.line(next + k).data(), CatalogueList::kLineLength);
                // This relies on kFileRecordLength being kLineLength plus the two bytes of CR LF;
                // otherwise records would have gaps or overlap.
                std::memcpy(out + CatalogueList::kLineLength, "\r\n", 2);
            }
            next += take;
        }
        return piece;
    });
    if (!error.isEmpty()) {
        outcome.error = error;
        return outcome;
    }
    // The new lists are moved in only after the write succeeded; list 0 is cleared and the earlier
    // loaded bytes are released.
    m_lists[0].clear();
    m_lists[1] = std::move(parapharmacy);
    m_lists[2] = std::move(medicines);
    m_loadedBytes = QByteArray();
    // The new file replaced the old one: an open file 25 still shows the old.
    if (m_files.catalogueIsOpen())
        m_files.openCatalogue();
    outcome.records = records;
    // Lines of the price file that were too short do not stop the build; they come back as a
    // warning.
    outcome.warning = builder.shortLinesText(shortLines);
    return outcome;
}

Catalogue::Outcome Catalogue::generateOwnProducts()
{
    Outcome outcome;
    bool ok = false;
    const QByteArray labgt = SafeFile::read(labgtPath(), &ok, kMaxFileBytes);
    if (!ok) {
        outcome.error = QStringLiteral("No se puede abrir \\VELMARCO\\BASES\\LABGT");
        return outcome;
    }
    FixedRecordFile &baseA = file(ProductFiles::kBaseA);
    FixedRecordFile &basey = file(ProductFiles::kBaseY);
    // The product files must already be open through OpenProductFiles, although their bytes are
    // read here again by path.
    if (!baseA.isOpen() || !basey.isOpen()) {
        outcome.error = QStringLiteral("No están abiertos los archivos de productos baseA y basey");
        return outcome;
    }
    bool okA = false;
    bool okY = false;
    const QByteArray baseABytes = SafeFile::read(baseA.path(), &okA, kMaxFileBytes);
    const QByteArray baseyBytes = SafeFile::read(basey.path(), &okY, kMaxFileBytes);
    if (!okA || !okY) {
        outcome.error = QStringLiteral("No se pueden leer los archivos de productos baseA y basey");
        return outcome;
    }
    const OwnProductExtract::Result extract = OwnProductExtract::generate(labgt, baseABytes, baseyBytes);
    // The catalogue folder is created first, so BAmini.txt can be written on a new station.
    SafeFile::makeFolder(m_paths.program(QStringLiteral("catalogo")));
    const QString error = SafeFile::writeWhole(ownProductsPath(), extract.bytes);
    if (!error.isEmpty()) {
        outcome.error = error;
        return outcome;
    }
    outcome.records = extract.count;
    return outcome;
}

void Catalogue::OpenProductFiles(int stationMode)
{
    m_files.open(stationMode);
}

bool Catalogue::openCatalogueFile()
{
    return m_files.openCatalogue();
}

QStringList Catalogue::searchByName(const QString &text, int stationMode)
{
    // Mode 4 (catalogue only) searches the catalogue lists; every other mode searches the name
    // index files.
    if (stationMode == 4)
        return searchCatalogue(text);
    return NameSearch::searchIndex(
        text, file(ProductFiles::kInnBd), file(ProductFiles::kNomBd), file(ProductFiles::kBaseA));
}

QStringList Catalogue::searchCatalogue(const QString &text)
{
    QStringList found;
    const QString upper = text.toUpper();
    const QByteArray needle = TextCodec::toCp1252(upper);
    // Text that cannot be written in CP1252 cannot occur in the lists, so nothing is searched.
    if (TextCodec::fromCp1252(needle) != upper)
        return found;
    // Hits come in file order: a reader of neighbouring records serves them
    // from a few reads instead of a seek and read each.
    const bool fromFile = m_files.catalogueIsOpen();
    FixedRecordReader reader(m_files.file(ProductFiles::kCatalogue));
    for (int element = 1; element <= 2; ++element) {
        const CatalogueList &list = LCAT(element);
        // Within each list, the hits are visited in the order that entriesContaining returns them.
        for (const qsizetype i : list.entriesContaining(needle)) {
            // As ReadCatalogueRecord: the buffer holds the record read, or
            // blanks when file 25 is not the catalogue.
            if (fromFile)
                m_record.assign(reader.read(list.recordNumber(i)));
            else
                m_record.clear();
            // Each hit gets its price completed before its entry is built from m_record, so the
            // shared buffer ends up holding the last hit.
            EffectivePrice();
            found.append(NameSearch::entry(m_record.bytes(), CatalogueRecord::NamePos - 1, -1,
                CatalogueRecord::PvpPos - 1, CatalogueRecord::CodePos - 1));
        }
    }
    return found;
}
