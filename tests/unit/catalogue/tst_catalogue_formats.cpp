/*
 * Tests the catalogue file formats with Qt Test data-driven slots. Covered are parsing of the
 * layout file (numbered sections of columns and values), turning distributor price lines into
 * fixed-width 98-byte catalogue records, and loading those records into two lists split by code.
 * Code lookup, pricing from a charge table, name-search keys and grid rows are checked too, as is
 * the 44-byte own-product extract with its number format. A slot with a matching _data slot runs
 * once per row and fetches that row's columns by name. Layouts come from the fixture home or from
 * typesWith, and catalogues that need a home directory get a fresh TempHome each run.
 */
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueList.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/CatalogueRecord.h"
#include "catalogue/CatalogueTypes.h"
#include "catalogue/ChargeTable.h"
#include "catalogue/CommonNameFile.h"
#include "catalogue/NameSearch.h"
#include "catalogue/OemText.h"
#include "catalogue/OwnProductExtract.h"
#include "core/TextCodec.h"
#include "ProductFilesFixture.h"
#include "TempHome.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

#include <limits>

using namespace ProductFilesFixture;

namespace {

// Parses the layout file kept in the fixture home, so these tests read the same fields and values
// as the fixture price file.
CatalogueTypes fixtureTypes()
{
    return CatalogueTypes::parse(fixture(QStringLiteral("home/catalogo/catalogo-tipos.txt")));
}

// A layout like the fixture's, with the price format and the optional fields
// varied.
CatalogueTypes typesWith(const QString &format, bool field6, bool field7)
{
    // The layout text uses the file's own syntax. A "<n-Label>" header opens field n, a
    // "%start,length" line gives its column, and any further lines are its values. The "<Precios>"
    // section holds only the price format. Fields 0 to 5 always appear: code 1-6, name 7-36, cost
    // 37-44, PVP 45-52, VAT 53 and type 54-55. The VAT values are listed in the order whose index
    // the builder writes.
    QString text = QStringLiteral("<Precios>\r\n") + format
        + QStringLiteral("\r\n<0-C>\r\n%1,6\r\n<1-N>\r\n%7,30\r\n<2-C>\r\n%37,8\r\n<3-P>\r\n%45,8\r\n"
                         "<4-IVA>\r\n%53,1\r\n0-General G\r\nB-Reducido R\r\nC-Super S\r\nE-Exento E\r\n"
                         "<5-Tipos>\r\n%54,2\r\nM-Medicamentos\r\n");
    // Field 6 is the one-character column 56 that replaces the second type character when it is
    // present.
    if (field6)
        text += QStringLiteral("<6-F>\r\n%56,1\r\n");
    // Fields 7 and 8 (bought 57-58, free 59-60) are added together. With them missing, the builder
    // writes blanks for both and no bonus flag.
    if (field7)
        text += QStringLiteral("<7-Compra>\r\n%57,2\r\n<8-Regalo>\r\n%59,2\r\n");
    // The layout is encoded as CP1252, because the parser reads bytes the way the real file is
    // stored.
    return CatalogueTypes::parse(TextCodec::toCp1252(text));
}

// Builds one catalogue record in memory: 97 blanks with the code and name put into place, then '#'
// and CRLF. That makes 100 bytes per record. Without the line end it is 98 bytes with '#' last,
// the same shape the builder writes, so the loader tests can work out record offsets by
// multiplying by 100.
QByteArray catalogueRecordLine(const QString &code, const QString &name = QStringLiteral("PRODUCTO"))
{
    QByteArray data(97, ' ');
    put(data, 1, code);
    put(data, 44, name);
    return data + "#\r\n";
}

} // namespace

// The private slots are Qt Test cases. QTest runs each one in declaration order, and runs any slot
// that has a matching _data slot once per data row.
class TestCatalogueFormats : public QObject
{
    Q_OBJECT

private slots:
    void typesFileSections();
    void typesSectionsCountFromZeroAndHoldTwentyOne();
    void priceText_data();
    void priceText();
    void distributorEntry_data();
    void distributorEntry();
    void buildWritesTheExpectedCatalogue();
    void buildWithoutPharmacyDataOrPriceLines();
    void shortPriceLinesAreTold_data();
    void shortPriceLinesAreTold();
    void hugeLayoutColumnKeepsItsLength();
    void loaderSplitsListsAtSixHundredThousand();
    void loaderDropsPartialRecordAndReportsProgress();
    void findCatalogueEntry_data();
    void findCatalogueEntry();
    void numbersOutOfRangeAreTold_data();
    void numbersOutOfRangeAreTold();
    void chargeTableParse_data();
    void chargeTableParse();
    void effectivePrice_data();
    void effectivePrice();
    void nameKey_data();
    void nameKey();
    void searchEntryAndGridRow();
    void formatNumber_data();
    void formatNumber();
    void ownProductRecordSkips_data();
    void ownProductRecordSkips();
    void ownProductRecordLayout();
    void ownProductExtractOrder();
    void convertOemText();
    void commonNameFiles();
};

void TestCatalogueFormats::typesFileSections()
{
    // The fixture layout uses the "pensada" price format and has no values under field 6.
    const CatalogueTypes types = fixtureTypes();
    QCOMPARE(types.distributor(), QStringLiteral("Distribuidora de Prueba"));
    QCOMPARE(types.caption(), QStringLiteral("Catálogo de Distribuidora de Prueba"));
    QCOMPARE(types.fileName(), QStringLiteral("tarifa.txt"));
    QCOMPARE(types.priceFormat(), QStringLiteral("pensada"));
    // Fields are looked up by their section number. Start is the 1-based column written after '%'
    // in the layout file, and length is the number after the comma.
    QCOMPARE(types.FieldLayout(1).start, 7);
    QCOMPARE(types.FieldLayout(1).length, 30);
    QCOMPARE(types.FieldLayout(8).start, 58);
    QCOMPARE(types.FieldLayout(8).length, 2);
    QCOMPARE(types.FieldValues(4).size(), 4);
    // A value line is kept whole, including its padding, so the VAT letter is at the line's end
    // here.
    QCOMPARE(types.value(4, 2), QStringLiteral("C-Superreducido    S"));
    QCOMPARE(types.FieldValues(5),
        QStringList(
            { QStringLiteral("M-Medicamentos"), QStringLiteral("P-Parafarmacia"), QStringLiteral("D-Dietética") }));
    // Each tab title is the first eight characters after the "X-" prefix of a field 5 value. For
    // example, "M-Medicamentos" gives "Medicame".
    QCOMPARE(types.typeTabs(),
        QStringList({ QStringLiteral("Medicame"), QStringLiteral("Parafarm"), QStringLiteral("Dietétic") }));
    QVERIFY(types.FieldValues(6).isEmpty());
    // Asking for a value index that a field does not have gives an empty string rather than
    // failing.
    QCOMPARE(types.value(6, 0), QString());
}

void TestCatalogueFormats::typesSectionsCountFromZeroAndHoldTwentyOne()
{
    // Field 3 appears twice: first with "uno" and "dos", then again with only "tres". Field 2 gets
    // 25 values, v0 to v24.
    QByteArray text = "<3-X>\r\nuno\r\ndos\r\n<3-X>\r\ntres\r\n<2-Y>\r\n";
    for (int i = 0; i < 25; ++i)
        text += "v" + QByteArray::number(i) + "\r\n";
    const CatalogueTypes types = CatalogueTypes::parse(text);
    // The repeated section starts again from entry 0.
    QCOMPARE(types.FieldValues(3), QStringList({ QStringLiteral("tres"), QStringLiteral("dos") }));
    // A field keeps at most 21 values. Of v0 to v24, only v0 to v20 are stored and the rest are
    // dropped.
    QCOMPARE(types.FieldValues(2).size(), 21);
    QCOMPARE(types.FieldValues(2).last(), QStringLiteral("v20"));
}

void TestCatalogueFormats::priceText_data()
{
    QTest::addColumn<QByteArray>("price");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("expected");
    // In "pensada" the digits carry an implied two decimals. The first character is dropped and a
    // point goes before the last two, so the width stays 8: "00012345" becomes "00123.45".
    QTest::newRow("pensada") << QByteArray("00012345") << "pensada" << QByteArray("00123.45");
    // In "coma" the decimal comma is replaced by a point in place. Leading blanks and the width
    // stay as they are.
    QTest::newRow("coma") << QByteArray("  123,45") << "coma" << QByteArray("  123.45");
    QTest::newRow("coma zero") << QByteArray("    0,00") << "coma" << QByteArray("    0.00");
    // An empty format, or any name other than the two above, returns the price bytes unchanged.
    QTest::newRow("other format unchanged") << QByteArray("  123.45") << "" << QByteArray("  123.45");
}

void TestCatalogueFormats::priceText()
{
    QFETCH(QByteArray, price);
    QFETCH(QString, format);
    QFETCH(QByteArray, expected);
    QCOMPARE(CatalogueBuilder::priceText(price, format), expected);
}

void TestCatalogueFormats::distributorEntry_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("field6");
    QTest::addColumn<bool>("field7");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");

    // Input columns follow typesWith: code 6, name 30, cost 8, PVP 8, VAT 1, type 2, field 6 of 1,
    // bought 2 and free 2, for 60 characters in all.
    const QByteArray name = QByteArray("ASPIRINA 500 MG").leftJustified(30, ' ');
    //                            code    name  cost      pvp       vat type f6  bought free
    const QByteArray base = "712786" + name + "00000150" + "00000310";
    // Output layout: code, a literal 'B', name, the two converted prices, the VAT index, the type,
    // bought, a bonus flag and free. VAT "C" is the third value line ("C-Super S"), so its index 2
    // is written.
    QTest::newRow("pensada, VAT C is digit 2, bonus")
        << "pensada" << true << true << base + "C" + "MX" + "A" + "05" + "01"
        << "712786B" + name + "00001.50" + "00003.10" + "2" + "MA" + "05" + "+" + "01";
    QTest::newRow("VAT B is digit 1") << "pensada" << true << true << base + "B" + "MX" + "A" + "  " + "  "
                                      << "712786B" + name + "00001.50" + "00003.10" + "1" + "MA" + "  " + " " + "  ";
    QTest::newRow("VAT E is digit 3") << "pensada" << true << true << base + "E" + "MX" + "A" + "  " + "  "
                                      << "712786B" + name + "00001.50" + "00003.10" + "3" + "MA" + "  " + " " + "  ";
    // Index 0 ("0-General G") is not replaced by its digit; the character read from the line is
    // kept. It shows as "0" here only because the code itself is "0".
    QTest::newRow("first VAT line is not translated")
        << "pensada" << true << true << base + "0" + "MX" + "A" + "  " + "  "
        << "712786B" + name + "00001.50" + "00003.10" + "0" + "MA" + "  " + " " + "  ";
    // A VAT character that matches no value line is copied as it is.
    QTest::newRow("unknown VAT code stays")
        << "pensada" << true << true << base + "X" + "MX" + "A" + "  " + "  "
        << "712786B" + name + "00001.50" + "00003.10" + "X" + "MA" + "  " + " " + "  ";
    // The '+' bonus flag is written only when bought is present and not zero. With bought "00" the
    // flag is a blank, and free is still copied.
    QTest::newRow("bought zero gives no bonus flag")
        << "pensada" << true << true << base + "B" + "MX" + "A" + "00" + "03"
        << "712786B" + name + "00001.50" + "00003.10" + "1" + "MA" + "00" + " " + "03";
    // The type is the first character of field 5 followed by field 6. For example, "MX" with field
    // 6 "A" gives "MA". Without a field 6 column, both read characters are kept.
    QTest::newRow("without field 6 the type keeps both characters")
        << "pensada" << false << true << base + "B" + "MX" + "A" + "  " + "  "
        << "712786B" + name + "00001.50" + "00003.10" + "1" + "MX" + "  " + " " + "  ";
    QTest::newRow("without field 7 no bonus is read")
        << "pensada" << true << false << base + "B" + "MX" + "A" + "05" + "01"
        << "712786B" + name + "00001.50" + "00003.10" + "1" + "MA" + "  " + " " + "  ";
    const QByteArray comma = "712786" + name + "    1,50" + "    3,10";
    QTest::newRow("coma prices") << "coma" << true << true << comma + "B" + "MX" + "A" + "  " + "  "
                                 << "712786B" + name + "    1.50" + "    3.10" + "1" + "MA" + "  " + " " + "  ";
    // Columns past the end of a short line read as blanks. The blank cost and PVP still go through
    // "pensada" and become "     .  ". VAT, type, bought, flag and free are all blank. The entry
    // keeps its full fixed length.
    QTest::newRow("short line gives padded fields")
        << "pensada" << true << true << QByteArray("1234")
        << "1234  B" + QByteArray(30, ' ') + "     .  " + "     .  " + " " + "  " + "  " + " " + "  ";
}

void TestCatalogueFormats::distributorEntry()
{
    QFETCH(QString, format);
    QFETCH(bool, field6);
    QFETCH(bool, field7);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    const QByteArray entry = CatalogueBuilder(typesWith(format, field6, field7)).distributorEntry(line);
    QCOMPARE(entry, expected);
    // Every entry, short input included, has exactly kDistributorEntryLength bytes.
    QCOMPARE(entry.size(), CatalogueBuilder::kDistributorEntryLength);
}

void TestCatalogueFormats::buildWritesTheExpectedCatalogue()
{
    CatalogueList parapharmacy;
    CatalogueList medicines;
    // build merges the fixture price file with BAmini and fills the two lists passed in. Passing
    // the lists is optional, as the test below shows.
    const CatalogueBuilder::Result result
        = CatalogueBuilder(fixtureTypes())
              .build(fixture(QStringLiteral("home/catalogo/tarifa.txt")),
                  fixture(QStringLiteral("home/catalogo/BAmini.txt")), &parapharmacy, &medicines);
    const QByteArray expected = fixture(QStringLiteral("expected/catalogo.txt"));
    QCOMPARE(result.bytes, expected);
    QCOMPARE(result.records, 7);
    for (const QByteArray &line : TextCodec::splitLines(result.bytes)) {
        // Each written record is 98 bytes once its line end is split off, and its last byte, at
        // index 97, is '#'.
        QCOMPARE(line.size(), 98);
        QCOMPARE(line.at(97), '#');
    }
    // The built lists are what loading the written file gives.
    QCOMPARE(parapharmacy.count(), 3);
    QCOMPARE(medicines.count(), 4);
    // The split puts codes up to "599999" in parapharmacy and "600000" on in medicines. Records
    // are numbered from 1 across the whole file, so the third parapharmacy line is record 3.
    QCOMPARE(parapharmacy.line(2).first(6), QByteArrayView("599999"));
    QCOMPARE(parapharmacy.recordNumber(2), 3);
    QCOMPARE(medicines.line(0).first(6), QByteArrayView("600000"));
    QCOMPARE(medicines.recordNumber(0), 4);
    // Records take 100 bytes with CRLF, so offset 300 is the fourth record. Its list text is the
    // 98-byte record followed by its number right-aligned in six characters, here "     4".
    QCOMPARE(medicines.entryText(0), TextCodec::fromCp1252(expected.mid(300, 98)) + QStringLiteral("     4"));
}

void TestCatalogueFormats::buildWithoutPharmacyDataOrPriceLines()
{
    const CatalogueBuilder builder(fixtureTypes());
    // Products only in BAmini never make a record.
    QCOMPARE(builder.build(QByteArray(), fixture(QStringLiteral("home/catalogo/BAmini.txt"))).records, 0);
    // Without BAmini every record has blanks in 7-43.
    const CatalogueBuilder::Result alone = builder.build(fixture(QStringLiteral("home/catalogo/tarifa.txt")), {});
    QCOMPARE(alone.records, 7);
    for (const QByteArray &line : TextCodec::splitLines(alone.bytes))
        QCOMPARE(line.mid(6, 37), QByteArray(37, ' '));
}

void TestCatalogueFormats::shortPriceLinesAreTold_data()
{
    QTest::addColumn<QByteArray>("priceFile");
    QTest::addColumn<QList<qint64>>("shortLines");

    // A whole line is exactly 59 characters (6 + 30 + 16 + 7) and ends in four blanks, so chopping
    // one byte makes it short.
    const QByteArray full = "712786" + QByteArray("ASPIRINA").leftJustified(30, ' ') + "0000015000000310CMA    ";
    QTest::newRow("whole lines") << full + "\r\n" + full + "\r\n" << QList<qint64> {};
    QTest::newRow("trailing blanks cut from the last field") << full + "\r\n" + full.chopped(1) + "\r\n"
                                                             << QList<qint64> { 2 };
    QTest::newRow("code and name only") << full + "\r\n" + full + "\r\n" + full.left(36) << QList<qint64> { 3 };
    QTest::newRow("blank line between two") << full + "\r\n\r\n" + full + "\r\n" << QList<qint64> { 2 };
    QTest::newRow("LF and CR line ends count too") << full + "\n1234\r" + full + "\r\n654321\r\n"
                                                   << QList<qint64> { 2, 4 };
}

// A price line shorter than the layout is padded with blanks, as before, and
// its line number is told; every line still makes its record.
void TestCatalogueFormats::shortPriceLinesAreTold()
{
    QFETCH(QByteArray, priceFile);
    QFETCH(QList<qint64>, shortLines);
    const CatalogueBuilder builder(fixtureTypes());
    // The needed length is the end of the last field in the fixture layout. Field 8 starts at 58
    // with length 2, so it ends at 58 + 2 - 1 = 59.
    QCOMPARE(builder.lineLength(), 59);
    const CatalogueBuilder::Result result = builder.build(priceFile, {});
    QCOMPARE(result.shortLines, shortLines);
    // The record count equals the number of split lines, so no short or blank line is skipped.
    QCOMPARE(result.records, qint64(TextCodec::splitLines(priceFile).size()));
    for (const QByteArray &line : TextCodec::splitLines(result.bytes))
        QCOMPARE(line.size(), 98);

    // The text holds one sentence per short line number and is empty when the list is empty.
    const QString text = builder.shortLinesText(shortLines);
    if (shortLines.isEmpty())
        QVERIFY(text.isEmpty());
    for (const qint64 number : shortLines) {
        QVERIFY2(text.contains(QStringLiteral("tarifa.txt: la línea %1 es más corta que los campos de "
                                              "catalogo-tipos.txt (59 caracteres)")
                                   .arg(number)),
            qPrintable(text));
    }
}

// Found by fuzz_catalogue: a layout column whose length reads as the largest
// int. The length a line needs is its end, not a wrapped negative number, and
// every line of the price file is then short.
void TestCatalogueFormats::hugeLayoutColumnKeepsItsLength()
{
    QFile file(QStringLiteral(QM_TEST_DATA "/catalogue/fuzz/huge-layout-column"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The fuzz file holds parts separated by NUL bytes; only the first part, the layout, is used
    // here.
    const QList<QByteArray> parts = file.readAll().split('\0');
    const CatalogueBuilder builder(CatalogueTypes::parse(parts.at(0)));
    // The sum is computed in qint64. A column whose start and INT_MAX length add past the int
    // range gives a positive length needed, not a negative one.
    QCOMPARE(builder.lineLength(), qint64(55) + std::numeric_limits<int>::max());
    const CatalogueBuilder::Result result = builder.build("712786ASPIRINA\r\n", {});
    QCOMPARE(result.shortLines, QList<qint64> { 1 });
}

void TestCatalogueFormats::loaderSplitsListsAtSixHundredThousand()
{
    // Codes "000001" and "599999" go to parapharmacy, and "600000" and "999999" go to medicines.
    // "A00001" also goes to parapharmacy, so a code that is not all digits does not count as a
    // medicine code.
    QByteArray bytes = catalogueRecordLine(QStringLiteral("000001")) + catalogueRecordLine(QStringLiteral("599999"))
        + catalogueRecordLine(QStringLiteral("600000")) + catalogueRecordLine(QStringLiteral("A00001"))
        + catalogueRecordLine(QStringLiteral("999999"));
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    CatalogueList parapharmacy;
    CatalogueList medicines;
    const CatalogueLoader::Result result = CatalogueLoader::load(buffer, parapharmacy, medicines);
    QCOMPARE(result.records, 5);
    // Five whole 100-byte records consume the buffer exactly, so no bytes are left over.
    QCOMPARE(result.leftoverBytes, 0);
    QCOMPARE(parapharmacy.count(), 3);
    QCOMPARE(medicines.count(), 2);
    QCOMPARE(parapharmacy.recordNumber(1), 2);
    QCOMPARE(parapharmacy.line(1).first(6), QByteArrayView("599999"));
    // A stored line keeps its '#' terminator but not the CRLF.
    QCOMPARE(parapharmacy.line(1).last(1), QByteArrayView("#"));
    QCOMPARE(parapharmacy.line(2).first(6), QByteArrayView("A00001"));
    QCOMPARE(medicines.recordNumber(0), 3);
    QCOMPARE(medicines.recordNumber(1), 5);
    QCOMPARE(medicines.entryText(1).right(6), QStringLiteral("     5"));
    // Entry text is the 98-byte record plus six characters for the record number, 104 in all.
    QCOMPARE(medicines.entryText(1).size(), 104);
}

void TestCatalogueFormats::loaderDropsPartialRecordAndReportsProgress()
{
    QByteArray bytes;
    for (int i = 1; i <= 250; ++i)
        bytes += catalogueRecordLine(QString::number(700000 + i));
    // A 60-byte tail of a record, without '#' or a line end, follows the 250 whole records.
    bytes += catalogueRecordLine(QStringLiteral("800000")).left(60);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    CatalogueList parapharmacy;
    CatalogueList medicines;
    QList<int> seen;
    const CatalogueLoader::Result result
        = CatalogueLoader::load(buffer, parapharmacy, medicines, [&](int percent) { seen.append(percent); });
    QCOMPARE(result.records, 250);
    // The partial tail is not stored; its 60 bytes are returned as leftover, so "800000" cannot be
    // found.
    QCOMPARE(result.leftoverBytes, 60);
    QCOMPARE(medicines.count(), 250);
    QCOMPARE(medicines.indexOf("800000"), -1);
    // Each whole percent once, in order, ending at 100.
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last(), 100);
    // The callback gets whole percents. Since each value is greater than the last and the final
    // one is 100, there can be at most 101 calls.
    QVERIFY(seen.size() <= 101);
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY(seen.at(i) > seen.at(i - 1));
}

void TestCatalogueFormats::findCatalogueEntry_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("record");
    // A match returns the 1-based record number across both lists, and 0 means no match.
    QTest::newRow("last parapharmacy code") << "599999" << qint64(2);
    QTest::newRow("first medicine code") << "600000" << qint64(3);
    // When one code has two records, the first one, record 4, is returned.
    QTest::newRow("first of two records of a code") << "712786" << qint64(4);
    // Only a six-character code is looked up. Shorter, longer, prefix and empty codes all return
    // 0.
    QTest::newRow("five characters") << "59999" << qint64(0);
    QTest::newRow("seven characters") << "6000000" << qint64(0);
    QTest::newRow("five-character prefix of a code") << "71278" << qint64(0);
    QTest::newRow("absent") << "123456" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
}

void TestCatalogueFormats::findCatalogueEntry()
{
    QFETCH(QString, code);
    QFETCH(qint64, record);
    QByteArray bytes = catalogueRecordLine(QStringLiteral("000001")) + catalogueRecordLine(QStringLiteral("599999"))
        + catalogueRecordLine(QStringLiteral("600000")) + catalogueRecordLine(QStringLiteral("712786"))
        + catalogueRecordLine(QStringLiteral("712786"));
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    TempHome home;
    Catalogue catalogue(home.paths());
    // The two lists owned by the catalogue are filled directly, with LCAT(1) taking the
    // parapharmacy list and LCAT(2) the medicine list.
    CatalogueLoader::load(buffer, catalogue.LCAT(1), catalogue.LCAT(2));
    QCOMPARE(catalogue.FindCatalogueEntry(code), record);
}

void TestCatalogueFormats::numbersOutOfRangeAreTold_data()
{
    QTest::addColumn<bool>("charges");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told");
    // The second line of cargos.txt is the group count. Accepted values run from -1 to 19, and a
    // number too big for an int is reported as out of range instead of wrapping.
    QTest::newRow("cargos.txt count")
        << true << QByteArray("5\r\n9999999999\r\n")
        << "cargos.txt: el número de grupos \"9999999999\" está fuera de rango (de -1 a 19)";
    QTest::newRow("cargos.txt negative count")
        << true << QByteArray("5\r\n-99999999999\r\n")
        << "cargos.txt: el número de grupos \"-99999999999\" está fuera de rango (de -1 a 19)";
    QTest::newRow("cargos.txt ordinary") << true << QByteArray("5\r\n-1\r\n") << QString();
    // An out-of-range layout column does not make parse fail. It is kept and reported through
    // layoutError, naming the column text and its field.
    QTest::newRow("layout column start")
        << false << QByteArray("<0-C>\r\n%99999999999,6\r\n")
        << "catalogo-tipos.txt: la columna \"%99999999999,6\" del campo 0 está fuera de rango";
    QTest::newRow("layout column length")
        << false << QByteArray("<1-N>\r\n%7,99999999999\r\n")
        << "catalogo-tipos.txt: la columna \"%7,99999999999\" del campo 1 está fuera de rango";
    QTest::newRow("layout ordinary") << false << QByteArray("<0-C>\r\n%1,6\r\n") << QString();
}

void TestCatalogueFormats::numbersOutOfRangeAreTold()
{
    QFETCH(bool, charges);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    QString error;
    // For charges, parse returns a table exactly when no error text is given. The error text is
    // passed out through the pointer.
    if (charges)
        QCOMPARE(ChargeTable::parse(bytes, &error).has_value(), told.isEmpty());
    else
        error = CatalogueTypes::parse(bytes).layoutError();
    QCOMPARE(error, told);
}

void TestCatalogueFormats::chargeTableParse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("rows");
    // The first line is the grouping mode and the second is N. N + 1 quoted rows follow, each
    // holding a group, a charge and a margin; empty quotes are allowed.
    QTest::newRow("three groups") << QByteArray(
        "5\r\n2\r\n\"M\",\"0\",\"20\"\r\n\"P\",\"1\",\"2\"\r\n\"D\",\"\",\"\"\r\n")
                                  << true << 3;
    // N of -1 means no rows, which is still a valid table.
    QTest::newRow("no groups") << QByteArray("5\r\n-1\r\n") << true << 0;
    // N of 2 needs three rows; with only one present, parse fails.
    QTest::newRow("values missing") << QByteArray("5\r\n2\r\n\"M\",\"0\",\"20\"\r\n") << false << 0;
    // N of 20 would need 21 rows, which is more than the table holds, so it fails even though the
    // rows are present.
    QTest::newRow("twenty groups do not fit")
        << QByteArray("6\r\n20\r\n") + QByteArray("\"A\",\"1\",\"2\"\r\n").repeated(21) << false << 0;
    QTest::newRow("nineteen is the most")
        << QByteArray("6\r\n19\r\n") + QByteArray("\"A\",\"1\",\"2\"\r\n").repeated(20) << true << 20;
    QTest::newRow("empty file") << QByteArray() << false << 0;
}

void TestCatalogueFormats::chargeTableParse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(int, rows);
    const std::optional<ChargeTable> table = ChargeTable::parse(bytes);
    QCOMPARE(table.has_value(), valid);
    if (!valid)
        return;
    // The table holds N + 1 rows, so N of 19 gives 20 rows and N of -1 gives none.
    QCOMPARE(table->N + 1, rows);
    // format writes the table back in the file syntax. Parsing that text again must give the same
    // text, which checks the round trip.
    QCOMPARE(ChargeTable::parse(table->format())->format(), table->format());
}

void TestCatalogueFormats::effectivePrice_data()
{
    QTest::addColumn<QByteArray>("charges");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("pvp");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("type"); // positions 91-92
    QTest::addColumn<QString>("expected");

    // With mode 5 the group is matched by the first character of the record's type, so 'M' and 'P'
    // select these rows.
    const QByteArray byType = "5\r\n1\r\n\"M-Medicamentos\",\"0\",\"20\"\r\n\"P-Parafarmacia\",\"10\",\"25\"\r\n";
    // With mode 6 the match uses the second type character, so the 'A' in "XA" selects row "A".
    const QByteArray bySecond = "6\r\n0\r\n\"A\",\"0\",\"20\"\r\n";
    QTest::newRow("cost 10, VAT 1, charge 0, margin 20") << byType << "   10.00"
                                                         << "    0.00"
                                                         << "1"
                                                         << "MA"
                                                         << "   13.50";
    // The type 'D' matches no row, so the built-in default row is used. This is the same result as
    // the empty-table row further down.
    QTest::newRow("group not in the table uses the default row") << byType << "   10.00"
                                                                 << "    0.00"
                                                                 << "3"
                                                                 << "DA"
                                                                 << "   18.57";
    // A blank PVP counts as zero, so a price is computed from the cost.
    QTest::newRow("VAT 0 with charge and margin") << byType << "   10.00"
                                                  << "        "
                                                  << "0"
                                                  << "PA"
                                                  << "   17.60";
    QTest::newRow("VAT 2") << byType << "    4.00"
                           << "    0.00"
                           << "2"
                           << "MA"
                           << "    5.23";
    QTest::newRow("grouping by the second character") << bySecond << "   10.00"
                                                      << "    0.00"
                                                      << "1"
                                                      << "XA"
                                                      << "   13.50";
    // Only VAT characters 0 to 3 are priced. A blank or a 4 writes "    0.00".
    QTest::newRow("VAT blank leaves the price zero") << byType << "   10.00"
                                                     << "    0.00"
                                                     << " "
                                                     << "MA"
                                                     << "    0.00";
    QTest::newRow("VAT 4 leaves the price zero") << byType << "   10.00"
                                                 << "    0.00"
                                                 << "4"
                                                 << "MA"
                                                 << "    0.00";
    // A PVP that is already nonzero is left as it is, and the cost is not used.
    QTest::newRow("a price is kept") << byType << "   10.00"
                                     << "    9.99"
                                     << "1"
                                     << "MA"
                                     << "    9.99";
    // A margin of 100 gives "    0.00" rather than a price.
    QTest::newRow("a margin of 100 gives no price") << QByteArray("5\r\n0\r\n\"M\",\"0\",\"100\"\r\n") << "   10.00"
                                                    << "    0.00"
                                                    << "1"
                                                    << "MA"
                                                    << "    0.00";
    QTest::newRow("empty table prices with the default row") << QByteArray() << "   10.00"
                                                             << "    0.00"
                                                             << "3"
                                                             << "MA"
                                                             << "   18.57";
    // With the default row: a price wider than the field keeps its leftmost
    // characters, and the cost reads as a number does anywhere.
    const struct
    {
        const char *name;
        const char *cost;
        const char *expected;
    } defaultRowCases[] = {
        { "a price too wide is cut", "99999.00", "185712.4" },
        { "a negative cost", "   -5.00", "   -9.29" },
        { "a cost with letters after it", "  12abc ", "   22.29" },
    };
    for (const auto &c : defaultRowCases)
        QTest::newRow(c.name) << QByteArray() << QString::fromLatin1(c.cost) << QStringLiteral("    0.00")
                              << QStringLiteral("3") << QStringLiteral("MA") << QString::fromLatin1(c.expected);
}

void TestCatalogueFormats::effectivePrice()
{
    QFETCH(QByteArray, charges);
    QFETCH(QString, cost);
    QFETCH(QString, pvp);
    QFETCH(QString, vat);
    QFETCH(QString, type);
    QFETCH(QString, expected);

    TempHome home;
    Catalogue catalogue(home.paths());
    // When parse fails, as it does for empty bytes, an empty ChargeTable is used, and pricing
    // falls back to the default row.
    catalogue.chargeTable() = ChargeTable::parse(charges).value_or(ChargeTable {});
    CatalogueRecord &record = catalogue.record();
    record.setField(CatalogueRecord::CostPos, 8, TextCodec::toCp1252(cost));
    record.setField(CatalogueRecord::PvpPos, 8, TextCodec::toCp1252(pvp));
    record.setField(CatalogueRecord::VatPos, 1, TextCodec::toCp1252(vat));
    record.setField(CatalogueRecord::TypeCodePos, 2, TextCodec::toCp1252(type));
    // The PVP field is 0-based bytes 81 to 88, so the two comparisons below cover every byte
    // outside it.
    const QByteArray before = record.bytes();
    catalogue.EffectivePrice();
    QCOMPARE(record.pvp(), expected);
    // Only the PVP field changes.
    QCOMPARE(record.bytes().left(81), before.left(81));
    QCOMPARE(record.bytes().mid(89), before.mid(89));
}

void TestCatalogueFormats::nameKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    // The key is a base-27 number over the first three characters. Letters A to Z count 1 to 26
    // and anything else counts 0. For example, ABC = 1*729 + 2*27 + 3 = 786.
    QTest::newRow("ABC") << "ABC" << 786;
    // Lower case counts as upper case, and characters after the third are ignored.
    QTest::newRow("lower case") << "abcdef" << 786;
    QTest::newRow("ZZZ") << "ZZZ" << 26 * 729 + 26 * 27 + 26;
    // Accented letters and Ñ count as 0, so ÁBC = 0*729 + 2*27 + 3 = 57, the same key as " BC".
    QTest::newRow("accented first letter") << QStringLiteral("ÁBC") << 2 * 27 + 3;
    QTest::newRow("ñ in the middle") << QStringLiteral("AÑO") << 729 + 15;
    QTest::newRow("digit") << "A1C" << 729 + 3;
    // A missing third character counts 0: AB = 729 + 2*27 = 783.
    QTest::newRow("two letters") << "AB" << 729 + 54;
    QTest::newRow("blank") << " BC" << 57;
}

void TestCatalogueFormats::nameKey()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QCOMPARE(NameSearch::nameKey(text), key);
}

void TestCatalogueFormats::searchEntryAndGridRow()
{
    const QString entry = NameSearch::entry(
        QStringLiteral("ASPIRINA 500 MG"), QStringLiteral("*"), QStringLiteral("    3.10"), QStringLiteral("712786"));
    // An entry is the name padded to 30 characters, the flag, the 8-character price, three blanks
    // and the 6-character code.
    QCOMPARE(entry, QStringLiteral("ASPIRINA 500 MG               *    3.10   712786"));
    const NameSearch::GridRow row = NameSearch::gridRow(entry);
    QCOMPARE(row.code, QStringLiteral("712786"));
    // gridRow splits at those fixed positions, so the name keeps its padding to 30 characters.
    QCOMPARE(row.name, QStringLiteral("ASPIRINA 500 MG").leftJustified(30));
    QCOMPARE(row.flag, QStringLiteral("*"));
    // The price has its blanks trimmed, and a zero price shows as empty.
    QCOMPARE(row.price, QStringLiteral("3.10"));
    QVERIFY(row.bold);

    const NameSearch::GridRow plain = NameSearch::gridRow(NameSearch::entry(
        QStringLiteral("GASAS"), QStringLiteral(" "), QStringLiteral("    0.00"), QStringLiteral("000123")));
    // With a blank flag and a zero price, the row is not bold and shows no price.
    QCOMPARE(plain.price, QString());
    QVERIFY(!plain.bold);
}

void TestCatalogueFormats::formatNumber_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("text");
    // Output is 7 characters with two decimals, right-aligned, with no thousands separator.
    QTest::newRow("zero") << 0.0f << QByteArray("   0.00");
    QTest::newRow("leading digit") << 0.5f << QByteArray("   0.50");
    QTest::newRow("two decimals") << 12.5f << QByteArray("  12.50");
    // A negative value is shown as its magnitude in parentheses, still within seven characters.
    QTest::newRow("negative in parentheses") << -12.5f << QByteArray("(12.50)");
    QTest::newRow("thousand without separator") << 1000.0f << QByteArray("1000.00");
    // Text longer than seven characters keeps its leftmost seven, so the last digits, or a closing
    // parenthesis, are lost.
    QTest::newRow("longer keeps leftmost seven") << 12345.67f << QByteArray("12345.6");
    QTest::newRow("long negative") << -1234.5f << QByteArray("(1234.5");
    // 0.125 is exact in binary and rounds half up to 0.13. The float nearest 2.675 is slightly
    // below it, so it rounds down to 2.67.
    QTest::newRow("half a cent rounds up") << 0.125f << QByteArray("   0.13");
    QTest::newRow("just below half a cent") << 2.675f << QByteArray("   2.67");
    // Four blank bytes read as a float give a value so small that it formats as zero.
    QTest::newRow("blank bytes") << std::bit_cast<float>(0x20202020u) << QByteArray("   0.00");
}

void TestCatalogueFormats::formatNumber()
{
    QFETCH(float, value);
    QFETCH(QByteArray, text);
    QCOMPARE(OwnProductExtract::formatNumber(value), text);
}

void TestCatalogueFormats::ownProductRecordSkips_data()
{
    QTest::addColumn<QString>("labgtCode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pvp");
    QTest::addColumn<bool>("written");
    // The LABGT record uses labgtCode while the base records keep "712786", and the name and PVP
    // go into all three records.
    QTest::newRow("complete") << "712786"
                              << "ASPIRINA"
                              << "    3.10" << true;
    // A record is written only when the LABGT code equals the product code.
    QTest::newRow("codes differ") << "712787"
                                  << "ASPIRINA"
                                  << "    3.10" << false;
    // A name starting with three blanks is skipped; one with two leading blanks is still written.
    QTest::newRow("name starts with three blanks") << "712786"
                                                   << "   ASPIRINA"
                                                   << "    3.10" << false;
    QTest::newRow("name starts with two blanks") << "712786"
                                                 << "  ASPIRINA"
                                                 << "    3.10" << true;
    // A zero PVP or a blank LABGT code also gives an empty record.
    QTest::newRow("zero PVP") << "712786"
                              << "ASPIRINA"
                              << "    0.00" << false;
    QTest::newRow("no LABGT code") << "      "
                                   << "ASPIRINA"
                                   << "    3.10" << false;
}

void TestCatalogueFormats::ownProductRecordSkips()
{
    QFETCH(QString, labgtCode);
    QFETCH(QString, name);
    QFETCH(QString, pvp);
    QFETCH(bool, written);
    Product product { QStringLiteral("712786"), name };
    product.pvp = pvp;
    Product grouped = product;
    grouped.code = labgtCode;
    const QByteArray record
        = OwnProductExtract::composeRecord(labgtRecord(grouped), baseARecord(product), baseyRecord(product));
    QCOMPARE(!record.isEmpty(), written);
}

void TestCatalogueFormats::ownProductRecordLayout()
{
    Product p { QStringLiteral("712786"), QStringLiteral("ASPIRINA") };
    p.typeLetter = QStringLiteral("R");
    p.contribution = QStringLiteral("01");
    // Only the rightmost seven characters of the reference price reach the record, so the "ab"
    // prefix is dropped.
    p.referencePrice = QStringLiteral("ab   3.10");
    p.first = 2.9f;
    p.second = -12345.5f;
    p.visa75 = QStringLiteral("7");
    p.visa = QStringLiteral("V");
    p.visaWithoutContribution = QStringLiteral("0");
    p.group = QStringLiteral("N02BA");
    p.lab = QStringLiteral("   77");
    const QByteArray record = OwnProductExtract::composeRecord(labgtRecord(p), baseARecord(p), baseyRecord(p));
    // Layout: code 6, type letter 1, contribution 2, reference price 7, the first and second
    // numbers as formatNumber gives them (7 each), the three visa characters, the group 5 and the
    // laboratory 5, then LF. -12345.5 becomes "(12345." because only seven characters are kept.
    QCOMPARE(record, QByteArray("712786R01   3.10   2.90(12345.7V0N02BA   77\n"));
    QCOMPARE(record.size(), OwnProductExtract::kRecordLength);
}

void TestCatalogueFormats::ownProductExtractOrder()
{
    QByteArray labgt;
    QByteArray baseA;
    QByteArray basey;
    const QStringList codes = { QStringLiteral("712786"), QStringLiteral("154321"), QStringLiteral("600000"),
        QStringLiteral("599999"), QStringLiteral("000123") };
    // Records are placed at slots 3, 6, 9, 12 and 15 in the given unsorted order, with blank slots
    // in between.
    qint64 r = 1;
    for (const QString &code : codes) {
        const Product p { code, QStringLiteral("PRODUCTO ") + code };
        placeRecord(labgt, r * 3, labgtRecord(p)); // gaps between records read blank
        placeRecord(baseA, r * 3, baseARecord(p));
        placeRecord(basey, r * 3, baseyRecord(p));
        ++r;
    }
    const OwnProductExtract::Result result = OwnProductExtract::generate(labgt, baseA, basey);
    // Blank slots make no records, so only the five products come out, 44 bytes each.
    QCOMPARE(result.count, 5);
    QCOMPARE(result.bytes.size(), 5 * 44);
    QStringList order;
    for (int i = 0; i < 5; ++i)
        order.append(QString::fromLatin1(result.bytes.mid(i * 44, 6)));
    // Output is sorted by ascending code whatever the input order.
    QCOMPARE(order,
        QStringList({ QStringLiteral("000123"), QStringLiteral("154321"), QStringLiteral("599999"),
            QStringLiteral("600000"), QStringLiteral("712786") }));
    // A second run on the same input gives the same bytes.
    QCOMPARE(OwnProductExtract::generate(labgt, baseA, basey).bytes, result.bytes);
}

void TestCatalogueFormats::convertOemText()
{
    // The text is encoded in CP850, the DOS code page, and ConvertOemText changes the bytes in
    // place.
    QByteArray text = TextCodec::toCp850(QStringLiteral("ÁÉÍÓÚÜ ñÑáéíóúü ç"));
    OemText::ConvertOemText(text);
    // Capital accented vowels lose their accent; ç is not in the table and
    // keeps its DOS byte.
    QCOMPARE(text.left(15), TextCodec::toCp1252(QStringLiteral("AEIOUÜ ñÑáéíóúü")));
    // Byte 0x87 is ç in CP850.
    QCOMPARE(text.at(16), char(0x87));
}

void TestCatalogueFormats::commonNameFiles()
{
    // The first line is a therapeutic group in CP850. The second is "A" padded to 70 characters,
    // used to test the line limit.
    const QByteArray groups = TextCodec::toCp850(QStringLiteral("N02BA ANALGÉSICOS Y ANTIPIRÉTICOS")) + "\r\n"
        + TextCodec::toCp850(QStringLiteral("A     ").leftJustified(70, u'x')) + "\r\n";
    const QList<CommonNameFile::Entry> entries = CommonNameFile::parse(groups, CommonNameFile::TherapeuticGroups);
    QCOMPARE(entries.size(), 2);
    // The code is the first six characters with their padding kept, and the name loses its
    // accents.
    QCOMPARE(entries.at(0).code, QStringLiteral("N02BA "));
    QCOMPARE(entries.at(0).name, QStringLiteral("ANALGESICOS Y ANTIPIRETICOS"));
    // A long line is kept only up to 61 characters.
    QCOMPARE(entries.at(1).line.size(), 61);

    const QByteArray labs = TextCodec::toCp850(QStringLiteral("  77  Laboratorios Españoles del Sur")) + "\r\n";
    // A laboratory line has a four-character code, and its name is cut to 20 characters with its
    // accents kept.
    const QList<CommonNameFile::Entry> labEntries = CommonNameFile::parse(labs, CommonNameFile::Laboratories);
    QCOMPARE(labEntries.at(0).code, QStringLiteral("  77"));
    QCOMPARE(labEntries.at(0).name, QStringLiteral("Laboratorios Español"));
}

// Builds a main that runs the slots under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestCatalogueFormats)
#include "tst_catalogue_formats.moc"
