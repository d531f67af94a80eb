#include "QtNotePrinter.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

QStringList QtNotePrinter::printers() const
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.append(pdfChoice());
    return names;
}

QStringList QtNotePrinter::fonts(const QString &printer) const
{
    Q_UNUSED(printer);
    // Printers take the system's fonts; their order is the font database's.
    return QFontDatabase::families();
}

QString QtNotePrinter::print(const QString &printer, const QString &font, const QStringList &lines, const QString &pdfPath)
{
    QPrinter device(QPrinter::HighResolution);
    if (printer == pdfChoice()) {
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(pdfPath);
    } else {
        device.setPrinterName(printer);
        if (!device.isValid())
            return QStringLiteral("La impresora ") + printer + QStringLiteral(" no está disponible");
    }
    device.setDocName(QStringLiteral("Nota para preparar medicamentos"));

    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("No se puede imprimir en ") + printer;
    if (!font.isEmpty())
        painter.setFont(QFont(font, 11));
    const QFontMetrics metrics(painter.font(), &device);
    const int lineHeight = metrics.lineSpacing();
    const QRect page = device.pageLayout().paintRectPixels(device.resolution());
    int y = lineHeight;
    for (const QString &line : lines) {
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
