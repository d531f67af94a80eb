#pragma once

#include "core/StationPaths.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class GridTable;

// The counter sale's work files under "\datos": the saved sale VenTmp, the
// hand-over file Dispensado.txt, the day's ticket files and the export file
// VenDido. All of them hold patient data and are kept owner-only.
class SaleFiles
{
public:
    explicit SaleFiles(const StationPaths &paths);

    QString savedSalePath() const;
    QString handOverPath() const;
    QString exportPath() const;
    QString ticketPath(const QString &dayName) const;
    // Another file of the station home, by its Windows-style name.
    QString workPath(const QString &windowsPath) const { return m_paths.program(windowsPath); }

    // A saved sale line: the text colour of its code cell (0 for the default)
    // and its sixteen texts.
    struct SavedLine
    {
        qint64 color = 0;
        QStringList texts;
    };
    // Reads VenTmp, creating it empty when it is missing.
    QList<SavedLine> readSavedSale(QString *error = nullptr) const;
    // Rewrites VenTmp with every line of the grid (none when it is empty).
    QString writeSavedSale(const GridTable &grid) const;
    // What writeSavedSale writes.
    static QByteArray savedSaleBytes(const GridTable &grid);

    // The lines of Dispensado.txt, creating it empty when it is missing.
    QList<QByteArray> readHandOver(QString *error = nullptr) const;
    // Rewrites Dispensado.txt with the lines given (CR LF after each).
    QString rewriteHandOver(const QList<QByteArray> &lines) const;

    // Appends a whole record group and makes it durable. When the write
    // fails, the file is cut back to what it held, so that no half sale is
    // ever left in it.
    static QString appendRecords(const QString &path, const QByteArray &bytes);

    // A line in the record form: the colour of its code cell and its 16
    // texts (VenTmp and VenDido), or the 16 texts alone (ticket file).
    static QByteArray colouredLineRecord(const GridTable &grid, int row);
    static QByteArray lineRecord(const GridTable &grid, int row);
    // The colour written for a cell: 0 stands for the default colour.
    static qint64 fileColor(qint64 gridColor) { return gridColor < 0 ? 0 : gridColor; }

private:
    QString ensureExists(const QString &path) const;

    StationPaths m_paths;
};
