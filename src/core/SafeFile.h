#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <functional>

// Writing files so that a crash or a full disk never leaves half of one.
//
// Every write, the flush and the sync to disk are checked; a whole-file write
// that fails at any step leaves the old file as it was. The folder is synced
// after a rename or a new file, so that the new name survives a power cut.
// Messages are Spanish, ready to show to the pharmacist.
namespace SafeFile {

// Replaces the whole file through a temporary file that is renamed into place:
// readers see the old contents or the new ones. Returns an empty string on
// success, else a Spanish description of the failure.
// faultPoints names the write path for FaultPoint (see Replacement).
QString writeWhole(
    const QString &path, const QByteArray &bytes, bool ownerOnly = false, const char *faultPoints = nullptr);
// The same for a file written in pieces: next gives each piece in turn and
// an empty one at the end, so the whole never has to be in memory at once.
QString writeWhole(const QString &path, const std::function<QByteArrayView()> &next, bool ownerOnly = false);

// Appends bytes and makes them durable (flush and fsync) before returning.
// On failure the file is cut back to what it held (a file this call created
// is removed), so that no half record is left in it.
QString append(const QString &path, const QByteArray &bytes, bool ownerOnly = false);

// Reads at most maxBytes of a file; a missing or unreadable file gives an
// empty array and ok = false.
QByteArray read(const QString &path, bool *ok = nullptr, qint64 maxBytes = 256 * 1024 * 1024);

// Creates the folder and its missing parents. With ownerOnly, a folder this
// call creates is readable by the owner only. Returns true when it exists.
bool makeFolder(const QString &path, bool ownerOnly = false);

// Takes group and other permissions away from a file or folder that a
// station of an older version created wider, and with recursive from
// everything inside a folder. Returns false when one could not be changed.
bool restrictToOwner(const QString &path, bool recursive = false);

// Makes the entries of a folder (new names, renames, removals) durable.
bool syncFolder(const QString &folder);

// Removes a file and makes the removal durable; true when it is gone.
bool remove(const QString &path);

// A whole-file replacement written in pieces, for contents too large to hold
// in memory at once. Nothing replaces the old file until commit() succeeds;
// a replacement destroyed without a commit leaves the old file untouched.
class Replacement
{
public:
    // With faultPoints, the replacement passes three fault points named after
    // it: "<faultPoints>.begun" after the first piece is taken (the temporary
    // file may hold part of it), "<faultPoints>.written" once the temporary
    // file is whole and synced but not in place, and "<faultPoints>.renamed"
    // once it is in place but before the folder is synced.
    explicit Replacement(const QString &path, bool ownerOnly = false, const char *faultPoints = nullptr);
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    // False (and error() says why) when the piece could not be written whole;
    // later pieces are then refused too.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes, syncs and renames into place. Empty on success, else the
    // Spanish description of the first failure.
    QString commit();
    // Drops what was written; the old file stays.
    void cancel();
    QString error() const { return m_error; }

private:
    void fail(const QString &what, int errorNumber);
    void reach(const char *step);

    QString m_path;
    QByteArray m_faultPoints;
    bool m_begun = false;
    QSaveFile m_file;
    QString m_error;
    bool m_open = false;
};

namespace Testing {
// Makes every write under the folder fail as a full disk would, until it is
// called again with an empty folder. For tests that cannot mount a small
// filesystem; nothing else calls it.
void failWritesUnder(const QString &folder);
} // namespace Testing

} // namespace SafeFile
