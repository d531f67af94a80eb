#pragma once

#include "shell/NotePrinterBackend.h"

// The system's printers through Qt's print support; "PDF" writes a PDF file.
class QtNotePrinter : public NotePrinterBackend
{
public:
    QStringList printers() const override;
    QStringList fonts(const QString &printer) const override;
    QString print(
        const QString &printer, const QString &font, const QStringList &lines, const QString &pdfPath) override;
    QString printReceipt(
        const QString &printer, const QStringList &lines, const QString &qrText, const QString &pdfPath) override;
};
