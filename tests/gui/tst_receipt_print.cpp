/*
 * Prints a one-line receipt to a PDF through QtNotePrinter and checks the file with external
 * tools. pdfinfo gives the page size and count, and pdftotext the text. pdftoppm renders the page
 * as a 300 dpi grey PNG, which ZXing then scans for a QR code. The decoded QR must equal the
 * payload that Receipt::qrPayload built from the same content.
 */
#include "gui/QtNotePrinter.h"
#include "sales/Receipt.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {

// An empty string comes back when the program cannot start, takes more than 30 seconds, or exits
// with a nonzero code. A missing tool then shows as a failed check on the output.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The receipt as the printer gets it: an 80 mm page with the text and a QR
// code that a reader decodes back to the verification address.
class TestReceiptPrint : public QObject
{
    Q_OBJECT

private slots:
    void pdfReceiptHasTheTextAndAReadableQr();
};

void TestReceiptPrint::pdfReceiptHasTheTextAndAReadableQr()
{
    QTemporaryDir dir;
    Receipt::Content c;
    c.pharmacy = QStringLiteral("FARMACIA DEMO");
    c.nif = QStringLiteral("B12345678");
    c.number = QStringLiteral("T1-000042");
    c.date = QStringLiteral("15-03-2026");
    c.time = QStringLiteral("10:30:05");
    c.lines = { { QStringLiteral("IBUPROFENO CINFA 600"), QStringLiteral("2"), QStringLiteral("4.20"),
        QStringLiteral("8.40") } };
    // The till amount is set equal to the total.
    c.total = Money::fromText(u"8.40");
    c.till = c.total;
    const QString payload = Receipt::qrPayload(c);
    const QString pdf = dir.filePath(QStringLiteral("T1-000042.pdf"));

    QtNotePrinter printer;
    // printReceipt returns an empty string on success, so any text that comes back is the error
    // and shows in the comparison.
    QCOMPARE(printer.printReceipt(QStringLiteral("PDF"), Receipt::lines(c), payload, pdf), QString());
    QVERIFY(QFile::exists(pdf));
    // The PDF must not be readable by the group or by others, only by its owner.
    QCOMPARE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    const QString info = run(QStringLiteral("pdfinfo"), { pdf });
    // 80 mm is 226.77 points, which the PDF rounds.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size: +227 x"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))), qPrintable(info));
    const QString text = run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    QVERIFY2(text.contains(QStringLiteral("Factura simplificada T1-000042")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("NIF: B12345678")));
    QVERIFY(text.contains(QStringLiteral("IBUPROFENO CINFA 600")));

    // With -singlefile, pdftoppm writes page.png with no page-number suffix, which is the name
    // loaded below.
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"),
            QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page")) });
    const QImage page = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!page.isNull());
    // When QM_SCREENSHOT_DIR is set, a copy of the rendered page is kept there for inspection.
    const QString keep = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (!keep.isEmpty())
        page.save(keep + QStringLiteral("/recibo.png"));
    // ZXing reads Lum images as one byte per pixel, hence the conversion to Grayscale8 above.
    // bytesPerLine is passed because QImage rows can be padded.
    const ZXing::Result result = ZXing::ReadBarcode(ZXing::ImageView(page.constBits(), page.width(), page.height(),
                                                        ZXing::ImageFormat::Lum, int(page.bytesPerLine())),
        ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    QVERIFY(result.isValid());
    // The decoded text must match the payload exactly, byte for byte.
    QCOMPARE(QString::fromStdString(result.text()), payload);
}

QTEST_MAIN(TestReceiptPrint)
#include "tst_receipt_print.moc"
