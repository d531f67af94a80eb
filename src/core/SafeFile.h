#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Writing files so that a crash never leaves half of one.
namespace SafeFile {

// Replaces the whole file through a temporary file that is renamed into place:
// readers see the old contents or the new ones. Returns an empty string on
// success, else a Spanish description of the failure.
QString writeWhole(const QString &path, const QByteArray &bytes, bool ownerOnly = false);
// The same for a file written in pieces: next gives each piece in turn and
// an empty one at the end, so the whole never has to be in memory at once.
QString writeWhole(const QString &path, const std::function<QByteArrayView()> &next, bool ownerOnly = false);

// Appends bytes and makes them durable (flush and fsync) before returning.
QString append(const QString &path, const QByteArray &bytes, bool ownerOnly = false);

// Reads at most maxBytes of a file; a missing or unreadable file gives an
// empty array and ok = false.
QByteArray read(const QString &path, bool *ok = nullptr, qint64 maxBytes = 256 * 1024 * 1024);

// Creates the folder and its missing parents. With ownerOnly, a folder this
// call creates is readable by the owner only. Returns true when it exists.
bool makeFolder(const QString &path, bool ownerOnly = false);

} // namespace SafeFile
