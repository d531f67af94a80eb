#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// One field of a record in the quoted comma-separated form: strings are written
// in double quotes, numbers bare.
struct RecordField
{
    static RecordField text(const QString &value) { return {value, true}; }
    static RecordField number(const QString &value) { return {value, false}; }
    static RecordField number(qint64 value) { return {QString::number(value), false}; }

    QString value;
    bool quoted = true;
};

// The quoted comma-separated record form shared by the configuration file and
// the sale files: one record per line (CR LF), fields separated by commas.
// A double quote inside a string is written doubled, so that it reads back as
// one character instead of ending the field.
namespace RecordForm {

QByteArray formatRecord(const QList<RecordField> &fields);

// Splits the bytes into records: a comma or a line end outside quotes ends a
// field, a line end outside quotes ends the record. Unquoted fields lose their
// surrounding blanks; blank lines give no record.
QList<QStringList> parseRecords(const QByteArray &bytes);

// The fields of the file's records one after another, as a BASIC program
// reading field by field sees them.
QStringList parseFields(const QByteArray &bytes);

} // namespace RecordForm
