/*
 * Converts name-file bytes from code page 850 to 1252 through one table built on first use, then
 * decodes them.
 */
#include "OemText.h"

#include "core/TextCodec.h"

namespace {

struct OemTable
{
    QByteArray oem;
    QByteArray windows;
};

const OemTable &oemTable()
{
    static const OemTable table { TextCodec::toCp850(QStringLiteral("ñáéíóúüÑÁÉÍÓÚÜ")),
        TextCodec::toCp1252(QStringLiteral("ñáéíóúüÑAEIOUÜ")) };
    return table;
}

} // namespace

namespace OemText {

void ConvertOemText(QByteArray &text)
{
    const OemTable &table = oemTable();
    for (char &c : text) {
        // The two byte strings pair by index: a byte found at index i of the first becomes byte i
        // of the second.
        const qsizetype pair = table.oem.indexOf(c);
        if (pair >= 0)
            c = table.windows.at(pair);
    }
}

QString decodeLine(QByteArrayView line)
{
    QByteArray bytes = line.toByteArray();
    ConvertOemText(bytes);
    return TextCodec::fromCp1252(bytes);
}

} // namespace OemText
