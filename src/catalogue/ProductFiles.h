#pragma once

#include "core/FixedRecordFile.h"
#include "core/StationPaths.h"
#include "ExtendedRecord.h"
#include "ProductRecord.h"

#include <QString>

#include <array>
#include <optional>

// The product files of the management program under the station's fixed file
// numbers: 2 clave012, 3 baseA, 4 almacen, 24 inn-bd, 25 nom-bd (or the
// catalogue), 26 basey. Which copies are open depends on the station's mode:
// the live files under "\VELMARCO" (modes 0-2), the local copies expanded
// from backups under "csegur" (mode 3), or only the catalogue (mode 4).
class ProductFiles
{
public:
    static constexpr int kClave012 = 2;
    static constexpr int kBaseA = 3;
    static constexpr int kAlmacen = 4;
    static constexpr int kInnBd = 24;
    static constexpr int kNomBd = 25;
    static constexpr int kCatalogue = 25;
    static constexpr int kBaseY = 26;

    explicit ProductFiles(const StationPaths &paths);

    // Closes the six files and reopens those of the mode.
    void open(int stationMode);
    void close();
    // File 25 becomes the catalogue, as the catalogue browser uses it.
    bool openCatalogue();
    bool catalogueIsOpen() const { return m_catalogueOpen; }

    // The file under its number; a number the station does not use gives a
    // closed file.
    FixedRecordFile &file(int number);

    // The look-up of a code through the slots: record p of basey (p the
    // first five digits of the code) names in slot d (the last digit) the
    // baseA record of the product, which must carry the code. The basey
    // record that held the slot is the product's extended record.
    struct Product
    {
        qint64 recordNumber = 0;
        ProductRecord product;
        ExtendedRecord extended;
    };
    std::optional<Product> findProduct(const QString &code);

    // The product's name with every run of blanks reduced to one blank, or
    // empty when the code is not in the files.
    QString ProductNameByCode(const QString &code);

    // Every file's path for the mode, by number (for messages and the tool).
    QString pathOf(int number, int stationMode) const;

private:
    int slotOf(int number) const;

    StationPaths m_paths;
    std::array<FixedRecordFile, 6> m_files;
    FixedRecordFile m_unused;
    bool m_catalogueOpen = false;
};
