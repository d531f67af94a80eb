/*
 * Unit tests, run by Qt Test, for the core helpers. They cover BASIC-style number reading,
 * cent-based Money and Percent arithmetic, the quoted comma-separated record format, CP1252 and
 * CP850 decoding with line splitting, fixed-length record files, station path resolution,
 * whole-file and append writes through SafeFile, and the settable Clock. Each private slot is one
 * test. A slot with a _data twin runs once per row the twin adds, and it fetches that row's
 * columns by name with QFETCH. Tests that touch the disk build their files inside a TempHome, and
 * the full-disk test writes into a SmallDisk that it fills and then releases.
 */
#include "core/BasicNumber.h"
#include "core/Clock.h"
#include "core/FixedRecordFile.h"
#include "core/Money.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "core/StationPaths.h"
#include "core/TextCodec.h"
#include "SmallDisk.h"
#include "TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTextCodec>

#include <cmath>
#include <cstring>

// Qt Test runs the private slots in declaration order. A slot named X_data is not a test of its
// own: it supplies the rows for X.
class TestCore : public QObject
{
    Q_OBJECT

private slots:
    void readTakesUpToTheCap_data();
    void readTakesUpToTheCap();
    void basicVal_data();
    void basicVal();
    void basicValIsTheValueOfItsText();
    void moneyFromText_data();
    void moneyFromText();
    void moneyPercentRoundsHalfAwayFromZero();
    void exactPercentages_data();
    void exactPercentages();
    void numbersOutOfRangeNeverWrap_data();
    void numbersOutOfRangeNeverWrap();
    void recordFormRoundTrip();
    void recordFormReadsBasicFiles();
    void recordFormWritesCp1252();
    void cp1252DecodesAsTheCodec();
    void fixedRecordsPastTheEndReadBlank();
    void fixedRecordsWriteAndShareWithAnotherReader();
    void pathsResolveWithCaseDifferences();
    void pathsUseDriveMap();
    void pathsStayUnderTheirBase();
    void safeWriteReplacesWholeFileOwnerOnly();
    void safeAppendKeepsEarlierRecords();
    void safeWriteOnAFullDiskKeepsTheOldFile_data();
    void safeWriteOnAFullDiskKeepsTheOldFile();
    void splitLinesTakesEveryLineEnd();
    void clockGivesDayMonthYear();
};

// The rows pin down BASIC VAL reading. Leading blanks are skipped and blanks among the digits are
// ignored, so "1 2 3" gives 123. Reading stops at the first character that cannot continue the
// number, such as a comma, a second point, a letter or a sign after digits. Text that never starts
// a number gives 0.
void TestCore::basicVal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "42" << 42.0;
    QTest::newRow("leading blanks") << "   7" << 7.0;
    QTest::newRow("decimal point") << "12.50" << 12.5;
    QTest::newRow("comma stops") << "12,50" << 12.0;
    QTest::newRow("negative") << "-3.25" << -3.25;
    QTest::newRow("plus sign") << "+8" << 8.0;
    QTest::newRow("starts with letter") << "A12" << 0.0;
    QTest::newRow("letter after digits") << "2K" << 2.0;
    QTest::newRow("blanks inside digits") << "1 2 3" << 123.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("only point") << "." << 0.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("sign after digits stops") << "5-3" << 5.0;
    QTest::newRow("two signs") << "+-5" << 0.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
}

void TestCore::basicVal()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE on doubles uses Qt's fuzzy comparison, so these rows check the value, not its exact
    // bits; the next test checks the bits.
    QCOMPARE(::basicVal(text), value);
}

void TestCore::basicValIsTheValueOfItsText()
{
    // The value read straight from the digits, bit for bit the conversion of
    // the number text, for prices, long fractions and more digits than a
    // double holds.
    QStringList texts { QStringLiteral("0.1"), QStringLiteral("-0"), QStringLiteral("-0.000"),
        QStringLiteral("9007199254740993"), QStringLiteral("9007199254740992"), QStringLiteral("0.30000000000000004"),
        QStringLiteral("123456789012345678901234567890"), QStringLiteral(".00000000000000000000001"),
        QStringLiteral("1.00000000000000000000000000001"), QStringLiteral("  -  12.345 67"), QStringLiteral("00001234"),
        QStringLiteral("4.35"), QStringLiteral("1e5") };
    // With a fixed seed, every run builds the same 20000 texts. Each has a minus sign one time in
    // four, 0 to 17 whole digits and 0 to 19 fraction digits.
    quint64 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // Returns the top 31 bits of the 64-bit state, because the low bits of a linear
        // congruential generator repeat with short periods.
        return seed >> 33;
    };
    for (int i = 0; i < 20000; ++i) {
        QString text = next() % 4 == 0 ? QStringLiteral("-") : QString();
        const int whole = int(next() % 18);
        const int fraction = int(next() % 20);
        for (int d = 0; d < whole; ++d)
            text += QChar(u'0' + int(next() % 10));
        // A point is always written when fraction digits follow. With none, it is written half the
        // time, and the short-circuit means the extra draw happens only in that case.
        if (fraction > 0 || next() % 2)
            text += u'.';
        for (int d = 0; d < fraction; ++d)
            text += QChar(u'0' + int(next() % 10));
        texts.append(text);
    }
    for (const QString &text : texts) {
        // The expected value is the double conversion of the number text that basicNumberText
        // extracts, and basicVal must match it to the last bit.
        const double expected = basicNumberText(text).toDouble();
        const double got = ::basicVal(text);
        // memcmp compares bit patterns, so a -0 against a +0 counts as a mismatch, which == would
        // let pass.
        if (std::memcmp(&got, &expected, sizeof got) != 0)
            QFAIL(
                qPrintable(QStringLiteral("%1: %2, not %3").arg(text).arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }
}

// Amounts are held as whole cents. A third decimal rounds half away from zero, so 2.645 gives 265
// and -0.005 gives -1. A comma ends the number as in basicVal, so "1,5" is 1.00.
void TestCore::moneyFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("written");
    QTest::newRow("two decimals") << "12.50" << qint64(1250) << "12.50";
    QTest::newRow("integer") << "10" << qint64(1000) << "10.00";
    QTest::newRow("third decimal rounds up") << "2.645" << qint64(265) << "2.65";
    QTest::newRow("third decimal rounds down") << "2.644" << qint64(264) << "2.64";
    QTest::newRow("negative rounds away") << "-0.005" << qint64(-1) << "-0.01";
    QTest::newRow("small negative") << "-0.05" << qint64(-5) << "-0.05";
    QTest::newRow("locale comma is not a point") << "1,5" << qint64(100) << "1.00";
    QTest::newRow("text") << "abc" << qint64(0) << "0.00";
    QTest::newRow("large") << "123456.78" << qint64(12345678) << "123456.78";
}

void TestCore::moneyFromText()
{
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    QFETCH(QString, written);
    const Money m = Money::fromText(text);
    QCOMPARE(m.cents(), cents);
    QCOMPARE(m.toString(), written);
}

void TestCore::moneyPercentRoundsHalfAwayFromZero()
{
    // 40% of 1000 cents is exactly 400 cents, a baseline with no rounding involved.
    QCOMPARE(Money::fromText(u"10.00").percent(Percent::whole(40)).toString(), QStringLiteral("4.00"));
    // 0.05 * 50% = 2.5 cents: rounds to 3, not to the even 2.
    QCOMPARE(Money::fromText(u"0.05").percent(Percent::whole(50)).cents(), qint64(3));
    // Negative amounts mirror positive ones: -2.5 cents goes to -3.
    QCOMPARE(Money::fromText(u"-0.05").percent(Percent::whole(50)).cents(), qint64(-3));
    // 1.15 * 10% = 11.5 cents, a product that binary floating point puts just below .5.
    QCOMPARE(Money::fromText(u"1.15").percent(Percent::whole(10)).cents(), qint64(12));
    // Multiplying by an integer scales the cents: 250 * 3 = 750, printed with two decimals.
    QCOMPARE((Money::fromText(u"2.50") * 3).toString(), QStringLiteral("7.50"));
}

// Each row gives an amount, a rate as text, the expected share, and how the rate prints once
// parsed. The share is amount * rate / 100 in cents: 7.3% of 250 cents is 18.25 cents, which
// rounds down to 18.
void TestCore::exactPercentages_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("rateWritten");
    // Shares that land on half a cent round away from zero whatever the rate.
    QTest::newRow("12.5% of 0.20 = 2.5 cents") << "0.20"
                                               << "12.5"
                                               << "0.03"
                                               << "12.5";
    // Half a cent exactly rounds up to one whole cent.
    QTest::newRow("0.5% of 1.00 = 0.5 cents") << "1.00"
                                              << "0.5"
                                              << "0.01"
                                              << "0.5";
    QTest::newRow("7.3% of 2.50 = 18.25 cents") << "2.50"
                                                << "7.3"
                                                << "0.18"
                                                << "7.3";
    QTest::newRow("2.5% of 0.60 = 1.5 cents") << "0.60"
                                              << "2.5"
                                              << "0.02"
                                              << "2.5";
    // 100.005 cents is nowhere near a half, so it rounds to 100 cents, printed as 1.00.
    QTest::newRow("33.335% of 3.00 = 100.005 cents") << "3.00"
                                                     << "33.335"
                                                     << "1.00"
                                                     << "33.335";
    QTest::newRow("negative half cent") << "-0.20"
                                        << "12.5"
                                        << "-0.03"
                                        << "12.5";
    // Just under half a cent stays down: a nudged binary product went up.
    QTest::newRow("49.999999% of 0.01") << "0.01"
                                        << "49.999999"
                                        << "0.00"
                                        << "49.999999";
    QTest::newRow("12.499999% of 0.04") << "0.04"
                                        << "12.499999"
                                        << "0.00"
                                        << "12.499999";
    // Around the reduced contribution's cap of 2.64: 10% of these prices.
    QTest::newRow("10% of 26.45 = 264.5 cents") << "26.45"
                                                << "10"
                                                << "2.65"
                                                << "10";
    QTest::newRow("10% of 26.35 = 263.5 cents") << "26.35"
                                                << "10"
                                                << "2.64"
                                                << "10";
    // 263.4 cents is below the half, so it rounds down to 263.
    QTest::newRow("10% of 26.34 = 263.4 cents") << "26.34"
                                                << "10"
                                                << "2.63"
                                                << "10";
    // A rate read the BASIC way: trailing text stops the number; digits past
    // the sixth decimal round.
    QTest::newRow("rate with text after it") << "10.00"
                                             << "25 %"
                                             << "2.50"
                                             << "25";
    // The seventh decimal is a 5, so the rate rounds up to 1.000001. That rate on 10000 cents is
    // 100.0001 cents, giving 1.00.
    QTest::newRow("rate past six decimals") << "100.00"
                                            << "1.0000005"
                                            << "1.00"
                                            << "1.000001";
    // The rate text is held at 1000000000, and the share comes out as the amount itself,
    // 10000000000.00; neither value wraps.
    QTest::newRow("largest amount at a huge rate") << "10000000000"
                                                   << "99999999999"
                                                   << "10000000000.00"
                                                   << "1000000000";
}

void TestCore::exactPercentages()
{
    QFETCH(QString, amount);
    QFETCH(QString, rate);
    QFETCH(QString, share);
    QFETCH(QString, rateWritten);
    const Percent percent = Percent::fromText(rate);
    // The printed rate is checked first, so a failure shows how the text was read before the share
    // is compared.
    QCOMPARE(percent.toString(), rateWritten);
    QCOMPARE(Money::fromText(amount).percent(percent).toString(), share);
}

// basicInt clamps to the int range and basicIntInRange reports whether the text fit. Money clamps
// to plus or minus kMaxCents, and Money::inRange reports the same for amounts. For example,
// 9999999999 exceeds an int, so the whole is 2147483647, yet its 999999999900 cents still fit.
void TestCore::numbersOutOfRangeNeverWrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("whole");
    QTest::addColumn<bool>("wholeInRange");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<bool>("amountInRange");
    const qint64 max = Money::kMaxCents;
    QTest::newRow("ordinary") << "12.34" << 12 << true << qint64(1234) << true;
    QTest::newRow("int limit") << "2147483647" << 2147483647 << true << qint64(214748364700) << true;
    QTest::newRow("cargos.txt count") << "9999999999" << 2147483647 << false << qint64(999999999900) << true;
    QTest::newRow("layout column") << "99999999999" << 2147483647 << false << max << false;
    QTest::newRow("18-digit amount") << "123456789012345678.99" << 2147483647 << false << max << false;
    // Negative overflow clamps the int to its lowest value, -2147483648, and the money to
    // -kMaxCents.
    QTest::newRow("negative") << "-99999999999999" << int(-2147483647 - 1) << false << -max << false;
}

void TestCore::numbersOutOfRangeNeverWrap()
{
    QFETCH(QString, text);
    QFETCH(int, whole);
    QFETCH(bool, wholeInRange);
    QFETCH(qint64, cents);
    QFETCH(bool, amountInRange);
    QCOMPARE(basicInt(text), whole);
    QCOMPARE(basicIntInRange(text), wholeInRange);
    QCOMPARE(Money::fromText(text).cents(), cents);
    QCOMPARE(Money::inRange(text), amountInRange);
    // Sums and products of the largest amounts stay within range.
    QCOMPARE(Money::fromCents(Money::kMaxCents).times(1e12).cents(), Money::kMaxCents);
    // A NaN factor gives zero cents.
    QCOMPARE(Money::fromCents(12).times(std::nan("")).cents(), qint64(0));
}

void TestCore::recordFormRoundTrip()
{
    const QList<RecordField> fields = {
        RecordField::text(QStringLiteral("ASPIRINA, 500 mg")),
        RecordField::text(QStringLiteral("dice \"hola\"")),
        RecordField::number(QStringLiteral("12.50")),
        RecordField::text(QString()),
        RecordField::number(3),
        RecordField::text(QStringLiteral("Ibuprofeno ñ")),
    };
    // Text fields are always quoted with inner quotes doubled. Numbers are written bare, an empty
    // text becomes "", and the record ends in CR LF. The ñ is written as the single CP1252 byte
    // F1.
    const QByteArray line = RecordForm::formatRecord(fields);
    QCOMPARE(line, QByteArray("\"ASPIRINA, 500 mg\",\"dice \"\"hola\"\"\",12.50,\"\",3,\"Ibuprofeno \xF1\"\r\n"));

    // Two copies back to back check that the CR LF ends one record cleanly. Numbers come back as
    // their text, so 3 returns as "3".
    const QList<QStringList> records = RecordForm::parseRecords(line + line);
    QCOMPARE(records.size(), 2);
    const QStringList expected = { QStringLiteral("ASPIRINA, 500 mg"), QStringLiteral("dice \"hola\""),
        QStringLiteral("12.50"), QString(), QStringLiteral("3"), QStringLiteral("Ibuprofeno ñ") };
    QCOMPARE(records.at(0), expected);
    QCOMPARE(records.at(1), expected);
}

void TestCore::recordFormReadsBasicFiles()
{
    // As a BASIC program writes them: bare numbers with blanks around them,
    // empty lines between records, a last line without its end.
    const QByteArray bytes = "\"A\", 1 ,\"B\"\r\n\r\n  2.5,\"C,D\"\n\"E\"";
    // Blank lines make no record, blanks around a bare number are dropped, a quoted comma stays
    // inside its field, and the last line counts without its line end.
    const QList<QStringList> records = RecordForm::parseRecords(bytes);
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.at(0), (QStringList { QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("B") }));
    QCOMPARE(records.at(1), (QStringList { QStringLiteral("2.5"), QStringLiteral("C,D") }));
    QCOMPARE(records.at(2), QStringList { QStringLiteral("E") });
    // parseFields flattens every record into one list: 3 + 2 + 1 = 6 fields.
    QCOMPARE(RecordForm::parseFields(bytes).size(), 6);
}

void TestCore::cp1252DecodesAsTheCodec()
{
    // Every byte value is decoded, twice in a row, and must match Qt's own windows-1252 codec byte
    // for byte.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    all += all;
    QCOMPARE(TextCodec::fromCp1252(all), QTextCodec::codecForName("windows-1252")->toUnicode(all));
    // An empty view decodes to an empty string.
    QCOMPARE(TextCodec::fromCp1252(QByteArrayView()), QString());
}

void TestCore::recordFormWritesCp1252()
{
    const QByteArray line = RecordForm::formatRecord({ RecordField::text(QStringLiteral("Médico €")) });
    // The literal is split after \xE9 because a hex escape would otherwise swallow the following
    // "d" as another hex digit.
    QCOMPARE(line,
        QByteArray("\"M\xE9"
                   "dico \x80\"\r\n"));
}

void TestCore::fixedRecordsPastTheEndReadBlank()
{
    TempHome home;
    // Ten bytes with a record length of 4 make two full records and a 2-byte tail.
    const QString path = home.write(QStringLiteral("records"), QByteArray("AAAABBBBCC"));
    FixedRecordFile file;
    QVERIFY(file.open(path, 4, FixedRecordFile::OpenMode::ReadOnly));
    // recordCount counts only whole records: 10 / 4 = 2.
    QCOMPARE(file.recordCount(), qint64(2));
    QCOMPARE(file.read(1), QByteArray("AAAA"));
    QCOMPARE(file.read(2), QByteArray("BBBB"));
    // Record numbers start at 1. The partial third record is padded with blanks to 4 bytes, and
    // record 0 or any record past the end reads as all blanks.
    QCOMPARE(file.read(3), QByteArray("CC  "));
    QCOMPARE(file.read(50), QByteArray("    "));
    QCOMPARE(file.read(0), QByteArray("    "));
    // A write on a read-only open fails and leaves the file untouched.
    QVERIFY(!file.write(1, "XXXX")); // read-only
}

void TestCore::fixedRecordsWriteAndShareWithAnotherReader()
{
    TempHome home;
    const QString path = home.path() + QStringLiteral("/flag");
    FixedRecordFile writer;
    // With a record length of 1, record n is byte n - 1. ReadWriteCreate creates the file when it
    // is absent.
    QVERIFY(writer.open(path, 1, FixedRecordFile::OpenMode::ReadWriteCreate));
    FixedRecordFile reader;
    // The second handle is opened before any write and must see each later write, so a write
    // reaches the file before write returns.
    QVERIFY(reader.open(path, 1, FixedRecordFile::OpenMode::ReadOnly));
    QVERIFY(writer.write(1, "1"));
    QCOMPARE(reader.read(1), QByteArray("1"));
    QVERIFY(writer.write(1, "3X")); // cut to the record length
    QCOMPARE(reader.read(1), QByteArray("3"));
    // Writing record 3 into a 1-byte file extends it to 3 bytes; the test reads back only record
    // 3.
    QVERIFY(writer.write(3, "Z"));
    QCOMPARE(home.read(QStringLiteral("flag")).size(), 3);
    QCOMPARE(reader.read(3), QByteArray("Z"));

    FixedRecordFile missing;
    // Plain ReadWrite does not create a missing file, and the failed open leaves nothing on disk.
    QVERIFY(!missing.open(home.path() + QStringLiteral("/none"), 4, FixedRecordFile::OpenMode::ReadWrite));
    QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/none")));
}

void TestCore::pathsResolveWithCaseDifferences()
{
    TempHome home;
    home.write(QStringLiteral("Datos/Tickets/x.tk"), "1");
    home.write(QStringLiteral("drives/c/VELMARCO/farm-5/baseA"), "2");
    const StationPaths paths = home.paths();

    // Each part of the path is matched against the disk ignoring case, and the on-disk spelling
    // comes back. Backslashes become slashes, and the leading backslash is optional.
    QCOMPARE(
        paths.program(QStringLiteral("\\datos\\tickets\\X.TK")), home.path() + QStringLiteral("/Datos/Tickets/x.tk"));
    // datos resolves to Datos on disk, while ReConfigL does not exist and keeps the caller's
    // spelling.
    QCOMPARE(paths.program(QStringLiteral("datos\\ReConfigL")), home.path() + QStringLiteral("/Datos/ReConfigL"));
    QCOMPARE(paths.drive(QStringLiteral("\\velmarco\\FARM-5\\basea")),
        home.path() + QStringLiteral("/drives/c/VELMARCO/farm-5/baseA"));
    // A drive letter maps to drives/ plus the letter in lower case, and a path with no letter
    // resolves under drive c.
    QCOMPARE(paths.drive(QStringLiteral("c:\\i.bat")), home.path() + QStringLiteral("/drives/c/i.bat"));
    // A part that does not exist keeps its spelling, and so does all after it.
    QCOMPARE(paths.program(QStringLiteral("\\csegur\\basea")), home.path() + QStringLiteral("/csegur/basea"));
}

void TestCore::pathsUseDriveMap()
{
    TempHome home;
    // A [drives] section in station.ini maps letters. A relative target lies under the home, an
    // absolute one is used as it stands, and an unmapped letter falls back to drives/ plus the
    // letter.
    home.write(QStringLiteral("station.ini"), "[drives]\r\nC=mapped\r\nD=/srv/d\r\n");
    QCOMPARE(home.paths().drive(QStringLiteral("C:\\QualdoMini")), home.path() + QStringLiteral("/mapped/QualdoMini"));
    QCOMPARE(home.paths().drive(QStringLiteral("d:\\x")), QStringLiteral("/srv/d/x"));
    QCOMPARE(home.paths().drive(QStringLiteral("e:\\x")), home.path() + QStringLiteral("/drives/e/x"));

    // A per-letter environment variable wins over the station.ini entry for C. Passing the
    // environment in keeps the test apart from the real one.
    QProcessEnvironment env;
    env.insert(QStringLiteral("QUALDOMINI_DRIVE_C"), QStringLiteral("/elsewhere"));
    const StationPaths overridden(home.path(), env);
    QCOMPARE(overridden.drive(QStringLiteral("\\VELMARCO")), QStringLiteral("/elsewhere/VELMARCO"));
}

void TestCore::pathsStayUnderTheirBase()
{
    TempHome home;
    // Each .. that would climb above the base is dropped, so the result stays under the home.
    QCOMPARE(home.paths().program(QStringLiteral("\\datos\\..\\..\\..\\etc\\passwd")),
        home.path() + QStringLiteral("/etc/passwd"));
}

void TestCore::safeWriteReplacesWholeFileOwnerOnly()
{
    TempHome home;
    const QString path = home.path() + QStringLiteral("/config");
    // An empty string means success. The test expects the true argument to leave the file
    // unreadable to group and others, as checked below.
    QCOMPARE(SafeFile::writeWhole(path, "first version, longer\r\n", true), QString());
    // The shorter second text leaves no tail of the first, so the file is replaced rather than
    // overwritten in place.
    QCOMPARE(SafeFile::writeWhole(path, "second\r\n", true), QString());
    QCOMPARE(home.read(QStringLiteral("config")), QByteArray("second\r\n"));
    QCOMPARE(
        QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // A missing parent folder gives a non-empty error message.
    QVERIFY(!SafeFile::writeWhole(home.path() + QStringLiteral("/missing/folder/x"), "x").isEmpty());
}

void TestCore::safeAppendKeepsEarlierRecords()
{
    TempHome home;
    const QString path = home.path() + QStringLiteral("/log");
    // The first append creates the file, and the second adds to its end.
    QCOMPARE(SafeFile::append(path, "one\r\n", true), QString());
    QCOMPARE(SafeFile::append(path, "two\r\n", true), QString());
    QCOMPARE(home.read(QStringLiteral("log")), QByteArray("one\r\ntwo\r\n"));

    const QString folder = home.path() + QStringLiteral("/a/b/c");
    QVERIFY(SafeFile::makeFolder(folder, true));
    // makeFolder creates the intermediate folders and succeeds again when they exist; the first of
    // them must not be readable by others.
    QVERIFY(SafeFile::makeFolder(folder, true)); // existing is fine
    QCOMPARE(QFileInfo(home.path() + QStringLiteral("/a")).permissions() & QFileDevice::ReadOther,
        QFileDevice::Permissions());
}

void TestCore::safeWriteOnAFullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("newSize");
    // Below the write buffer the bytes reach the disk only at the flush
    // before the rename; above it, at the write itself.
    QTest::newRow("small, refused at the flush") << 300;
    QTest::newRow("large, refused at the write") << 200 * 1024;
}

void TestCore::safeWriteOnAFullDiskKeepsTheOldFile()
{
    QFETCH(int, newSize);
    TempHome home;
    // The tests work inside a SmallDisk folder; fill and release around the writes below are
    // expected to take and return its free space.
    SmallDisk disk(home.path() + QStringLiteral("/disk"));
    const QString path = disk.path() + QStringLiteral("/Dispensado.txt");
    const QByteArray old = "a dispensed pack\r\n";
    QCOMPARE(SafeFile::writeWhole(path, old, true), QString());
    disk.fill();

    const QString error = SafeFile::writeWhole(path, QByteArray(newSize, 'n'), true);
    // The error is Spanish text for the user that must name the failure and the lack of disk
    // space.
    QVERIFY2(error.contains(QStringLiteral("No se puede")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("no queda espacio en el disco")), qPrintable(error));
    // The failed replacement leaves the old content intact.
    QCOMPARE(SafeFile::read(path), old);
    // No temporary file is left behind to take the space.
    QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    // Apart from .filler, the folder must hold only the original file.
    left.removeAll(QStringLiteral(".filler"));
    QCOMPARE(left, QStringList { QStringLiteral("Dispensado.txt") });

    // Replacement separates writing from commit, and commit reports the failure as a non-empty
    // message.
    SafeFile::Replacement pieces(path);
    pieces.write(QByteArray(newSize, 'p'));
    QVERIFY(!pieces.commit().isEmpty());
    QCOMPARE(SafeFile::read(path), old);

    // An append that fills the last block and then finds no room leaves
    // no head of its record.
    QVERIFY(SafeFile::append(path, QByteArray(3 * 4096, 'a'), true).contains(QStringLiteral("no queda espacio")));
    QCOMPARE(SafeFile::read(path), old);

    // Once the space is freed, the same path is replaced normally, so the failed attempts leave
    // nothing in the way.
    disk.release();
    QCOMPARE(SafeFile::writeWhole(path, "after\r\n", true), QString());
    QCOMPARE(SafeFile::read(path), QByteArray("after\r\n"));
}

void TestCore::readTakesUpToTheCap_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<QByteArray>("expected");
    // A cap of 4 on ten bytes returns the first four, and a file exactly the cap's size comes back
    // whole.
    QTest::newRow("whole file under the cap") << QByteArray("0123456789") << qint64(100) << QByteArray("0123456789");
    QTest::newRow("file the size of the cap") << QByteArray("0123456789") << qint64(10) << QByteArray("0123456789");
    QTest::newRow("file cut at the cap") << QByteArray("0123456789") << qint64(4) << QByteArray("0123");
    QTest::newRow("empty file") << QByteArray() << qint64(100) << QByteArray();
}

// A small file reads whole and holds no more memory than it needs, however
// large the cap: every read used to keep the cap's size set aside.
void TestCore::readTakesUpToTheCap()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, cap);
    TempHome home;
    const QString path = home.write(QStringLiteral("file.txt"), content);
    bool ok = false;
    QFETCH(QByteArray, expected);
    // ok is true even when the file is cut at the cap.
    QCOMPARE(SafeFile::read(path, &ok, cap), expected);
    QVERIFY(ok);
    // With the default cap, the array returned for a ten-byte file must hold less than 1 MiB of
    // capacity.
    QVERIFY(SafeFile::read(path).capacity() < 1024 * 1024);
    // A missing file sets ok to false.
    SafeFile::read(home.path() + QStringLiteral("/missing.txt"), &ok);
    QVERIFY(!ok);
}

void TestCore::splitLinesTakesEveryLineEnd()
{
    // CR LF, LF and a lone CR all end a line, and a last line without a line end is still
    // returned.
    const QList<QByteArray> lines = TextCodec::splitLines("a\r\nb\nc\rd");
    QCOMPARE(lines, (QList<QByteArray> { "a", "b", "c", "d" }));
    // The text gives "a" and one empty line: nothing follows the last CR LF, so no third line is
    // added.
    QCOMPARE(TextCodec::splitLines("a\r\n\r\n").size(), 2);
    // CP850 has its own table, separate from CP1252, and maps byte A4 to ñ.
    QCOMPARE(TextCodec::fromCp850("\xA4"), QStringLiteral("ñ"));
}

void TestCore::clockGivesDayMonthYear()
{
    // setFixed pins every Clock reading to this moment.
    Clock::setFixed(QDateTime(QDate(2026, 3, 31), QTime(9, 5, 7)));
    // The date prints day first, with a two-digit day and month.
    QCOMPARE(Clock::shortDateText(), QStringLiteral("31/03/2026"));
    QCOMPARE(Clock::timeText(), QStringLiteral("09:05:07"));
    // 9:05:07 is 9 * 3600 + 5 * 60 + 7 = 32707 seconds.
    QCOMPARE(Clock::secondsSinceMidnight(), 9 * 3600 + 5 * 60 + 7.0);
    // An empty QDateTime returns Clock to the system time, so later code is not left frozen.
    Clock::setFixed({});
    QVERIFY(Clock::today().isValid());
}

// QTEST_GUILESS_MAIN builds a main that runs these tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
