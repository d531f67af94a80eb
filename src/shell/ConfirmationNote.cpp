/*
 * Writes and reads the confirmation note: a header line, the document line, then either hand-over
 * records each followed by a pack count and a prescribed code, or lines marked "ENVASE," with
 * seven quoted fields. A version 1 header is read as plain text lines only. packsLeft takes
 * refused packs away from the lines in order, and handedOverPacks and handOverRecords both work
 * from its result.
 */
#include "ConfirmationNote.h"

#include "core/BasicNumber.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "core/StationPaths.h"
#include "core/TextCodec.h"
#include "HandOverRecord.h"

namespace {

const QByteArray kHeaderWithRecords = "QUALDOMINI-CONFIRMA 2";
const QByteArray kHeaderTextOnly = "QUALDOMINI-CONFIRMA 1";
// handOverRecords keeps the record's first kLength - 2 bytes and writes the pack count in the last
// two.
constexpr qsizetype kPacksAt = HandOverRecord::kLength - 2;
// A line of a pack read from its 2D code: the mark, then its fields in the
// quoted comma-separated form.
const QByteArray kPackMark = "ENVASE,";

// A record shorter than these positions gives short or empty parts rather than failing.
QString lineText(int packs, const QByteArray &record)
{
    // Code and description where the record holds them.
    return QString::number(packs) + QStringLiteral(" env. ") + TextCodec::fromCp1252(record.mid(125, 6)).trimmed()
        + u' ' + TextCodec::fromCp1252(record.mid(131, 40)).trimmed();
}

} // namespace

QString ConfirmationNote::path(const StationPaths &paths)
{
    return paths.program(QStringLiteral("\\datos\\sistema\\confirma.int"));
}

QByteArray ConfirmationNote::format() const
{
    // The version 2 header is always written, so packsText of a version 1 note is never saved.
    QByteArray bytes = kHeaderWithRecords + "\r\n" + TextCodec::toCp1252(document) + "\r\n";
    // The record is cut to kLength and followed by the count, a space and the prescribed code, the
    // layout parse splits at the first space after kLength.
    for (const Line &line : lines)
        bytes += line.record.left(HandOverRecord::kLength) + QByteArray::number(line.packs) + ' '
            + TextCodec::toCp1252(line.prescribedCode) + "\r\n";
    for (const Pack &pack : packs) {
        bytes += kPackMark
            + RecordForm::formatRecord({ RecordField::text(pack.day.toString(QStringLiteral("yyyyMMdd"))),
                RecordField::text(pack.cip), RecordField::text(pack.nationalCode), RecordField::text(pack.gtin),
                RecordField::text(pack.batch), RecordField::text(pack.serial), RecordField::text(pack.expiry) });
    }
    return bytes;
}

std::optional<ConfirmationNote> ConfirmationNote::parse(const QByteArray &bytes)
{
    QList<QByteArray> noteLines = TextCodec::splitLines(bytes);
    // Blank lines are dropped, so a note needs at least a header and a document line.
    noteLines.removeAll(QByteArray());
    if (noteLines.size() < 2)
        return std::nullopt;
    const QByteArray header = noteLines.first().trimmed();
    ConfirmationNote note;
    note.document = TextCodec::fromCp1252(noteLines.at(1).trimmed());
    if (header == kHeaderTextOnly) {
        for (qsizetype i = 2; i < noteLines.size(); ++i)
            note.packsText.append(TextCodec::fromCp1252(noteLines.at(i).trimmed()));
        return note;
    }
    if (header != kHeaderWithRecords)
        return std::nullopt;
    for (qsizetype i = 2; i < noteLines.size(); ++i) {
        const QByteArray &text = noteLines.at(i);
        if (text.startsWith(kPackMark)) {
            // Exactly seven fields are required, in the order day, CIP, national code, GTIN,
            // batch, serial, expiry; a day that does not parse gives an invalid QDate, not a
            // rejection.
            const QStringList fields = RecordForm::parseFields(text.mid(kPackMark.size()));
            if (fields.size() != 7)
                return std::nullopt;
            note.packs.append({ QDate::fromString(fields.at(0), QStringLiteral("yyyyMMdd")), fields.at(1), fields.at(2),
                fields.at(3), fields.at(4), fields.at(5), fields.at(6) });
            continue;
        }
        const QByteArray rest = text.mid(HandOverRecord::kLength);
        const qsizetype blank = rest.indexOf(' ');
        bool ok = false;
        Line line;
        // A line of kLength bytes followed by "3 123456" gives 3 packs and prescribed code
        // "123456"; without a blank ok stays false and the note is rejected.
        line.packs = blank < 0 ? 0 : rest.left(blank).toInt(&ok);
        if (text.size() <= HandOverRecord::kLength || !ok || line.packs < 1)
            return std::nullopt;
        line.record = text.left(HandOverRecord::kLength);
        line.prescribedCode = TextCodec::fromCp1252(rest.mid(blank + 1));
        note.lines.append(line);
        note.packsText.append(lineText(line.packs, line.record));
    }
    // A version 2 note with only pack lines is rejected.
    if (note.lines.isEmpty())
        return std::nullopt;
    return note;
}

QList<int> ConfirmationNote::packsLeft(const QList<std::pair<QString, int>> &refused) const
{
    QList<int> packs;
    for (const Line &line : lines)
        packs.append(line.packs);
    for (const auto &[code, count] : refused) {
        // Refused packs come off lines with the same prescribed code in order: lines A:2 and A:3
        // with A refused 4 times leave 0 and 1; refusals beyond what remains are ignored.
        int toTake = count;
        for (qsizetype i = 0; i < lines.size() && toTake > 0; ++i) {
            if (lines.at(i).prescribedCode != code || packs.at(i) == 0)
                continue;
            const int taken = qMin(packs.at(i), toTake);
            packs[i] -= taken;
            toTake -= taken;
        }
    }
    return packs;
}

QHash<QString, int> ConfirmationNote::handedOverPacks(const QList<std::pair<QString, int>> &refused) const
{
    const QList<int> packs = packsLeft(refused);
    QHash<QString, int> perCode;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (packs.at(i) > 0)
            perCode[HandOverRecord::parse(lines.at(i).record).nationalCode.trimmed()] += packs.at(i);
    }
    return perCode;
}

QByteArray ConfirmationNote::handOverRecords(
    const QList<std::pair<QString, int>> &refused, QStringList *handedOver) const
{
    const QList<int> packs = packsLeft(refused);
    QByteArray records;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Lines whose packs were all refused produce no record.
        if (packs.at(i) < 1)
            continue;
        records += lines.at(i).record.left(kPacksAt) + lastTwoDigits(packs.at(i)).toLatin1() + "\r\n";
        if (handedOver)
            handedOver->append(lineText(packs.at(i), lines.at(i).record));
    }
    return records;
}

bool ConfirmationNote::remove(const StationPaths &paths)
{
    // The result of SafeFile::remove is returned as it comes.
    return SafeFile::remove(path(paths));
}
