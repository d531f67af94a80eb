// The code page tables against the ICU conversion the station used before
// them: every byte, every character, and the awkward strings in between.

#include "core/TextCodec.h"

#include <QTest>
#include <QTextCodec>

// A surrogate code point on its own is not a character, so the lone-surrogate rows below check
// whatever ICU does with them.
class TstTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void decodesEveryByteAsBefore_data();
    void decodesEveryByteAsBefore();
    void encodesEveryCharacterAsBefore_data();
    void encodesEveryCharacterAsBefore();
    void encodesAwkwardTextAsBefore_data();
    void encodesAwkwardTextAsBefore();
};

namespace {

// Pairs the station's decoder and encoder for one code page with the name of the ICU codec they
// are checked against.
struct Codec
{
    QString (*decode)(QByteArrayView);
    QByteArray (*encode)(const QString &);
    const char *icuName;
};

// Any name other than "cp850" gives the cp1252 functions, so every row lands on one of the two
// code pages.
Codec codecFor(const QByteArray &name)
{
    if (name == "cp850")
        return { TextCodec::fromCp850, TextCodec::toCp850, "IBM850" };
    return { TextCodec::fromCp1252, TextCodec::toCp1252, "windows-1252" };
}

// Shared by the two data functions that need only the codec column; each test then runs once per
// code page.
void addCodecRows()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::newRow("cp1252") << QByteArray("cp1252");
    QTest::newRow("cp850") << QByteArray("cp850");
}

} // namespace

void TstTextCodec::decodesEveryByteAsBefore_data()
{
    addCodecRows();
}

void TstTextCodec::decodesEveryByteAsBefore()
{
    QFETCH(QByteArray, codec);
    const Codec c = codecFor(codec);
    // QTextCodec::codecForName returns null for a name the Qt build does not know, so this check
    // stops the row before the loop uses the pointer.
    QTextCodec *icu = QTextCodec::codecForName(c.icuName);
    QVERIFY(icu);
    QByteArray all;
    // Each of the 256 byte values is decoded alone and also appended, so "all" ends as every byte
    // from 0x00 to 0xFF in order for the whole-string comparison after the loop.
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        QCOMPARE(c.decode(QByteArrayView(&byte, 1)), icu->toUnicode(&byte, 1));
        all += byte;
    }
    // Whole strings too, in both the plain and the table path of cp1252.
    QCOMPARE(c.decode(all), icu->toUnicode(all));
    QCOMPARE(c.decode("ASPIRINA 500 MG COMP   "), icu->toUnicode("ASPIRINA 500 MG COMP   "));
    // Plain ASCII mixed with bytes above 0x7F, so one string takes both paths the comment above
    // names.
    const QByteArray accents("CAF\xc9 \x80 5 \xd1 \x9c\x9f");
    QCOMPARE(c.decode(accents), icu->toUnicode(accents));
    // A default QByteArrayView has no data; the decoder must return an empty string for it.
    QVERIFY(c.decode(QByteArrayView()).isEmpty());
}

void TstTextCodec::encodesEveryCharacterAsBefore_data()
{
    addCodecRows();
}

void TstTextCodec::encodesEveryCharacterAsBefore()
{
    QFETCH(QByteArray, codec);
    const Codec c = codecFor(codec);
    QTextCodec *icu = QTextCodec::codecForName(c.icuName);
    // Every character that has a byte, the many that become "?", the ones
    // that are dropped, and every plane above the first.
    int mapped = 0;
    // Code points run from 0 to 0x10FFFF; the surrogate range 0xD800 to 0xDFFF is skipped because
    // those values are not characters on their own.
    for (char32_t u = 0; u < 0x110000; ++u) {
        if (u >= 0xD800 && u < 0xE000)
            continue;
        // Above 0x10000 only every 61st code point and the two listed ranges are compared, which
        // keeps the loop short; 0x10000 and everything below it is checked in full.
        if (u > 0x10000 && u % 61 != 0 && !(u >= 0xE0000 && u < 0xE1000) && !(u >= 0x1BC00 && u < 0x1D200))
            continue;
        const QString text = QString::fromUcs4(&u, 1);
        const QByteArray expected = icu->fromUnicode(text);
        const QByteArray got = c.encode(text);
        // The message gives the code point in at least four lowercase hex digits and both byte
        // results in hex, for example U+20ac with the two encodings side by side.
        if (got != expected)
            QFAIL(qPrintable(QStringLiteral("U+%1: %2 instead of %3")
                                 .arg(uint(u), 4, 16, QChar(u'0'))
                                 .arg(QString::fromLatin1(got.toHex()), QString::fromLatin1(expected.toHex()))));
        // Counts characters ICU encodes to one byte other than the "?" it writes for unmappable
        // ones, while "?" itself counts; each counted byte must also decode back to the same
        // character.
        if (expected.size() == 1 && (expected != "?" || u == u'?')) {
            ++mapped;
            QCOMPARE(c.decode(got), text);
        }
    }
    // The total must be 256, one for each byte value of a single-byte code page.
    QCOMPARE(mapped, 256);
}

void TstTextCodec::encodesAwkwardTextAsBefore_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QString>("text");
    // Each case becomes two rows named after the code page, for example "cp1252 empty" and "cp850
    // empty".
    const auto add = [](const char *name, const QString &text) {
        QTest::addRow("cp1252 %s", name) << QByteArray("cp1252") << text;
        QTest::addRow("cp850 %s", name) << QByteArray("cp850") << text;
    };
    add("empty", QString());
    add("plain", QStringLiteral("IBUPROFENO 600 MG 40 COMP"));
    add("accents", QStringLiteral("PAÑALES ÁÉÍÓÚ ü € ‰ ─┼"));
    // A four-byte UTF-8 sequence, so the QString holds a surrogate pair between "a" and "z".
    add("pair", QString::fromUtf8("a\xF0\x9F\x98\x80z"));
    add("lone high", QString(QChar(0xD800)) + u'x');
    // The high surrogate is the last unit, with nothing after it to pair with.
    add("lone high at end", QStringLiteral("x") + QChar(0xD83D));
    add("lone low", QString(QChar(0xDC00)) + u'x');
    add("two lone", QString(QChar(0xDC00)) + QChar(0xDC01));
    add("ignorable", QStringLiteral("A\u200BB\uFEFFC\u00ADD"));
    add("ignorable plane 14", QString::fromUtf8("A\xF3\xA0\x80\x81Z"));
    add("nul", QString(QChar(0)) + u'a');
}

void TstTextCodec::encodesAwkwardTextAsBefore()
{
    QFETCH(QByteArray, codec);
    QFETCH(QString, text);
    const Codec c = codecFor(codec);
    // Only the bytes are compared, so for surrogates, ignorable characters and NUL the station's
    // encoder must produce exactly what ICU produces.
    QCOMPARE(c.encode(text), QTextCodec::codecForName(c.icuName)->fromUnicode(text));
}

QTEST_GUILESS_MAIN(TstTextCodec)
#include "tst_textcodec.moc"
