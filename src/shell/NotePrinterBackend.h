#pragma once

#include <QString>
#include <QStringList>

// The system's printers as the preparation note needs them. Besides the
// installed printers the list offers "PDF", which saves the note as a file
// for stations without a printer.
class NotePrinterBackend
{
public:
    virtual ~NotePrinterBackend() = default;

    static QString pdfChoice() { return QStringLiteral("PDF"); }

    // Device names in system order, then "PDF".
    virtual QStringList printers() const = 0;
    // The fonts of a printer, in the printer's order.
    virtual QStringList fonts(const QString &printer) const = 0;
    // Prints the lines as one document; pdfPath is where the "PDF" choice
    // saves it. Returns an empty string on success, else the reason.
    virtual QString print(const QString &printer, const QString &font, const QStringList &lines, const QString &pdfPath)
        = 0;
    // A receipt on an 80 mm roll: the lines, then the QR code of qrText.
    // A backend that cannot draw the code prints the lines alone.
    virtual QString printReceipt(
        const QString &printer, const QStringList &lines, const QString &qrText, const QString &pdfPath)
    {
        Q_UNUSED(qrText);
        return print(printer, QString(), lines, pdfPath);
    }
};
