/*
 * Prints through Qt's print support to any printer the system lists, plus one PDF choice written
 * to a given path. print() runs plain lines down as many pages of the printer's paper as they
 * need. printReceipt() instead makes a single roll-width page as long as the receipt, with its QR
 * matrix drawn below the lines. Both return an empty string on success and a Spanish error text
 * otherwise. For the PDF choice they leave the file readable and writable by its owner only.
 */
#include "QtNotePrinter.h"

#include "sales/Receipt.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {

// Points the device at the chosen printer, or at the PDF file for the PDF
// choice; the error text when that printer is not there.
QString selectPrinter(QPrinter &device, const QString &printer, const QString &pdfPath)
{
    // The PDF choice is recognised by equal text, so it is tested before any system printer name.
    if (printer == NotePrinterBackend::pdfChoice()) {
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(pdfPath);
        return {};
    }
    device.setPrinterName(printer);
    // An unknown or absent printer name makes the device invalid, and the caller gets the message
    // instead of a print.
    if (!device.isValid())
        return QStringLiteral("La impresora ") + printer + QStringLiteral(" no está disponible");
    return {};
}

} // namespace

QStringList QtNotePrinter::printers() const
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    // Appended after the system's printers, so the PDF choice is offered even when none is
    // installed.
    names.append(pdfChoice());
    return names;
}

QStringList QtNotePrinter::fonts(const QString &printer) const
{
    Q_UNUSED(printer);
    // Printers take the system's fonts; their order is the font database's.
    return QFontDatabase::families();
}

QString QtNotePrinter::print(
    const QString &printer, const QString &font, const QStringList &lines, const QString &pdfPath)
{
    QPrinter device(QPrinter::HighResolution);
    // A missing printer ends the job here, before any painter is opened.
    if (const QString error = selectPrinter(device, printer, pdfPath); !error.isEmpty())
        return error;
    device.setDocName(QStringLiteral("Nota para preparar medicamentos"));

    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("No se puede imprimir en ") + printer;
    // An empty font name keeps the painter's default font; any other is taken at 11 points.
    if (!font.isEmpty())
        painter.setFont(QFont(font, 11));
    const QFontMetrics metrics(painter.font(), &device);
    const int lineHeight = metrics.lineSpacing();
    // The page's printable area in device pixels, against which the running baseline is measured.
    const QRect page = device.pageLayout().paintRectPixels(device.resolution());
    int y = lineHeight;
    for (const QString &line : lines) {
        // Checked before drawing: once the baseline passes the page's height, a new page starts
        // and y goes back to one line, since drawText places text by its baseline.
        if (y > page.height()) {
            device.newPage();
            y = lineHeight;
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    painter.end();
    if (printer == pdfChoice())
        QFile::setPermissions(pdfPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

QString QtNotePrinter::printReceipt(
    const QString &printer, const QStringList &lines, const QString &qrText, const QString &pdfPath)
{
    // An 80 mm roll: 72 mm printable, one page as long as the receipt.
    constexpr double kRollWidth = 80;
    constexpr double kMargin = 4;
    constexpr double kLineMm = 4.2;
    constexpr double kQrMm = 40;
    const Receipt::QrMatrix qr = Receipt::qrMatrix(qrText);
    // Page length in millimetres: 10 lines with a QR give 8 + 4.2 × 11 + 40 + 4.2 = 98.4 mm;
    // without a QR the last two terms drop.
    const double length = 2 * kMargin + kLineMm * (lines.size() + 1) + (qr.width > 0 ? kQrMm + kLineMm : 0);

    QPrinter device(QPrinter::HighResolution);
    if (const QString error = selectPrinter(device, printer, pdfPath); !error.isEmpty())
        return error;
    device.setDocName(QStringLiteral("Recibo"));
    device.setPageLayout(QPageLayout(QPageSize(QSizeF(kRollWidth, length), QPageSize::Millimeter),
        QPageLayout::Portrait, QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter));

    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("No se puede imprimir en ") + printer;
    // Device dots per millimetre: at 1200 dpi about 47.2.
    const double dotsPerMm = device.resolution() / 25.4;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Characters start 3.2 mm tall, about 151 px at 1200 dpi.
    font.setPixelSize(int(3.2 * dotsPerMm));
    // Forty characters fill the printable width, whatever the font's shape.
    const double printable = (kRollWidth - 2 * kMargin) * dotsPerMm;
    const int wide = QFontMetrics(font, &device).horizontalAdvance(QString(40, u'0'));
    // The font only ever shrinks: if forty zeros measure 3800 px against a 72 mm width of about
    // 3401 px, the pixel size is scaled by 3401/3800, and it never drops below 1.
    if (wide > printable)
        font.setPixelSize(std::max(1, int(font.pixelSize() * printable / wide)));
    painter.setFont(font);
    const int lineHeight = int(kLineMm * dotsPerMm);
    int y = lineHeight;
    for (const QString &line : lines) {
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    if (qr.width > 0) {
        // Each QR module gets an equal share of 40 mm, in whole pixels: 1889 px over a 33-module
        // matrix is 57 px. The minimum of 1 keeps a very wide matrix drawable.
        const int module = std::max(1, int(kQrMm * dotsPerMm) / qr.width);
        // Centres the matrix in the printable width; the integer module size can leave it a little
        // narrower than 40 mm.
        const int left = int((kRollWidth - 2 * kMargin) * dotsPerMm - module * qr.width) / 2;
        const int top = y;
        for (int row = 0; row < qr.width; ++row)
            for (int col = 0; col < qr.width; ++col)
                if (qr.at(col, row))
                    painter.fillRect(left + col * module, top + row * module, module, module, Qt::black);
        // The caption's baseline lands one line below the matrix's bottom edge.
        y = top + module * qr.width + lineHeight;
        painter.drawText(0, y, QStringLiteral("QR tributario"));
    }
    painter.end();
    if (printer == pdfChoice())
        QFile::setPermissions(pdfPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}
