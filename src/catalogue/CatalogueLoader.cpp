#include "CatalogueLoader.h"

#include "CatalogueList.h"
#include "CatalogueRecord.h"

#include <QIODevice>

namespace CatalogueLoader {

namespace {

// Where one list's records lie among those read (one unbroken run, or not),
// and whether their codes go up.
struct Run
{
    qint64 first = -1; // 0-based record of the run's start, -1: none yet
    qint64 end = 0; // one past its last record
    bool unbroken = true;
    bool ascending = true;
    quint64 lastKey = 0;

    void add(qint64 record, const char *line)
    {
        const quint64 key = CatalogueList::orderKey(line);
        if (first < 0) {
            first = record;
        } else {
            unbroken = unbroken && record == end;
            ascending = ascending && key >= lastKey;
        }
        end = record + 1;
        lastKey = key;
    }
};

} // namespace

Result load(QIODevice &device, CatalogueList &parapharmacy, CatalogueList &medicines,
    const std::function<void(int)> &progress, QByteArray *buffer)
{
    constexpr qint64 kRecord = CatalogueRecord::kFileRecordLength;
    static_assert(kRecord == CatalogueList::kStride, "lists keep lines as the file does");
    constexpr qint64 kRecordsPerBlock = 8192;

    Result result;
    const qint64 size = device.size();
    const qint64 count = size / kRecord;
    result.leftoverBytes = size - count * kRecord;

    // The whole file is read, a block at a time, into one buffer that the
    // lists then share: catalogo.txt holds each list as one run of records,
    // parapharmacy first, so neither needs a copy of its lines.
    QByteArray local;
    QByteArray &bytes = buffer ? *buffer : local;
    if (!bytes.isDetached())
        bytes = QByteArray();
    bytes.resize(count * kRecord);
    char *data = bytes.data();

    Run runs[2];
    // The record number at which the next whole percent is reached.
    qint64 nextReport = 1;
    qint64 n = 0;
    while (n < count) {
        const qint64 wanted = qMin(kRecordsPerBlock, count - n) * kRecord;
        const qint64 got = qMax<qint64>(0, device.read(data + n * kRecord, wanted));
        if (got < wanted)
            result.readError = true;
        const qint64 whole = n + got / kRecord;
        for (; n < whole; ++n) {
            const char *line = data + n * kRecord;
            runs[isMedicine(line[0]) ? 1 : 0].add(n, line);
            if (progress && n + 1 >= nextReport) {
                const int percent = int((n + 1) * 100 / count);
                progress(percent);
                nextReport = ((percent + 1) * count + 99) / 100;
            }
        }
        if (result.readError)
            break;
    }
    result.records = n;

    CatalogueList *lists[2] = { &parapharmacy, &medicines };
    for (int l = 0; l < 2; ++l) {
        CatalogueList &list = *lists[l];
        const Run &run = runs[l];
        if (run.first < 0)
            continue;
        if (run.unbroken && list.isEmpty()) {
            list.adopt(bytes, run.first * kRecord, run.end - run.first, run.first + 1, run.ascending);
            continue;
        }
        // Records of the list among the other's: each one copied.
        for (qint64 r = run.first; r < run.end; ++r) {
            const char *record = data + r * kRecord;
            if ((isMedicine(record[0]) ? 1 : 0) == l)
                list.append(QByteArrayView(record, CatalogueList::kLineLength), r + 1);
        }
    }
    return result;
}

} // namespace CatalogueLoader
