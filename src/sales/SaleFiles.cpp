/*
 * Locates the counter sale's work files through StationPaths and reads and writes them in the
 * record form. Lines of VenTmp and VenDido carry a leading colour field before the grid texts,
 * ticket lines carry the texts alone; readSavedSale parses the coloured form back. Reads are
 * capped at kMaxWorkFile, missing files are created empty first, and appendRecords undoes a failed
 * append so the file ends as it was.
 */
#include "SaleFiles.h"

#include "core/BasicNumber.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "SaleLine.h"
#include "shell/GridTable.h"
#include "shell/HandOverRecord.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// The work files are small; anything far beyond a day's sales is not ours.
constexpr qint64 kMaxWorkFile = 64 * 1024 * 1024;

QList<RecordField> lineFields(const GridTable &grid, int row)
{
    QList<RecordField> fields;
    // Room for the colour field that colouredLineRecord prepends.
    fields.reserve(SaleLine::kColumns + 1);
    // Fields follow the grid's column order, which readSavedSale relies on when it maps them back.
    for (int c = 0; c < SaleLine::kColumns; ++c)
        fields.append(RecordField::text(grid.text(row, c)));
    return fields;
}

} // namespace

SaleFiles::SaleFiles(const StationPaths &paths)
    : m_paths(paths)
{
}

QString SaleFiles::savedSalePath() const
{
    return m_paths.program(QStringLiteral("\\datos\\VenTmp"));
}

QString SaleFiles::handOverPath() const
{
    return m_paths.program(HandOverRecord::fileName());
}

QString SaleFiles::exportPath() const
{
    return m_paths.program(QStringLiteral("\\datos\\VenDido"));
}

QString SaleFiles::ticketPath(const QString &dayName) const
{
    return m_paths.program(QStringLiteral("\\datos\\tickets\\") + dayName + QStringLiteral(".tk"));
}

QString SaleFiles::ensureExists(const QString &path) const
{
    if (QFileInfo::exists(path))
        return {};
    // The folder is made first, then an empty append creates the file; the append's error is what
    // callers report.
    SafeFile::makeFolder(QFileInfo(path).path(), true);
    return SafeFile::append(path, QByteArray(), true);
}

QByteArray SaleFiles::lineRecord(const GridTable &grid, int row)
{
    return RecordForm::formatRecord(lineFields(grid, row));
}

QByteArray SaleFiles::colouredLineRecord(const GridTable &grid, int row)
{
    QList<RecordField> fields = lineFields(grid, row);
    // The code cell's colour, with a negative (default) colour written as 0.
    fields.prepend(RecordField::number(fileColor(grid.foreColor(row, SaleLine::Code))));
    return RecordForm::formatRecord(fields);
}

QList<SaleFiles::SavedLine> SaleFiles::readSavedSale(QString *error) const
{
    const QString path = savedSalePath();
    const QString created = ensureExists(path);
    bool ok = false;
    const QByteArray bytes = SafeFile::read(path, &ok, kMaxWorkFile);
    if (error)
        *error = ok ? QString() : (created.isEmpty() ? QStringLiteral("No se puede leer ") + path : created);
    QList<SavedLine> lines;
    for (const QStringList &record : RecordForm::parseRecords(bytes)) {
        SavedLine line;
        // Field 0 is read as a number and rounded; fields 1 to 16 become the texts, padded with
        // empty strings so a short record still fills every column and extra fields are dropped.
        line.color = std::llround(basicVal(record.value(0)));
        line.texts = record.mid(1, SaleLine::kColumns);
        while (line.texts.size() < SaleLine::kColumns)
            line.texts.append(QString());
        lines.append(line);
    }
    return lines;
}

QByteArray SaleFiles::savedSaleBytes(const GridTable &grid)
{
    QByteArray bytes;
    // Row 0 is never written: only rows 1 onward are sale lines.
    for (int r = 1; r < grid.rows(); ++r)
        bytes += colouredLineRecord(grid, r);
    return bytes;
}

QString SaleFiles::writeSavedSale(const GridTable &grid) const
{
    return SafeFile::writeWhole(savedSalePath(), savedSaleBytes(grid), true);
}

QList<QByteArray> SaleFiles::readHandOver(QString *error) const
{
    const QString path = handOverPath();
    const QString created = ensureExists(path);
    bool ok = false;
    const QByteArray bytes = SafeFile::read(path, &ok, kMaxWorkFile);
    if (error)
        *error = ok ? QString() : (created.isEmpty() ? QStringLiteral("No se puede leer ") + path : created);
    QList<QByteArray> lines;
    for (const QByteArray &line : TextCodec::splitLines(bytes)) {
        // Blank lines are dropped, so a rewrite after a read removes them from the file.
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

QString SaleFiles::rewriteHandOver(const QList<QByteArray> &lines) const
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return SafeFile::writeWhole(handOverPath(), bytes, true);
}

QString SaleFiles::appendRecords(const QString &path, const QByteArray &bytes)
{
    const QFileInfo before(path);
    const bool existed = before.exists();
    // The size before the append is what a failure cuts back to; a file that did not exist is
    // removed instead.
    const qint64 size = existed ? before.size() : 0;
    const QString error = SafeFile::append(path, bytes, true);
    if (!error.isEmpty()) {
        if (existed)
            QFile::resize(path, size);
        else
            QFile::remove(path);
    }
    return error;
}
