/*
 * Turns a charged sale's Content into fixed-width receipt text, builds the verification address
 * its QR code carries, and encodes any text into a module matrix with libqrencode. Settings::load
 * reads the station's ini switches that decide whether, where and how receipts print. lines() and
 * qrPayload() read the same Content, so a caller fills it once and hands it to both, then passes
 * the payload to qrMatrix().
 */
#include "Receipt.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

#include <qrencode.h>

#include <memory>

namespace Receipt {

namespace {

// Receipt width in characters: amount columns take the last 12, labels the first 28.
constexpr int kWidth = 40;
const QString kVerification = QStringLiteral("https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR");

QString amountLine(const QString &label, const QString &amount)
{
    // The label is truncated to 28 characters and the amount padded on its left to 12, so "TOTAL"
    // and a 5-character amount give 23 spaces after the label and 7 before the amount, 40 in all.
    return label.leftJustified(kWidth - 12, u' ', true) + amount.rightJustified(12, u' ');
}

} // namespace

Settings Settings::load(const QString &iniPath)
{
    Settings result;
    // Without the ini file every default stands: receipts on, printer "PDF", no pharmacy name, no
    // training mark.
    if (!QFileInfo::exists(iniPath))
        return result;
    const QSettings ini(iniPath, QSettings::IniFormat);
    const QString enabled = ini.value(QStringLiteral("receipt/enabled")).toString().trimmed();
    // Only "0" or "false" in any case turns receipts off, so a missing or blank key leaves them
    // on.
    result.enabled = enabled != u"0" && enabled.compare(u"false", Qt::CaseInsensitive) != 0;
    const QString printer = ini.value(QStringLiteral("receipt/printer")).toString().trimmed();
    if (!printer.isEmpty())
        result.printer = printer;
    // Cut to the receipt width so the name fits on one line.
    result.pharmacy = ini.value(QStringLiteral("receipt/pharmacy")).toString().trimmed().left(kWidth);
    // Only exactly "1" after trimming marks a training home; "true" does not.
    result.training = ini.value(QStringLiteral("training/active")).toString().trimmed() == u"1";
    return result;
}

QString qrPayload(const QString &nif, const QString &number, const QString &date, Money total)
{
    // Every value is percent-encoded: a "&" in a series must not start a
    // parameter of its own.
    QUrlQuery query;
    const auto add = [&query](const QString &key, const QString &value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("nif"), nif);
    add(QStringLiteral("numserie"), number);
    add(QStringLiteral("fecha"), date);
    add(QStringLiteral("importe"), total.toString());
    return kVerification + u'?' + query.query(QUrl::FullyEncoded);
}

QString qrPayload(const Content &content)
{
    return qrPayload(content.nif, content.number, content.date, content.total);
}

QStringList lines(const Content &c)
{
    QStringList out;
    // The training mark goes at both the top and the end, so a torn-off half still shows it.
    if (c.training)
        out << trainingMark();
    if (!c.pharmacy.isEmpty())
        out << c.pharmacy;
    out << QStringLiteral("NIF: ") + c.nif << QStringLiteral("Factura simplificada ") + c.number
        << c.date + u' ' + c.time << QString(kWidth, u'-');
    for (const Line &line : c.lines) {
        // Each sale line takes two receipt lines: the name cut to 40, then units and price
        // indented in the 28-character label column with the contribution right-aligned in the
        // last 12.
        out << line.name.left(kWidth);
        out << QStringLiteral("  %1 x %2").arg(line.units, line.price).leftJustified(kWidth - 12, u' ', true)
                + line.contribution.rightJustified(12, u' ');
    }
    out << QString(kWidth, u'-') << amountLine(QStringLiteral("TOTAL"), c.total.toString())
        << amountLine(QStringLiteral("A Caja"), c.till.toString());
    // The part the till did not take; printed under the client's name only when it is not zero.
    const Money pending = c.total - c.till;
    if (!pending.isZero())
        out << amountLine(QStringLiteral("Pendiente ") + c.client, pending.toString());
    out << QStringLiteral("IVA incluido");
    if (c.training)
        out << trainingMark();
    return out;
}

QrMatrix qrMatrix(const QString &text)
{
    QrMatrix matrix;
    const QByteArray bytes = text.toUtf8();
    // The deleter frees the code on every return; version 0 lets the library choose the smallest
    // symbol, and 8-bit mode encodes the UTF-8 bytes as they are.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    // On failure width stays 0 and dark stays empty.
    if (!code)
        return matrix;
    matrix.width = code->width;
    matrix.dark.reserve(code->width * code->width);
    // libqrencode keeps one byte per module row by row; only its lowest bit tells dark from light,
    // the others describe the module's kind.
    for (int i = 0; i < code->width * code->width; ++i)
        matrix.dark.append(code->data[i] & 1);
    return matrix;
}

} // namespace Receipt
