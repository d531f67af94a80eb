/*
 * Makes charging a sale and taking packs into it survive a crash by writing an intent file before
 * the real files change. beginCharge and beginTake each write a whole intent in one step; the
 * caller does the real writes, then end() removes the intent. At the next start recover() replays
 * whatever an intent left undone, the take before the charge. Each intent is a tag line, one or
 * two lines of counts, then the raw bytes those counts measure, so a truncated intent is
 * recognised and kept.
 */
#include "SaleJournal.h"

#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The first line of each intent; recovery rejects an intent whose tag differs.
const QByteArray kChargeTag = "QUALDOMINI-COBRO 1";
const QByteArray kTakeTag = "QUALDOMINI-PASO 1";
// Limit for reading an intent; appendOnce reads target files up to four times this.
constexpr qint64 kMaxIntent = 64 * 1024 * 1024;

QByteArray line(const QByteArray &text)
{
    return text + "\r\n";
}

// Reads the next CR LF line of an intent from pos; false past the end.
bool nextLine(const QByteArray &bytes, qsizetype *pos, QByteArray *text)
{
    const qsizetype end = bytes.indexOf("\r\n", *pos);
    // With no CR LF left, pos is not moved.
    if (end < 0)
        return false;
    *text = bytes.mid(*pos, end - *pos);
    *pos = end + 2;
    return true;
}

qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// Makes sure the file holds the records once: an interrupted append left at
// most a head of them after the size the file had, which is cut before the
// records go in whole.
QString appendOnce(const QString &path, qint64 sizeBefore, const QByteArray &records)
{
    bool ok = false;
    const QByteArray content = SafeFile::read(path, &ok, kMaxIntent * 4);
    // Records found anywhere in the file were already appended in full, so a replay adds no second
    // copy.
    if (content.contains(records))
        return {};
    // Example: sizeBefore 100, file now 130, and those 30 bytes equal the first 30 of the records:
    // the file is cut to 100 and the records go in whole. A tail that is not such a head is kept
    // and the records follow it.
    if (content.size() > sizeBefore && records.startsWith(content.mid(sizeBefore)))
        QFile::resize(path, sizeBefore);
    return SaleFiles::appendRecords(path, records);
}

} // namespace

SaleJournal::SaleJournal(const SaleFiles &files)
    : m_files(files)
{
}

QString SaleJournal::chargeIntentPath() const
{
    return m_files.workPath(QStringLiteral("\\datos\\sistema\\cobro.int"));
}

QString SaleJournal::takeIntentPath() const
{
    return m_files.workPath(QStringLiteral("\\datos\\sistema\\paso.int"));
}

QString SaleJournal::beginCharge(
    const QString &dayName, const QByteArray &exportBytes, const QByteArray &ticketBytes) const
{
    QByteArray intent = line(kChargeTag) + line(TextCodec::toCp1252(dayName));
    // The size line holds the export and ticket file sizes as they are now, before any append,
    // which recovery uses as cut points, then the lengths of the two byte blocks that follow.
    intent += line(QByteArray::number(fileSize(m_files.exportPath())) + ' '
        + QByteArray::number(fileSize(m_files.ticketPath(dayName))) + ' ' + QByteArray::number(exportBytes.size()) + ' '
        + QByteArray::number(ticketBytes.size()));
    intent += exportBytes + ticketBytes;
    SafeFile::makeFolder(QFileInfo(chargeIntentPath()).path(), true);
    // The folder result is not checked; a failure shows up in the write's error.
    return SafeFile::writeWhole(chargeIntentPath(), intent, true);
}

QString SaleJournal::beginTake(const QList<QByteArray> &takenLines, const QByteArray &savedSale) const
{
    QByteArray intent = line(kTakeTag);
    // Each taken line is written as one CR LF line, so it must hold no CR LF or recovery would
    // misread the count.
    intent += line(QByteArray::number(takenLines.size()) + ' ' + QByteArray::number(savedSale.size()));
    for (const QByteArray &taken : takenLines)
        intent += line(taken);
    intent += savedSale;
    SafeFile::makeFolder(QFileInfo(takeIntentPath()).path(), true);
    return SafeFile::writeWhole(takeIntentPath(), intent, true);
}

QString SaleJournal::end(const QString &intentPath) const
{
    // Only a failed removal gives an error text.
    return SafeFile::remove(intentPath) ? QString() : QStringLiteral("No se puede borrar ") + intentPath;
}

SaleJournal::Recovery SaleJournal::recover() const
{
    Recovery done;
    // Packs are taken into the sale before it is charged, so an interrupted
    // take is settled first.
    const QString takeError = recoverTake(&done.packsTaken);
    if (!takeError.isEmpty())
        done.errors.append(takeError);
    const QString chargeError = recoverCharge(&done.chargedSale);
    if (!chargeError.isEmpty())
        done.errors.append(chargeError);
    return done;
}

QString SaleJournal::recoverCharge(QString *header) const
{
    bool ok = false;
    const QByteArray intent = SafeFile::read(chargeIntentPath(), &ok, kMaxIntent);
    // No readable intent means nothing to recover: no error, and header is left as it was.
    if (!ok)
        return {};
    qsizetype pos = 0;
    QByteArray tag, day, sizes;
    const bool read = nextLine(intent, &pos, &tag) && nextLine(intent, &pos, &day) && nextLine(intent, &pos, &sizes);
    const QList<QByteArray> numbers = sizes.split(' ');
    // A tag line, a day line and a line of exactly four numbers are required; anything else leaves
    // the intent in place, reported as damaged.
    if (!read || tag != kChargeTag || numbers.size() != 4)
        return QStringLiteral("El registro de cobro %1 está dañado").arg(chargeIntentPath());
    const qint64 exportBefore = numbers.at(0).toLongLong();
    const qint64 ticketBefore = numbers.at(1).toLongLong();
    const qsizetype exportSize = numbers.at(2).toLongLong();
    const qsizetype ticketSize = numbers.at(3).toLongLong();
    // The bytes after the header must add up exactly to the two sizes, so a short intent is
    // rejected before anything is appended.
    if (exportSize < 0 || ticketSize < 0 || intent.size() - pos != exportSize + ticketSize)
        return QStringLiteral("El registro de cobro %1 está dañado").arg(chargeIntentPath());
    const QByteArray exportBytes = intent.mid(pos, exportSize);
    const QByteArray ticketBytes = intent.mid(pos + exportSize, ticketSize);

    // The pharmacist accepted the charge before the intent was written: the
    // sale is finished, never dropped.
    const QString dayName = TextCodec::fromCp1252(day);
    // Steps run in order and stop at the first error: export file, ticket file, emptied VenTmp,
    // then the intent's removal. An error leaves the intent for the next start, where appendOnce
    // keeps the replay from doubling records.
    QString error = appendOnce(m_files.exportPath(), exportBefore, exportBytes);
    if (error.isEmpty())
        error = appendOnce(m_files.ticketPath(dayName), ticketBefore, ticketBytes);
    if (error.isEmpty())
        error = SafeFile::writeWhole(m_files.savedSalePath(), QByteArray(), true);
    if (error.isEmpty())
        error = end(chargeIntentPath());
    if (!error.isEmpty())
        return error;
    const QList<QStringList> records = RecordForm::parseRecords(exportBytes);
    *header = records.isEmpty() ? QString() : records.first().value(0);
    return {};
}

QString SaleJournal::recoverTake(bool *taken) const
{
    bool ok = false;
    const QByteArray intent = SafeFile::read(takeIntentPath(), &ok, kMaxIntent);
    if (!ok)
        return {};
    qsizetype pos = 0;
    QByteArray tag, sizes;
    const bool read = nextLine(intent, &pos, &tag) && nextLine(intent, &pos, &sizes);
    const QList<QByteArray> numbers = sizes.split(' ');
    if (!read || tag != kTakeTag || numbers.size() != 2)
        return QStringLiteral("El registro de paso a ventas %1 está dañado").arg(takeIntentPath());
    QList<QByteArray> takenLines;
    // Every counted line must be there, or the intent counts as damaged.
    for (qint64 i = 0, n = numbers.at(0).toLongLong(); i < n; ++i) {
        QByteArray taken;
        if (!nextLine(intent, &pos, &taken))
            return QStringLiteral("El registro de paso a ventas %1 está dañado").arg(takeIntentPath());
        takenLines.append(taken);
    }
    const QByteArray savedSale = intent.mid(pos);
    // What remains must be exactly the saved sale's size.
    if (savedSale.size() != numbers.at(1).toLongLong())
        return QStringLiteral("El registro de paso a ventas %1 está dañado").arg(takeIntentPath());

    // VenTmp is replaced atomically: it holds the old sale or the new one.
    // With the new one the packs are in the sale and leave Dispensado.txt;
    // with the old one they never left it.
    if (SafeFile::read(m_files.savedSalePath()) == savedSale) {
        QString error;
        QList<QByteArray> lines = m_files.readHandOver(&error);
        if (!error.isEmpty())
            return error;
        for (const QByteArray &taken : takenLines) {
            // Only the first equal line is removed per taken entry, so two identical packs remove
            // two lines; entries already gone are skipped, which keeps a repeated replay harmless.
            const qsizetype at = lines.indexOf(taken);
            if (at >= 0)
                lines.removeAt(at);
        }
        error = m_files.rewriteHandOver(lines);
        if (!error.isEmpty())
            return error;
        *taken = true;
    }
    // The intent is removed whether VenTmp held the new sale or the old one.
    return end(takeIntentPath());
}
