#pragma once

#include <QtGlobal>

#include <functional>

class CatalogueList;
class QIODevice;

// Reads catalogo.txt into the two lists: a record whose code starts with a
// digit above 5 (600000 and up) is a medicine, any other parapharmacy. The
// file is read in large blocks of whole records; the progress callback hears
// each new whole percent, not every record.
namespace CatalogueLoader {

struct Result
{
    qint64 records = 0;
    // Bytes after the last whole record, which are not loaded.
    qint64 leftoverBytes = 0;
    bool readError = false;
};

// True when a code belongs to the medicines list (its first character has a
// numeric value above 5).
bool isMedicine(char firstCharacter);

Result load(QIODevice &device, CatalogueList &parapharmacy, CatalogueList &medicines,
    const std::function<void(int percent)> &progress = {});

} // namespace CatalogueLoader
