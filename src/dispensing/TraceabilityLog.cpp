/*
 * Builds, writes and searches the lines of the day's traceability file. Both append and holds
 * build a line's tail from the pack and the document with entryAfterTime, so a written line and a
 * searched one match byte for byte after the time. append puts a separately formatted time record
 * in front of that tail. holds checks only the tail, so the time is ignored when matching.
 */
#include "TraceabilityLog.h"

#include "core/Clock.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "Gs1ElementString.h"

#include <QDir>
#include <QFileInfo>

namespace TraceabilityLog {

QString fileName(const QDate &day)
{
    // yyyyMMdd gives eight digits, year first, so the day's files sort by date.
    return QStringLiteral("\\datos\\trazabilidad\\") + day.toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral(".txt");
}

namespace {

// The line without its time (the first field): what tells one pack's entry.
QByteArray entryAfterTime(
    const QString &cipOrSale, const QString &nationalCode, const Gs1ElementString &pack, const QString &document)
{
    // An invalid expiry gives an empty field rather than a date, so the field count stays the same
    // for every pack.
    return RecordForm::formatRecord({
        RecordField::text(cipOrSale),
        RecordField::text(nationalCode),
        RecordField::text(pack.gtin),
        RecordField::text(pack.batch),
        RecordField::text(pack.serial),
        RecordField::text(pack.expiry.isValid() ? Clock::shortDateText(pack.expiry) : QString()),
        RecordField::text(document),
    });
}

} // namespace

QString append(const QString &programPath, const QDateTime &when, const QString &cipOrSale, const QString &nationalCode,
    const Gs1ElementString &pack, const QString &document)
{
    const QString folder = QFileInfo(programPath).absolutePath();
    // The folder is made before the append, so the first pack of a new day can create it; on
    // failure the message shows the path with native separators.
    if (!SafeFile::makeFolder(folder, true))
        return QStringLiteral("No se puede crear la carpeta %1").arg(QDir::toNativeSeparators(folder));
    // The time is formatted as a record of its own, and chopped(2) drops the two bytes that end
    // that record before the comma joins it to the rest. The result is one record with the time as
    // its first field.
    const QByteArray line = RecordForm::formatRecord({ RecordField::text(Clock::timeText(when.time())) }).chopped(2)
        + ',' + entryAfterTime(cipOrSale, nationalCode, pack, document);
    return SafeFile::append(programPath, line, true);
}

QList<QByteArray> entries(const QString &programPath)
{
    bool ok = false;
    // An unreadable file gives an empty list, just as an empty file would, so holds then finds
    // nothing.
    const QByteArray bytes = SafeFile::read(programPath, &ok);
    return ok ? TextCodec::splitLines(bytes) : QList<QByteArray>();
}

bool holds(const QList<QByteArray> &entries, const QString &cipOrSale, const QString &nationalCode,
    const Gs1ElementString &pack, const QString &document)
{
    // The leading comma makes the match start at a field boundary. chopped(2) drops the record's
    // ending so the tail can match lines from splitLines. Any time of day matches.
    const QByteArray wanted = ',' + entryAfterTime(cipOrSale, nationalCode, pack, document).chopped(2);
    for (const QByteArray &line : entries) {
        if (line.endsWith(wanted))
            return true;
    }
    return false;
}

} // namespace TraceabilityLog
