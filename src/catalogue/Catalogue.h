#pragma once

#include "CatalogueList.h"
#include "CatalogueRecord.h"
#include "CatalogueTypes.h"
#include "ChargeTable.h"
#include "core/StationPaths.h"
#include "ProductFiles.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The station's product data: the catalogue lists LCAT (element 1
// parapharmacy, element 2 medicines; element 0 stays empty), the charge
// table, the catalogue record buffer, the distributor's layout, and the
// management program's product files under their numbers. One object per
// station; sale entry, pack scanning, the name search and the catalogue
// browser all look products up through it.
class Catalogue
{
public:
    explicit Catalogue(const StationPaths &paths);

    const StationPaths &paths() const { return m_paths; }

    // ----- The catalogue in memory

    CatalogueList &LCAT(int element) { return m_lists.at(size_t(element)); }
    const CatalogueList &LCAT(int element) const { return m_lists.at(size_t(element)); }
    ChargeTable &chargeTable() { return m_charges; }
    CatalogueTypes &types() { return m_types; }
    // The record buffer that ReadCatalogueRecord fills and EffectivePrice prices.
    CatalogueRecord &record() { return m_record; }
    // The extranet password for this session, when no keyring keeps it.
    QString &extranetPassword() { return m_extranetPassword; }

    // Record number of the first entry of the code, 0 when there is none or
    // the code is not 6 characters long. Codes whose first digit is above 5
    // are looked for among the medicines, all others in parapharmacy.
    qint64 FindCatalogueEntry(const QString &code) const;

    // Reads record n of the catalogue (file 25) into the buffer. A record past
    // the end, or file 25 not being the catalogue, leaves blanks and gives false.
    // A pass over many records reads them through a reader of file 25.
    bool ReadCatalogueRecord(qint64 n, FixedRecordReader *reader = nullptr);

    // When the buffer's PVP is zero, writes the computed price into it (not
    // into the file).
    void EffectivePrice();
    // The same for any record, priced by the table given (whose default row
    // it sets, as pricing does).
    static void EffectivePrice(CatalogueRecord &record, ChargeTable &charges);
    // Whether a price field is worth other than 0 as basicVal reads it.
    static bool hasPrice(QByteArrayView field);

    // ----- Files

    QString cataloguePath() const;
    QString typesPath() const;
    QString ownProductsPath() const;
    QString chargesPath() const;
    QString labgtPath() const;

    // Reads catalogo-tipos.txt; false when it cannot be read.
    bool loadTypes();
    // Reads cargos.txt into the charge table; false (and an empty table)
    // when the file is missing or unreadable. Why, when the file holds what
    // no table can, in error.
    bool loadChargeTable(QString *error = nullptr);

    struct LoadResult
    {
        qint64 records = 0;
        qint64 leftoverBytes = 0;
        bool opened = false;
    };
    // Empties LCAT 1 and 2 and fills them from catalogo.txt.
    LoadResult loadCatalogue(const std::function<void(int percent)> &progress = {});

    struct Outcome
    {
        QString error; // empty on success, else a Spanish message
        qint64 records = 0;
        // Done, but with records read in part (which ones, in Spanish).
        QString warning;
    };
    // Builds catalogo.txt from the distributor's price file and BAmini.txt
    // (reading catalogo-tipos.txt first) and puts the new records in LCAT.
    Outcome buildCatalogue();
    // Writes BAmini.txt from LABGT and the open baseA and basey.
    Outcome generateOwnProducts();

    // ----- Product files

    ProductFiles &productFiles() { return m_files; }
    FixedRecordFile &file(int number) { return m_files.file(number); }
    void OpenProductFiles(int stationMode);
    // Makes file 25 the catalogue, as the browser does while it is open.
    bool openCatalogueFile();
    QString ProductNameByCode(const QString &code) { return m_files.ProductNameByCode(code); }
    std::optional<ProductFiles::Product> findProduct(const QString &code) { return m_files.findProduct(code); }

    // The name search entries of a text: through the name index of the open
    // product files, or, in catalogue-only mode, every catalogue entry that
    // holds the text anywhere.
    QStringList searchByName(const QString &text, int stationMode);

private:
    QStringList searchCatalogue(const QString &text);

    StationPaths m_paths;
    std::array<CatalogueList, 3> m_lists;
    // The bytes catalogo.txt was last loaded into, which the lists share;
    // the next load reads into them again.
    QByteArray m_loadedBytes;
    ChargeTable m_charges;
    CatalogueTypes m_types;
    CatalogueRecord m_record;
    ProductFiles m_files;
    QString m_extranetPassword;
};
