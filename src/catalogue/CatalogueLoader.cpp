#include "CatalogueLoader.h"

#include "CatalogueList.h"
#include "CatalogueRecord.h"

#include <QIODevice>

namespace CatalogueLoader {

bool isMedicine(char firstCharacter)
{
    return firstCharacter > '5' && firstCharacter <= '9';
}

Result load(
    QIODevice &device, CatalogueList &parapharmacy, CatalogueList &medicines, const std::function<void(int)> &progress)
{
    constexpr qint64 kRecord = CatalogueRecord::kFileRecordLength;
    constexpr qint64 kRecordsPerBlock = 8192;

    Result result;
    const qint64 size = device.size();
    const qint64 count = size / kRecord;
    result.leftoverBytes = size - count * kRecord;
    // Medicines are most of a catalogue; the guess only saves regrowing.
    medicines.reserve(medicines.count() + count * 3 / 4);
    parapharmacy.reserve(parapharmacy.count() + count / 3);

    // The record number at which the next whole percent is reached.
    qint64 nextReport = 1;
    qint64 n = 0;
    // One block buffer for the whole file, no larger than the file needs.
    QByteArray block(qMin(kRecordsPerBlock, count) * kRecord, Qt::Uninitialized);
    while (n < count) {
        const qint64 wanted = qMin(kRecordsPerBlock, count - n) * kRecord;
        const qint64 got = qMax<qint64>(0, device.read(block.data(), wanted));
        if (got < wanted)
            result.readError = true;
        const qint64 whole = got / kRecord;
        for (qint64 i = 0; i < whole; ++i) {
            const QByteArrayView line(block.constData() + i * kRecord, CatalogueList::kLineLength);
            ++n;
            (isMedicine(line.at(0)) ? medicines : parapharmacy).append(line, n);
            if (progress && n >= nextReport) {
                const int percent = int(n * 100 / count);
                progress(percent);
                nextReport = ((percent + 1) * count + 99) / 100;
            }
        }
        if (result.readError)
            break;
    }
    result.records = n;
    return result;
}

} // namespace CatalogueLoader
