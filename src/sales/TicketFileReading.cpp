#include "TicketFileReading.h"

#include "OrderProposal.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The ticket files are a day's sales each; far larger is not a ticket file.
constexpr qint64 kMaxTicketFile = 64 * 1024 * 1024;

// Fewer files than this per worker are not worth a thread of their own.
constexpr int kFilesPerWorker = 16;
constexpr int kMaxWorkers = 8;

// One worker's share: a run of neighbouring files, read into a proposal of
// its own.
struct Share
{
    int begin = 0;
    int end = 0;
    OrderProposal proposal;
    int lastUnread = -1;

    void run(const QStringList &paths)
    {
        QByteArray buffer;
        for (int f = begin; f < end; ++f) {
            if (TicketFileReading::readInto(paths.at(f), &buffer))
                proposal.addTicketFile(buffer);
            else
                lastUnread = f;
        }
    }
};

} // namespace

bool TicketFileReading::readInto(const QString &path, QByteArray *buffer)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() > kMaxTicketFile)
        return false;
    buffer->resize(file.size());
    const qint64 got = file.read(buffer->data(), buffer->size());
    if (got < 0)
        return false;
    buffer->resize(got);
    return true;
}

int TicketFileReading::addToProposal(const QStringList &paths, OrderProposal *proposal)
{
    const int files = int(paths.size());
    const int workers = std::clamp(std::min(QThread::idealThreadCount(), files / kFilesPerWorker), 1, kMaxWorkers);
    std::vector<Share> shares(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        shares[size_t(w)].begin = int(qint64(files) * w / workers);
        shares[size_t(w)].end = int(qint64(files) * (w + 1) / workers);
    }
    // The first share is read here while the others are read by threads.
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers - 1));
    for (int w = 1; w < workers; ++w) {
        Share *share = &shares[size_t(w)];
        try {
            threads.emplace_back([&paths, share] { share->run(paths); });
        } catch (const std::system_error &) {
            // No thread to be had: this share is read here too.
            share->run(paths);
        }
    }
    shares.front().run(paths);
    for (std::thread &t : threads)
        t.join();

    // Units are whole numbers added up product by product, and the entries
    // come out sorted by product, so the shares may be joined in any order.
    int lastUnread = -1;
    for (const Share &share : shares) {
        proposal->merge(share.proposal);
        lastUnread = std::max(lastUnread, share.lastUnread);
    }
    return lastUnread;
}
