#pragma once

#include <QtGlobal>

#include <functional>

class CatalogueList;
class QByteArray;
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
inline bool isMedicine(char firstCharacter)
{
    return firstCharacter > '5' && firstCharacter <= '9';
}

// The file is read into buffer, or into one of the load's own when it is
// null; the lists share those bytes, so that a buffer kept from one load to
// the next is read into again once the lists have been cleared.
Result load(QIODevice &device, CatalogueList &parapharmacy, CatalogueList &medicines,
    const std::function<void(int percent)> &progress = {}, QByteArray *buffer = nullptr);

} // namespace CatalogueLoader
