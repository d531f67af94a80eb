/*
 * Keeps an append-only, hash-chained journal beside the ticket files. Each record names a byte
 * range of a day's .tk file and stores its SHA-256, plus a huella computed over the record's
 * fields and the previous record's huella. Every new record passes through append, which rereads
 * the whole journal, takes the last huella and adds one line. recover trims a torn last line,
 * opens an empty journal with an INICIO record, then records every sale found past the last
 * covered range. verify replays the chain, the sale numbering and the ticket hashes, then reports
 * any sale still unrecorded.
 */
#include "TicketJournal.h"

#include "core/Clock.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "TicketHeader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>

namespace {

const QString &kSale = TicketJournal::kSaleKind;
const QString &kClosing = TicketJournal::kClosingKind;
const QString kRecovered = QStringLiteral("RECUPERADO");
const QString kStart = QStringLiteral("INICIO");
// The thirteen fields that line writes and parse expects.
constexpr int kFields = 13;
// Sale numbers pad their sequence to six digits: series "A" with sequence 42 gives "A000042".
constexpr int kDigits = 6;
const QByteArray kTicketStart = "\"<TICKET>";

// The sequence of a sale's number: the digits that end it.
qint64 sequenceOf(const QString &number)
{
    // "A000042" gives 42 and "AB12" gives 12. A number that does not end in a digit gives 0.
    qsizetype start = number.size();
    while (start > 0 && number.at(start - 1).isDigit())
        --start;
    return start == number.size() ? 0 : number.mid(start).toLongLong();
}

// Where the sales of a ticket file start, from offset on: each sale begins
// with its quoted header record at the start of a line.
QList<qint64> saleStarts(const QByteArray &bytes, qint64 from)
{
    QList<qint64> starts;
    qint64 at = from;
    // The scan moves a line at a time, so a header mark counts only at offset 0 or right after a
    // newline, including at `from` itself.
    while (at < bytes.size()) {
        if (bytes.mid(at, kTicketStart.size()) == kTicketStart && (at == 0 || bytes.at(at - 1) == '\n'))
            starts.append(at);
        const qint64 next = bytes.indexOf('\n', at);
        if (next < 0)
            break;
        at = next + 1;
    }
    return starts;
}

// The total of a sale from its ticket header: characters 31 to 40.
Money totalOfSale(const QByteArray &saleBytes)
{
    const QList<QStringList> records = RecordForm::parseRecords(saleBytes);
    const QString header = records.isEmpty() ? QString() : records.first().value(0);
    // Characters 31 to 40 hold the total, by the layout of TicketHeader::make. A sale with no
    // records reads an empty header.
    return Money::fromText(header.mid(30, 10).trimmed());
}

bool plainSetting(const QString &value)
{
    // One to 40 letters, digits, "/", "_", "." or "-". A "|" would add a field and make every
    // record fail parse, and an empty or rejected value leaves the default.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9/_.-]{1,40}$"));
    return allowed.match(value).hasMatch();
}

} // namespace

TicketJournal::Settings TicketJournal::Settings::load(const QString &iniPath)
{
    Settings result;
    if (!QFileInfo::exists(iniPath))
        return result;
    const QSettings ini(iniPath, QSettings::IniFormat);
    const QString nif = ini.value(QStringLiteral("journal/nif")).toString().trimmed().toUpper();
    if (plainSetting(nif))
        result.nif = nif;
    const QString series = ini.value(QStringLiteral("journal/series")).toString().trimmed();
    if (plainSetting(series))
        result.series = series;
    return result;
}

QByteArray TicketJournal::Record::line() const
{
    // This order must match the field order parse reads back.
    const QStringList fields { kind, number, nif, date, timestamp, tax, total, day, QString::number(offset),
        QString::number(length), ticketHash, note, huella };
    return fields.join(u'|').toUtf8() + '\n';
}

bool TicketJournal::Record::parse(const QString &line, Record *record)
{
    const QStringList f = line.split(u'|');
    if (f.size() != kFields)
        return false;
    bool offsetOk = false;
    bool lengthOk = false;
    *record = Record { f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8].toLongLong(&offsetOk),
        f[9].toLongLong(&lengthOk), f[10], f[11], f[12] };
    // A record is rejected unless it has exactly thirteen fields, a numeric offset and length, and
    // a known kind. RECUPERADO is a note, not a kind.
    return offsetOk && lengthOk && (record->kind == kSale || record->kind == kClosing || record->kind == kStart);
}

QString TicketJournal::Record::expectedHuella(const QString &previous) const
{
    // Closing and start records hash a text of their own fields. Sales use huella with invoice
    // type "F2".
    if (kind != kSale) {
        const QByteArray text = QStringLiteral("Registro=%1&Numero=%2&Cifras=%3&ImporteTotal=%4&Fichero=%5,%6,%7"
                                               "&HuellaFichero=%8&Huella=%9&FechaHoraHusoGenRegistro=%10")
                                    .arg(kind, number, note, total, day)
                                    .arg(offset)
                                    .arg(length)
                                    .arg(ticketHash, previous, timestamp)
                                    .toUtf8();
        return sha256(text);
    }
    return TicketJournal::huella(nif, number, date, QStringLiteral("F2"), tax, total, previous, timestamp);
}

TicketJournal::TicketJournal(const SaleFiles &files, const Settings &settings)
    : m_files(files)
    , m_settings(settings)
{
}

QString TicketJournal::path() const
{
    return m_files.workPath(QStringLiteral("\\datos\\tickets\\diario.txt"));
}

QString TicketJournal::huella(const QString &nif, const QString &number, const QString &date, const QString &type,
    const QString &tax, const QString &total, const QString &previous, const QString &timestamp)
{
    // The hash covers this exact text, so changing a name or the order would make every existing
    // record fail verify.
    const QString text = QStringLiteral("IDEmisorFactura=%1&NumSerieFactura=%2&FechaExpedicionFactura=%3"
                                        "&TipoFactura=%4&CuotaTotal=%5&ImporteTotal=%6&Huella=%7"
                                        "&FechaHoraHusoGenRegistro=%8")
                             .arg(nif, number, date, type, tax, total, previous, timestamp);
    return sha256(text.toUtf8());
}

QString TicketJournal::timestamp(const QDateTime &when)
{
    // An offset of 3600 seconds gives "+01:00", and -5400 gives 90 minutes, so "-01:30". UTC gives
    // "+00:00".
    const int offset = when.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+')
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString TicketJournal::dateOfDay(const QString &dayName)
{
    // "20071204" becomes "04-12-2007".
    return dayName.mid(6, 2) + u'-' + dayName.mid(4, 2) + u'-' + dayName.left(4);
}

QString TicketJournal::sha256(const QByteArray &bytes)
{
    // 64 upper-case hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toUpper());
}

QList<TicketJournal::Record> TicketJournal::records(QString *error) const
{
    QList<Record> result;
    bool ok = false;
    const QByteArray bytes = SafeFile::read(path(), &ok);
    if (!ok) {
        // A journal that does not exist yields no records and no error, which recover takes as a
        // journal still to be started.
        if (error && QFileInfo::exists(path()))
            *error = QStringLiteral("No se puede leer el diario de tickets ") + path();
        return result;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &line : lines) {
        Record record;
        // Skips the empty piece split leaves after the final newline.
        if (line.isEmpty())
            continue;
        // Stops at the first damaged line. The records before it are returned, and the error names
        // the last good number.
        if (!Record::parse(QString::fromUtf8(line), &record)) {
            if (error)
                *error = QStringLiteral("El diario de tickets tiene una línea dañada tras %1")
                             .arg(result.isEmpty() ? QStringLiteral("el principio") : result.last().number);
            return result;
        }
        result.append(record);
    }
    return result;
}

TicketJournal::Record TicketJournal::newRecord(const QString &kind, const QString &number, const QString &dayName) const
{
    Record record;
    record.kind = kind;
    record.number = number;
    record.nif = m_settings.nif;
    record.date = dateOfDay(dayName);
    record.timestamp = timestamp(Clock::now());
    // Tax and total start at zero; appendSale and appendClosing set the real amounts.
    record.tax = Money().toString();
    record.total = Money().toString();
    record.day = dayName;
    return record;
}

QString TicketJournal::append(Record record) const
{
    QString error;
    const QList<Record> before = records(&error);
    // An unreadable or damaged journal stops the append, so no record is chained to the wrong
    // predecessor.
    if (!error.isEmpty())
        return error;
    // The first record chains to an empty huella.
    record.huella = record.expectedHuella(before.isEmpty() ? QString() : before.last().huella);
    SafeFile::makeFolder(QFileInfo(path()).path(), true);
    return SaleFiles::appendRecords(path(), record.line());
}

QString TicketJournal::appendSale(const QString &dayName, qint64 offset, const QByteArray &ticketBytes, Money total,
    Money tax, bool recovered, QString *number) const
{
    QString error;
    const QList<Record> before = records(&error);
    if (!error.isEmpty())
        return error;
    qint64 sequence = 0;
    // Only the latest sale record sets the sequence; closings and the start record are passed
    // over, and the first sale gets 1.
    for (qsizetype i = before.size() - 1; i >= 0; --i) {
        if (before.at(i).kind == kSale) {
            sequence = sequenceOf(before.at(i).number);
            break;
        }
    }
    Record record = newRecord(
        kSale, m_settings.series + QStringLiteral("%1").arg(sequence + 1, kDigits, 10, QLatin1Char('0')), dayName);
    record.tax = tax.toString();
    record.total = total.toString();
    record.offset = offset;
    // offset and length mark the sale's bytes within the day's ticket file, which verify checks
    // against ticketHash.
    record.length = ticketBytes.size();
    record.ticketHash = sha256(ticketBytes);
    record.note = recovered ? kRecovered : QString();
    if (number)
        *number = record.number;
    return append(record);
}

QString TicketJournal::appendClosing(
    const QString &dayName, int tickets, const QString &first, const QString &last, Money total, QString *number) const
{
    bool ok = false;
    const QByteArray day = ticketFile(dayName, &ok);
    Record record = newRecord(kClosing, QStringLiteral("Z-") + dayName, dayName);
    record.total = total.toString();
    // A closing covers the whole day file from the offset newRecord left, with the note
    // "tickets,first,last".
    record.length = day.size();
    record.ticketHash = sha256(day);
    record.note = QStringLiteral("%1,%2,%3").arg(tickets).arg(first, last);
    if (number)
        *number = record.number;
    return append(record);
}

QByteArray TicketJournal::ticketFile(const QString &day, bool *ok) const
{
    return SafeFile::read(m_files.ticketPath(day), ok);
}

QList<TicketJournal::Unrecorded> TicketJournal::unrecorded(QString *error) const
{
    QList<Unrecorded> result;
    const QList<Record> all = records(error);
    const Record *last = nullptr;
    // Starts from the latest sale or start record; closings are not looked at. With neither,
    // nothing counts as unrecorded.
    for (qsizetype i = all.size() - 1; i >= 0 && !last; --i)
        if (all.at(i).kind == kSale || all.at(i).kind == kStart)
            last = &all.at(i);
    if (!last)
        return result;
    const QDir folder(QFileInfo(m_files.ticketPath(last->day)).path());
    // Day names are fixed-width year-month-day digits, so name order is date order and the string
    // comparison below picks this day and later ones.
    const QStringList days = folder.entryList({ QStringLiteral("*.tk") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : days) {
        const QString day = QFileInfo(file).completeBaseName();
        if (day < last->day)
            continue;
        bool ok = false;
        const QByteArray bytes = ticketFile(day, &ok);
        // On the last recorded day the search starts right after the recorded range. Later days
        // start at 0.
        const qint64 from = day == last->day ? last->offset + last->length : 0;
        const QList<qint64> starts = saleStarts(bytes, from);
        for (qsizetype i = 0; i < starts.size(); ++i) {
            // A sale runs up to the next header or to the end of the file.
            const qint64 end = i + 1 < starts.size() ? starts.at(i + 1) : bytes.size();
            result.append({ day, starts.at(i), bytes.mid(starts.at(i), end - starts.at(i)) });
        }
    }
    return result;
}

QStringList TicketJournal::recover(QString *error) const
{
    QStringList added;
    // A line a crash cut short was never a record: it goes, and its sale is
    // added again below.
    bool ok = false;
    const QByteArray bytes = SafeFile::read(path(), &ok);
    if (ok && !bytes.isEmpty() && !bytes.endsWith('\n')) {
        // Keeps everything up to and including the last newline, or nothing when there is none.
        const qint64 keep = bytes.lastIndexOf('\n') + 1;
        if (!QFile::resize(path(), keep)) {
            if (error)
                *error = QStringLiteral("No se puede reparar el diario de tickets ") + path();
            return added;
        }
    }
    QString problem;
    // Empty with no problem means the journal is missing or holds no records.
    if (records(&problem).isEmpty() && problem.isEmpty()) {
        // A new journal starts where today's ticket file ends: sales before
        // it were never recorded, every sale after it is.
        const QString day = TicketHeader::dayName(Clock::shortDateText());
        const QFileInfo today(m_files.ticketPath(day));
        Record start = newRecord(kStart, QStringLiteral("I-") + day, day);
        // Starting at today's current size treats everything already in the file as before the
        // journal.
        start.offset = today.exists() ? today.size() : 0;
        // The start record's range is empty, so verify hashes day.mid(offset, 0), an empty array,
        // and this hash matches.
        start.ticketHash = sha256({});
        problem = append(start);
    }
    const QList<Unrecorded> missing = problem.isEmpty() ? unrecorded(&problem) : QList<Unrecorded>();
    for (const Unrecorded &sale : missing) {
        // Stops at the first failed append; the numbers added before it are still returned.
        if (!problem.isEmpty())
            break;
        QString number;
        // A recovered sale takes its total from its header, no tax, and the RECUPERADO note.
        problem = appendSale(sale.day, sale.offset, sale.bytes, totalOfSale(sale.bytes), Money(), true, &number);
        if (problem.isEmpty())
            added.append(number);
    }
    if (error)
        *error = problem;
    return added;
}

TicketJournal::Check TicketJournal::verify() const
{
    Check check;
    // Fills the result with the first break found and returns a copy, ending the check there.
    const auto broken = [&check](const QString &number, const QString &problem) {
        check.ok = false;
        check.number = number;
        check.problem = problem;
        return check;
    };
    bool ok = false;
    const QByteArray bytes = SafeFile::read(path(), &ok);
    if (!ok)
        return QFileInfo::exists(path()) ? broken(QString(), QStringLiteral("no se puede leer el diario")) : check;

    // Each ticket file is read once, however many records point into it.
    QHash<QString, QByteArray> days;
    QString previous;
    qint64 sequence = 0;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        Record record;
        if (!Record::parse(QString::fromUtf8(lines.at(i)), &record))
            return broken(QStringLiteral("línea %1").arg(i + 1), QStringLiteral("registro ilegible"));
        ++check.records;
        // The chain fails on any changed, missing or extra record, because each huella depends on
        // the one before.
        if (record.expectedHuella(previous) != record.huella)
            return broken(record.number,
                QStringLiteral("la huella no corresponde: el registro se ha cambiado, o falta o sobra uno antes"));
        previous = record.huella;
        if (record.kind == kSale) {
            const qint64 next = sequenceOf(record.number);
            // Sale numbers must rise by exactly one. The first sale may start at any number.
            if (sequence != 0 && next != sequence + 1)
                return broken(record.number, QStringLiteral("numeración salta desde %1").arg(sequence));
            sequence = next;
        }
        if (!days.contains(record.day)) {
            bool read = false;
            days.insert(record.day, ticketFile(record.day, &read));
        }
        const QByteArray &day = days[record.day];
        // The recorded range must lie inside the ticket file as it is now and hash to the stored
        // value.
        if (record.offset < 0 || record.offset + record.length > day.size()
            || sha256(day.mid(record.offset, record.length)) != record.ticketHash)
            return broken(record.number,
                QStringLiteral("el fichero de tickets %1.tk no coincide con el registro").arg(record.day));
    }
    QString error;
    // Once the chain holds, any sale found past the last covered range still fails the check.
    const QList<Unrecorded> missing = unrecorded(&error);
    if (!missing.isEmpty())
        return broken(QStringLiteral("%1.tk posición %2").arg(missing.first().day).arg(missing.first().offset),
            QStringLiteral("venta sin registro en el diario"));
    return check;
}
