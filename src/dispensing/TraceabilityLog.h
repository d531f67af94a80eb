#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class Gs1ElementString;

// The day's record of the packs read from their 2D code,
// "\datos\trazabilidad\AAAAMMDD.txt": one line per pack taken, in the quoted
// comma-separated form: time, CIP (or "VENTA" for a counter sale), national
// code, GTIN, batch, serial, expiry (dd/mm/aaaa) and billing document. A pack
// is written when it is taken, without document; when the confirmation gets
// one, the pack is written again with it, so the last line of a serial tells
// where the pack went.
namespace TraceabilityLog {

QString fileName(const QDate &day);

// Appends and syncs one line; the file and folder are the owner's only.
// Returns an empty string or a Spanish description of the failure.
QString append(const QString &programPath, const QDateTime &when, const QString &cipOrSale, const QString &nationalCode,
    const Gs1ElementString &pack, const QString &document);

// The lines of a day's file; none when it cannot be read.
QList<QByteArray> entries(const QString &programPath);
// True when one of the lines records the pack with the document.
bool holds(const QList<QByteArray> &entries, const QString &cipOrSale, const QString &nationalCode,
    const Gs1ElementString &pack, const QString &document);

} // namespace TraceabilityLog
