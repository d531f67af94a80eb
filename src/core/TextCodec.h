#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The station's files are single-byte Windows text: fixed positions count
// bytes of code page 1252, so fields are cut from the bytes and decoded after.
// The group and laboratory name files come in the old DOS code page 850.
namespace TextCodec {

QString fromCp1252(QByteArrayView bytes);
QByteArray toCp1252(const QString &text);

QString fromCp850(QByteArrayView bytes);
QByteArray toCp850(const QString &text);

// Splits a text file into lines: CR LF, a lone LF or a lone CR end a line; a
// last line without its end is still a line.
QList<QByteArray> splitLines(const QByteArray &bytes);

} // namespace TextCodec
