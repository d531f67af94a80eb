/*
 * Writes and reads the fixed-position hand-over line: format joins tagged, blank-padded fields,
 * and parse pads a short line to the full length and cuts each field at its one-based position.
 */
#include "HandOverRecord.h"

#include "core/BasicNumber.h"
#include "core/TextCodec.h"

namespace {

// Truncates after encoding, so the width counts bytes: a 12-character text in a 10-wide field
// keeps its first 10 bytes.
QByteArray fixed(const QString &text, int width)
{
    QByteArray bytes = TextCodec::toCp1252(text).left(width);
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

// Positions are one-based as in the file layout, hence the minus one.
QString field(const QByteArray &line, int position, int width)
{
    return TextCodec::fromCp1252(line.mid(position - 1, width));
}

} // namespace

QByteArray HandOverRecord::packsField(int packs)
{
    // Example: 3 gives " 3", 12 gives " 12" and then "12", 100 gives "00", -5 gives "-5".
    const QByteArray text = packs >= 0 ? ' ' + QByteArray::number(packs) : QByteArray::number(packs);
    return text.right(2);
}

std::optional<int> HandOverRecord::readPacks(const QByteArray &fieldBytes)
{
    const QString text = TextCodec::fromCp1252(fieldBytes).trimmed();
    // Only a leading digit or sign counts as a number, so a blank field gives nothing rather than
    // zero.
    if (text.isEmpty() || !(text.at(0).isDigit() || text.at(0) == u'-' || text.at(0) == u'+'))
        return std::nullopt;
    return basicInt(text);
}

QByteArray HandOverRecord::format() const
{
    QByteArray line;
    line.reserve(kLength + 2);
    line += "-df" + fixed(billingDocument, 10) + fixed(cip, 16);
    line += "-pa" + fixed(patientName, 40);
    line += "-co" + fixed(co, 10);
    line += "-ci" + fixed(ci, 10);
    line += "-cs" + fixed(cs, 10);
    line += fixed(regime, 14) + fixed(nationalCode, 6) + fixed(description, 40)
        + (zeroPaddedPacks ? lastTwoDigits(packs).toLatin1() : packsField(packs));
    line += "\r\n";
    return line;
}

HandOverRecord HandOverRecord::parse(const QByteArray &lineBytes)
{
    QByteArray line = lineBytes;
    if (line.size() < kLength)
        line.append(QByteArray(kLength - line.size(), ' '));
    HandOverRecord r;
    r.billingDocument = field(line, 4, 10);
    r.cip = field(line, 14, 16);
    r.patientName = field(line, 33, 40);
    r.co = field(line, 76, 10);
    r.ci = field(line, 89, 10);
    r.cs = field(line, 102, 10);
    r.regime = field(line, 112, 14);
    r.nationalCode = field(line, 126, 6);
    r.description = field(line, 132, 38);
    // Packs sit at positions 172 to 173, zero-based 171; a field that is not a number reads as 0.
    r.packs = readPacks(line.mid(171, 2)).value_or(0);
    return r;
}
