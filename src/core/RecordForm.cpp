/*
 * Writes and reads the quoted comma-separated record form as CP1252 bytes. formatRecord() joins
 * fields and ends the line with CR LF. parseRecords() walks the bytes one at a time, tracking
 * quote state, the field being built and whether the line has content; parseFields() flattens its
 * records into one list.
 */
#include "RecordForm.h"

#include "TextCodec.h"

namespace RecordForm {

QByteArray formatRecord(const QList<RecordField> &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const RecordField &f = fields.at(i);
        if (f.quoted) {
            QString v = f.value;
            // Doubling inner quotes before encoding lets parseRecords read a value such as a"b
            // back as one field.
            v.replace(u'"', QStringLiteral("\"\""));
            line += '"' + TextCodec::toCp1252(v) + '"';
        } else {
            line += TextCodec::toCp1252(f.value);
        }
    }
    line += "\r\n";
    return line;
}

QList<QStringList> parseRecords(const QByteArray &bytes)
{
    QList<QStringList> records;
    QStringList current;
    QByteArray field;
    bool inQuotes = false;
    // Set once a field's opening quote is seen; after the closing quote, bytes up to the comma are
    // dropped and the quoted blanks are kept.
    bool fieldWasQuoted = false;
    bool lineHasContent = false;

    auto endField = [&] {
        QString value = TextCodec::fromCp1252(field);
        if (!fieldWasQuoted)
            value = value.trimmed();
        current.append(value);
        field.clear();
        fieldWasQuoted = false;
    };
    auto endRecord = [&] {
        // A line of only blanks or tabs gives no record; with CR LF the empty stretch between CR
        // and LF is dropped the same way.
        if (lineHasContent) {
            endField();
            records.append(current);
        }
        current.clear();
        field.clear();
        fieldWasQuoted = false;
        lineHasContent = false;
    };

    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (inQuotes) {
            if (c == '"') {
                // Inside quotes a doubled quote is one literal quote; a single one closes the
                // string.
                if (i + 1 < n && bytes.at(i + 1) == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        switch (c) {
        case '"':
            // Text between a closing quote and the next comma is dropped, as
            // the BASIC reader does.
            if (!fieldWasQuoted) {
                field.clear();
                inQuotes = true;
                fieldWasQuoted = true;
            }
            lineHasContent = true;
            break;
        case ',':
            lineHasContent = true;
            endField();
            break;
        case '\r':
        case '\n':
            endRecord();
            break;
        default:
            if (!fieldWasQuoted)
                field += c;
            if (c != ' ' && c != '\t')
                lineHasContent = true;
            break;
        }
    }
    // The last line may lack a line end, so its record is closed here.
    endRecord();
    return records;
}

QStringList parseFields(const QByteArray &bytes)
{
    QStringList fields;
    for (const QStringList &record : parseRecords(bytes))
        fields += record;
    return fields;
}

} // namespace RecordForm
