/*
 * Checks the receipt built from a charged sale: the verification QR payload, the QR matrix made
 * from it, and the printed text lines. The payload test passes explicit fields to
 * Receipt::qrPayload. The other two slots start from the fixed Content returned by sample(). The
 * QR matrix is checked by drawing it as a grayscale bitmap and reading it back with ZXing, so the
 * test does not rely on Receipt's own encoder. The text test checks the line layout, the pending
 * balance, and the training marks added at both ends.
 */
#include "sales/Receipt.h"

#include <QTest>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <vector>

namespace {

// Reads a QR code the way a phone would: drawn 4 pixels a module with a
// quiet zone, then decoded by an independent reader.
QString decode(const Receipt::QrMatrix &m)
{
    // Four pixels per module and a four-module quiet zone on each side.
    constexpr int scale = 4;
    constexpr int quiet = 4;
    // For example, a 21-module code gives (21 + 2*4) * 4 = 116 pixels per side.
    const int side = (m.width + 2 * quiet) * scale;
    // The bitmap starts all white (255), so only dark modules are drawn as 0 and the quiet zone
    // needs no work.
    std::vector<uint8_t> pixels(size_t(side) * side, 255);
    for (int y = 0; y < m.width; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y))
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        pixels[size_t((quiet + y) * scale + dy) * side + (quiet + x) * scale + dx] = 0;
    const ZXing::Result result
        = ZXing::ReadBarcode(ZXing::ImageView(pixels.data(), side, side, ZXing::ImageFormat::Lum),
            ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    // An unreadable image gives an empty string, so the caller's QCOMPARE fails instead of reading
    // an invalid result.
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// A 12.50 sale of which 10.00 went into the till, leaving 2.50 pending under the client's name;
// text() checks its layout against these exact values.
Receipt::Content sample()
{
    Receipt::Content c;
    c.pharmacy = QStringLiteral("FARMACIA DEMO");
    c.nif = QStringLiteral("B12345678");
    c.number = QStringLiteral("T1-000007");
    c.date = QStringLiteral("15-03-2026");
    c.time = QStringLiteral("10:30:05");
    // Each line holds the description, units, unit price and line amount, as the "1 x 22.90 ...
    // 2.50" check in text() shows; the second description keeps its double spaces on purpose.
    c.lines = {
        { QStringLiteral("SOBRE REFERENCIA"), QStringLiteral("1"), QStringLiteral("22.90"), QStringLiteral("2.50") },
        { QStringLiteral("ACTIVO  NORMAL  10"), QStringLiteral("1"), QStringLiteral("10.00"), QStringLiteral("10.00") }
    };
    // The total equals the two line amounts, 2.50 + 10.00.
    c.total = Money::fromText(u"12.50");
    c.till = Money::fromText(u"10.00");
    c.client = QStringLiteral("ANA RUIZ");
    return c;
}

} // namespace

// The receipt of a charged sale: its text and the verification QR code.
class TestReceipt : public QObject
{
    Q_OBJECT

private slots:
    void payload_data();
    void payload();
    void qrCodeDecodesToThePayload();
    void text();
};

// The second row also shows that '&' becomes %26 and '/' becomes %2F, and that a negative total
// keeps its sign and two decimals.
void TestReceipt::payload_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "T1-000007"
                           << "12.50"
                           << "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345678"
                              "&numserie=T1-000007&fecha=15-03-2026&importe=12.50";
    // A series with characters of the address itself stays one value.
    QTest::newRow("series with & and /")
        << "A&B/1"
        << "-3.00"
        << "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345678"
           "&numserie=A%26B%2F1&fecha=15-03-2026&importe=-3.00";
}

void TestReceipt::payload()
{
    QFETCH(QString, number);
    QFETCH(QString, total);
    QFETCH(QString, expected);
    // This uses the overload that takes the tax ID, series number, date and total separately.
    QCOMPARE(
        Receipt::qrPayload(QStringLiteral("B12345678"), number, QStringLiteral("15-03-2026"), Money::fromText(total)),
        expected);
}

void TestReceipt::qrCodeDecodesToThePayload()
{
    // This uses the overload that takes the whole Content.
    const QString payload = Receipt::qrPayload(sample());
    const Receipt::QrMatrix matrix = Receipt::qrMatrix(payload);
    // 21 modules is the smallest QR size, version 1.
    QVERIFY(matrix.width >= 21);
    QCOMPARE(decode(matrix), payload);
}

void TestReceipt::text()
{
    const QStringList lines = Receipt::lines(sample());
    const QString text = lines.join(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("FARMACIA DEMO"));
    QVERIFY(lines.contains(QStringLiteral("NIF: B12345678")));
    QVERIFY(lines.contains(QStringLiteral("Factura simplificada T1-000007")));
    QVERIFY(lines.contains(QStringLiteral("15-03-2026 10:30:05")));
    QVERIFY(lines.contains(QStringLiteral("SOBRE REFERENCIA")));
    // The unit count and price go on the left, and the line amount is right-aligned to the
    // 40-column width.
    QVERIFY(lines.contains(QStringLiteral("  1 x 22.90                         2.50")));
    QVERIFY(lines.contains(QStringLiteral("TOTAL                              12.50")));
    QVERIFY(lines.contains(QStringLiteral("A Caja                             10.00")));
    // The pending amount is total minus till: 12.50 - 10.00 = 2.50, labelled with the client's
    // name.
    QVERIFY(lines.contains(QStringLiteral("Pendiente ANA RUIZ                  2.50")));
    // Every printed line must fit in 40 characters; a failure reports the line that is too long.
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 40, qPrintable(line));
    // Charged in full: nothing pending is printed.
    Receipt::Content paid = sample();
    // When the till equals the total, the pending amount is zero.
    paid.till = paid.total;
    QVERIFY(!Receipt::lines(paid).join(u'\n').contains(QStringLiteral("Pendiente")));
    QVERIFY(text.contains(QStringLiteral("ACTIVO  NORMAL  10")));
    QVERIFY(!text.contains(QStringLiteral("FORMACIÓN")));

    // A training receipt says so at both ends; the rest is the same.
    Receipt::Content training = sample();
    training.training = true;
    const QStringList marked = Receipt::lines(training);
    QCOMPARE(marked.first(), QStringLiteral("FORMACIÓN - SIN VALIDEZ"));
    QCOMPARE(marked.last(), QStringLiteral("FORMACIÓN - SIN VALIDEZ"));
    // Without the two marker lines, the training receipt is identical to the normal one.
    QCOMPARE(marked.mid(1, marked.size() - 2), lines);
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestReceipt)
#include "tst_receipt.moc"
