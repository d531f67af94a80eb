/*
 * Reads and writes fixed-length records by 1-based number through an unbuffered QFile, filling
 * anything short with blanks. read() and write() seek to (n-1)*length for one record. readInto()
 * copies a run of records in one call and is the path both readMany() and FixedRecordReader take.
 * readMany() sorts the wanted numbers and merges near neighbours into bounded runs, while
 * FixedRecordReader keeps one aligned block between calls. Until open() succeeds every read gives
 * blanks and write() fails.
 */
#include "FixedRecordFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

bool FixedRecordFile::open(const QString &path, int recordLength, OpenMode mode)
{
    // Any previous file is closed first; the length is stored even when it is invalid and open()
    // then fails.
    close();
    m_recordLength = recordLength;
    m_file.setFileName(path);
    if (recordLength <= 0)
        return false;
    switch (mode) {
    case OpenMode::ReadOnly:
        return m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    case OpenMode::ReadWrite:
        // ReadWrite never creates the file, and when write access is refused it falls back to
        // read-only, so open() can succeed on a file where write() returns false.
        if (!m_file.exists())
            return false;
        if (m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return true;
        return m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    case OpenMode::ReadWriteCreate:
        return m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    return false;
}

void FixedRecordFile::close()
{
    if (m_file.isOpen())
        m_file.close();
}

qint64 FixedRecordFile::recordCount() const
{
    if (!m_file.isOpen() || m_recordLength <= 0)
        return 0;
    // Integer division drops a short trailing record: 250 bytes at length 100 count as 2 records.
    return m_file.size() / m_recordLength;
}

QByteArray FixedRecordFile::read(qint64 recordNumber)
{
    QByteArray record(m_recordLength, ' ');
    if (!m_file.isOpen() || recordNumber < 1)
        return record;
    if (!m_file.seek((recordNumber - 1) * m_recordLength))
        return record;
    const QByteArray got = m_file.read(m_recordLength);
    // A short or failed read leaves the remaining pre-filled blanks in place.
    record.replace(0, got.size(), got);
    return record;
}

bool FixedRecordFile::readInto(qint64 first, qint64 count, char *out)
{
    const qint64 length = count * m_recordLength;
    qint64 got = 0;
    if (m_file.isOpen() && first >= 1 && m_file.seek((first - 1) * m_recordLength)) {
        got = m_file.read(out, length);
        // A failed read gives -1; clamping to 0 lets the memset below blank the whole range.
        got = qMax<qint64>(0, got);
    }
    std::memset(out + got, ' ', size_t(length - got));
    return got > 0;
}

void FixedRecordFile::readMany(
    const std::vector<qint64> &numbers, const std::function<void(size_t, QByteArrayView)> &visit, QByteArray &buffer)
{
    const qint64 length = m_recordLength;
    if (length <= 0)
        return;
    // Two records this close are read together: copying the bytes between
    // them costs less than a read call of its own.
    constexpr qint64 kGapBytes = 16 * 1024;
    constexpr qint64 kMostBytesPerRead = 256 * 1024;
    // Both limits are in records: at length 100, gap is 163 and most is 2621, so one read covers
    // at most 2621 records.
    const qint64 gap = qMax<qint64>(1, kGapBytes / length);
    const qint64 most = qMax<qint64>(1, kMostBytesPerRead / length);
    // Numbers above this would overflow (number - 1) * length in the seek.
    const qint64 farthest = std::numeric_limits<qint64>::max() / length;

    // Each number with its index, in ascending order of number and, for
    // equal numbers, of index.
    std::vector<std::pair<qint64, size_t>> order(numbers.size());
    bool sorted = true;
    for (size_t i = 0; i < numbers.size(); ++i) {
        order[i] = { numbers[i], i };
        // Input already ascending skips the sort; pairs sort by number, then index, so repeats are
        // visited in input order.
        sorted = sorted && (i == 0 || numbers[i - 1] <= numbers[i]);
    }
    if (!sorted)
        std::sort(order.begin(), order.end());

    size_t i = 0;
    while (i < order.size()) {
        const qint64 first = order[i].first;
        // Out-of-range numbers get blanks one at a time without touching the file.
        if (first < 1 || first > farthest) {
            buffer.fill(' ', length);
            visit(order[i].second, QByteArrayView(buffer));
            ++i;
            continue;
        }
        qint64 last = first;
        size_t end = i + 1;
        while (end < order.size()) {
            const qint64 next = order[end].first;
            // A run ends at a jump of more than gap records or on reaching most records from its
            // start; a repeat has next - last = 0 and always joins.
            if (next > farthest || next - last > gap || next - first >= most)
                break;
            last = next;
            ++end;
        }
        const qint64 count = last - first + 1;
        buffer.resize(count * length);
        // Records between the wanted ones are read and ignored; each visit gets its own slice,
        // e.g. record 12 in a run from 10 at length 100 starts at byte 200.
        readInto(first, count, buffer.data());
        for (; i < end; ++i)
            visit(order[i].second, QByteArrayView(buffer).sliced((order[i].first - first) * length, length));
    }
}

// Bytes are cut or padded to exactly one record, so a write never reaches into the next record.
bool FixedRecordFile::write(qint64 recordNumber, const QByteArray &bytes)
{
    if (!m_file.isOpen() || !m_file.isWritable() || recordNumber < 1)
        return false;
    QByteArray record = bytes.left(m_recordLength);
    if (record.size() < m_recordLength)
        record.append(QByteArray(m_recordLength - record.size(), ' '));
    if (!m_file.seek((recordNumber - 1) * m_recordLength))
        return false;
    if (m_file.write(record) != record.size())
        return false;
    return m_file.flush();
}

FixedRecordReader::FixedRecordReader(FixedRecordFile &file, int recordsPerBlock)
    : m_file(file)
    , m_recordsPerBlock(qMax(1, recordsPerBlock))
{
}

QByteArrayView FixedRecordReader::read(qint64 recordNumber)
{
    const qint64 length = m_file.recordLength();
    // The block is sized on first use and again whenever the file's record length has changed.
    if (m_block.size() != m_recordsPerBlock * length)
        m_block = QByteArray(m_recordsPerBlock * length, ' ');
    if (recordNumber < 1) {
        // Record 0 and below read as blanks, as FixedRecordFile::read gives.
        m_first = 0;
        std::memset(m_block.data(), ' ', size_t(length));
        return QByteArrayView(m_block).first(length);
    }
    // Blocks start at 1, 1+n, 1+2n...: with 64 per block, record 130 lies in the block from 129 at
    // offset 1.
    const qint64 first = (recordNumber - 1) / m_recordsPerBlock * m_recordsPerBlock + 1;
    if (first != m_first) {
        m_file.readInto(first, m_recordsPerBlock, m_block.data());
        m_first = first;
    }
    return QByteArrayView(m_block).sliced((recordNumber - first) * length, length);
}
