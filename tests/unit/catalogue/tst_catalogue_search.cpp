// The name search against the straightforward algorithm it replaced, kept
// here as the reference: the same entries, in the same order, for fixture
// products and for generated catalogues and name indexes full of awkward
// names, numbers and index records.

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/NameSearch.h"
#include "catalogue/ProductRecord.h"
#include "catalogue/RecordFieldText.h"
#include "catalogue/TextOrder.h"
#include "core/BasicNumber.h"
#include "core/FixedRecordFile.h"
#include "core/Money.h"
#include "core/TextCodec.h"
#include "ProductFilesFixture.h"
#include "TempHome.h"

#include <QBuffer>
#include <QTest>

#include <limits>
#include <numeric>
#include <random>

using namespace ProductFilesFixture;

namespace Reference {

// Every entry copied with its record number before looking for the text; each
// hit read with its own seek and read.
QStringList searchCatalogue(Catalogue &catalogue, const QString &text)
{
    QStringList found;
    // The text is searched upper-cased and as CP1252 bytes; if the bytes do not decode back to the
    // same text, it holds a character CP1252 lacks and no entry can contain it, so the result
    // stays empty (as for "ĀBC" in textsFor).
    const QString upper = text.toUpper();
    const QByteArray needle = TextCodec::toCp1252(upper);
    if (TextCodec::fromCp1252(needle) != upper)
        return found;
    QByteArray entry;
    // Both lists, element 1 then element 2, are scanned in their own order, and that sets the
    // order the hits come in.
    for (int element = 1; element <= 2; ++element) {
        const CatalogueList &list = catalogue.LCAT(element);
        for (qsizetype i = 0; i < list.count(); ++i) {
            // The line and its record number right-justified in six form one entry, so a needle
            // such as "#     1" can run from a line's end into its number; a number of seven
            // digits, like 1234567, takes no padding.
            entry.clear();
            entry.append(list.line(i));
            entry += QByteArray::number(list.recordNumber(i)).rightJustified(6, ' ');
            if (!entry.contains(needle))
                continue;
            // Each hit is read from the file and priced before its entry is built, so
            // catalogue.record() is left holding the last hit, which the test compares against
            // searchByName's leftover buffer.
            catalogue.ReadCatalogueRecord(list.recordNumber(i));
            catalogue.EffectivePrice();
            const CatalogueRecord &r = catalogue.record();
            found.append(NameSearch::entry(r.name(), QStringLiteral(" "), r.pvp(), r.code()));
        }
    }
    return found;
}

// Each position and each product read and decoded on its own.
QStringList searchIndex(const QString &text, FixedRecordFile &innBd, FixedRecordFile &nomBd, FixedRecordFile &baseA)
{
    const QString wanted = text.toUpper();
    QStringList found;
    // The name key picks one inn-bd record whose first seven characters give the first nom-bd
    // position and whose next seven give the last one.
    const QString indexText = TextCodec::fromCp1252(innBd.read(NameSearch::nameKey(wanted)));
    const double first = basicVal(QStringView(indexText).left(7));
    double last = basicVal(QStringView(indexText).mid(7, 7));
    // A zero in either bound, or text that does not parse, means the key has no run; the index
    // record written for "ÑÑÑ" starts at 0 and so finds nothing.
    if (first == 0 || last == 0)
        return found;
    // Positions past the end of nom-bd are cut off and positions below 1 are raised to 1; for a
    // run of 2 to 99999 only the positions nom-bd really holds are read.
    last = qMin<double>(last, double(nomBd.recordCount()));
    const qint64 lowest = qMax<qint64>(1, qint64(first));
    // The run is walked from its last position down, so the hits come in descending position
    // order.
    for (qint64 position = qint64(last); position >= lowest; --position) {
        const double recordNumber = basicVal(TextCodec::fromCp1252(nomBd.read(position)));
        // Holes written as 0, blanks and text that parses below 1 are skipped, not read from base
        // A.
        if (recordNumber < 1)
            continue;
        const ProductRecord product(baseA.read(qint64(recordNumber)));
        const QString name = product.name();
        // Names that share a key need not share the text, so each product's name is checked for
        // the upper-cased text as a prefix.
        if (name.size() < wanted.size() || !name.startsWith(wanted))
            continue;
        found.append(NameSearch::entry(name, product.flag(), product.pvp(), product.code()));
    }
    return found;
}

} // namespace Reference

namespace {

// Words are mixed to give names with accents, characters outside Latin-1 but in CP1252, digits,
// lower case, blanks and "#", so that upper-casing and CP1252 conversion are both exercised.
const char *const kWords[] = { "ASPIRINA", "ASPARTAMO", "IBUPROFENO", "PAÑAL", "ÉTER", "CAFÉ", "ŒUVRE", "€URO", "GASA",
    "12", "500", "1", "AS", "a", "crema", "ÑU", "TOS", "  ", "#", "ZZZ", "Ab", "MG", "‰" };

QString randomName(std::mt19937 &random)
{
    // One to five words are drawn; a blank follows each word drawn while the count is odd, so
    // three words give "A B C " with a trailing blank and two give "AB " run together.
    std::uniform_int_distribution<int> word(0, int(std::size(kWords)) - 1);
    std::uniform_int_distribution<int> words(1, 5);
    QString name;
    for (int i = words(random); i > 0; --i)
        name += QString::fromUtf8(kWords[word(random)]) + (i % 2 ? QStringLiteral(" ") : QString());
    return name;
}

// Texts to search for: beginnings of names and pieces that reach into the
// prices, the codes, the record numbers and across entries.
QStringList textsFor(const QStringList &names)
{
    // Fixed texts cover the empty text, lower case, characters CP1252 lacks or maps outside
    // Latin-1, a zero-width space, and pieces of prices, codes, "#" and record numbers.
    QStringList texts { QString(), QStringLiteral("asp"), QStringLiteral("ASPIRINA"), QStringLiteral("PAÑ"),
        QStringLiteral("ÉTE"), QStringLiteral("€UR"), QStringLiteral("œuv"), QStringLiteral("ĀBC"),
        QStringLiteral("ASPIRINA ASPIRINA ASPIRINA ASPIRINA"), QStringLiteral("   "), QStringLiteral("1"),
        QStringLiteral("12"), QStringLiteral(" 1"), QStringLiteral("0 "), QStringLiteral("#"), QStringLiteral("# "),
        QStringLiteral("#     1"), QStringLiteral("#    12"), QStringLiteral("#   1"), QStringLiteral("9#"),
        QStringLiteral("50"), QStringLiteral(".00"), QStringLiteral("7 "), QStringLiteral("1 1"),
        QStringLiteral("A\u200BSP"), QStringLiteral("MG "), QStringLiteral("#7"), QStringLiteral("  #") };
    // Every 97th name adds its first 3, 5, 9 and 15 characters; a shorter name gives itself whole.
    for (qsizetype i = 0; i < names.size(); i += 97) {
        for (int length : { 3, 5, 9, 15 })
            texts.append(names.at(i).left(length));
    }
    return texts;
}

// A distributor price file of n lines at the fixture layout (code 1-6, name
// 7-36, cost 37-44, PVP 45-52, VAT 53, type 54), some without a price.
QByteArray priceFile(int n, std::mt19937 &random, QStringList *names)
{
    // Every 50th line repeats code 123456 and every fifth has a PVP of zero; names are cut to 30
    // bytes after CP1252 conversion, and cost doubled stays within eight digits (at most 199998).
    std::uniform_int_distribution<int> code(0, 999999);
    std::uniform_int_distribution<int> cents(0, 99999);
    QByteArray file;
    for (int i = 0; i < n; ++i) {
        const QString name = randomName(random);
        names->append(name);
        const int cost = cents(random);
        file += QByteArray::number(i % 50 == 0 ? 123456 : code(random)).rightJustified(6, '0')
            + TextCodec::toCp1252(name).leftJustified(30, ' ', true) + QByteArray::number(cost).rightJustified(8, '0')
            + QByteArray::number(i % 5 == 0 ? 0 : cost * 2).rightJustified(8, '0') + (i % 2 ? 'B' : '0')
            + (i % 3 ? 'M' : 'P') + "A    \r\n";
    }
    return file;
}

// A catalogo.txt of the codes in the order given: each record its code, a
// name with its position in the file, "#" and CR LF.
QByteArray catalogueFile(const QList<QByteArray> &codes)
{
    QByteArray file;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // Each record is 97 bytes of data, then "#" and CR LF, 100 bytes in all; checkLoad reads
        // records at multiples of 100 and takes the first 98 bytes of each as its line.
        const QByteArray data
            = QByteArray(codes.at(i) + "XXXX PRODUCTO " + QByteArray::number(i)).leftJustified(97, ' ');
        file += data + "#\r\n";
    }
    return file;
}

// Loads the file and checks each list against the records taken one by one
// in file order: the same lines and record numbers, and a look-up of every
// code (and of codes not there) giving the first entry a scan finds.
void checkLoad(const QByteArray &file, CatalogueList &parapharmacy, CatalogueList &medicines, QByteArray *buffer)
{
    // QBuffer needs a QByteArray it can point at, so the const file is copied first.
    QByteArray bytes = file;
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const CatalogueLoader::Result result = CatalogueLoader::load(device, parapharmacy, medicines, {}, buffer);
    // One record per 100 bytes is expected, so an empty file loads none.
    QCOMPARE(result.records, file.size() / 100);
    QList<QByteArray> lines[2];
    QList<qint64> numbers[2];
    // The expected lists are built by hand: each record goes to list 1 if its first byte is a
    // medicine's, else list 0, keeping file order and its 1-based record number.
    for (qsizetype r = 0; r * 100 < file.size(); ++r) {
        const QByteArray line = file.mid(r * 100, 98);
        const int l = CatalogueLoader::isMedicine(line.at(0)) ? 1 : 0;
        lines[l].append(line);
        numbers[l].append(r + 1);
    }
    const CatalogueList *lists[2] = { &parapharmacy, &medicines };
    for (int l = 0; l < 2; ++l) {
        const CatalogueList &list = *lists[l];
        QCOMPARE(list.count(), lines[l].size());
        // Codes that may be absent are always probed; each present code also adds its successor,
        // and a code that is not all digits parses as 0 and so probes "000001".
        QSet<QByteArray> codes { "000000", "ZZZZZZ", "599999", "600000", "      " };
        for (qsizetype i = 0; i < list.count(); ++i) {
            QCOMPARE(list.line(i), QByteArrayView(lines[l].at(i)));
            QCOMPARE(list.recordNumber(i), numbers[l].at(i));
            const QByteArray code = lines[l].at(i).left(6);
            codes << code << QByteArray::number(code.toLongLong() + 1).rightJustified(6, '0');
        }
        for (const QByteArray &code : codes) {
            // The expected answer is the first line in list order that starts with the code, or -1
            // if none does.
            qsizetype first = -1;
            for (qsizetype i = 0; i < lines[l].size() && first < 0; ++i) {
                if (lines[l].at(i).startsWith(code))
                    first = i;
            }
            QCOMPARE(list.indexOf(code), first);
        }
        // Entry search is checked against a plain contains over each entry's text converted to
        // CP1252.
        for (const char *needle : { "PRODUCTO 1", "7 ", "1" }) {
            QList<qsizetype> expected;
            for (qsizetype i = 0; i < list.count(); ++i) {
                if (TextCodec::toCp1252(list.entryText(i)).contains(needle))
                    expected.append(i);
            }
            QCOMPARE(list.entriesContaining(needle), expected);
        }
    }
}

} // namespace

// Each slot sets a replacement routine against a plain scan, a general reading or a reference
// search, on fixture or seeded random data.
class TestCatalogueSearch : public QObject
{
    Q_OBJECT

private slots:
    void catalogueSearchFindsWhatItAlwaysFound_data();
    void catalogueSearchFindsWhatItAlwaysFound();
    void indexSearchFindsWhatItAlwaysFound();
    void entriesContainingSeesEachEntryAlone();
    void recordReaderReadsAsTheFileDoes();
    void codeLookUpGivesTheFirstEntryInAnyOrder();
    void loadedListsAnswerAsAScanWould_data();
    void loadedListsAnswerAsAScanWould();
    void listsKeepTheirBytesWhenTheBufferIsReadAgain();
    void sortedTextsKeepTheComparisonsOrder();
    void fieldTextsReadAsTheGeneralReading();
};

void TestCatalogueSearch::catalogueSearchFindsWhatItAlwaysFound_data()
{
    // Zero records keeps the fixture's own tarifa.txt; a positive count replaces it with a
    // generated one.
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("fileOpen");
    QTest::newRow("fixture") << 0 << true;
    QTest::newRow("generated") << 3000 << true;
    QTest::newRow("generated, file 25 closed") << 500 << false;
}

void TestCatalogueSearch::catalogueSearchFindsWhatItAlwaysFound()
{
    QFETCH(int, records);
    QFETCH(bool, fileOpen);
    TempHome home;
    for (const char *name : { "catalogo-tipos.txt", "tarifa.txt", "BAmini.txt", "cargos.txt" })
        home.write(QStringLiteral("catalogo/") + QLatin1String(name),
            fixture(QStringLiteral("home/catalogo/") + QLatin1String(name)));
    std::mt19937 random(17);
    QStringList names;
    // The generated price file is written over the fixture copy, and the seeded generator makes
    // each run give the same data.
    if (records > 0)
        home.write(QStringLiteral("catalogo/tarifa.txt"), priceFile(records, random, &names));
    Catalogue catalogue(home.paths());
    QVERIFY2(catalogue.buildCatalogue().error.isEmpty(), "build");
    catalogue.loadChargeTable();
    // When openCatalogueFile is not called, the product files are opened instead, so the search
    // runs without that file open.
    if (fileOpen)
        QVERIFY(catalogue.openCatalogueFile());
    else
        catalogue.OpenProductFiles(9);
    const QStringList texts = textsFor(names);
    int hits = 0;
    for (const QString &text : texts) {
        const QStringList got = catalogue.searchByName(text, 4);
        // The record buffer is taken right after searchByName, then compared once the reference
        // has run, so the new search must leave the same record loaded as reading each hit in turn
        // does.
        const QByteArray bufferAfter = catalogue.record().bytes();
        const QStringList expected = Reference::searchCatalogue(catalogue, text);
        QCOMPARE(got, expected);
        QCOMPARE(bufferAfter, catalogue.record().bytes());
        hits += int(got.size());
    }
    // At least one hit is required, so the comparisons are not all between empty lists.
    QVERIFY(hits > 0);
}

void TestCatalogueSearch::indexSearchFindsWhatItAlwaysFound()
{
    std::mt19937 random(1717);
    ProductSet set = sampleProducts();
    QStringList names;
    std::uniform_int_distribution<int> recordNumber(1, 6000);
    QMultiMap<int, qint64> byKey;
    for (int i = 0; i < 1500; ++i) {
        const QString name = randomName(random);
        names.append(name);
        // Products go to random base A records 100001 to 106000; two draws may land on the same
        // record, and the later product then overwrites it while both numbers stay in the index.
        const qint64 q = recordNumber(random) + 100000;
        Product p = product(QString::number(100000 + i * 7), name, QString::number(i % 40 * 1.25, 'f', 2));
        p.flag = i % 9 == 0 ? QStringLiteral("*") : QStringLiteral(" ");
        placeRecord(set.baseA, q, baseARecord(p));
        byKey.insert(NameSearch::nameKey(name), q);
    }
    // Each key gets its own run in nom-bd, except the keys of "ASP" and "AS", which are left
    // without one.
    for (const int key : byKey.uniqueKeys()) {
        if (key == NameSearch::nameKey(QStringLiteral("ASP")) || key == NameSearch::nameKey(QStringLiteral("AS")))
            continue;
        // A 0 is put in the middle of each run and 9999999, past the end of base A, at its end, so
        // both kinds of skipped position are read.
        QList<qint64> run = byKey.values(key);
        // Holes, numbers past the end of baseA and the odd record of blanks.
        run.insert(run.size() / 2, 0);
        run.append(9999999);
        set.index(key, run);
        // Every third key adds a blank seven-byte record to nom-bd after its run.
        if (key % 3 == 0)
            set.nomBd += QByteArray("       ");
    }
    // Positions that hold other than digits and blanks.
    const qint64 odd = set.nomBd.size() / 7 + 1;
    set.nomBd += QByteArray("  1 2  ") + QByteArray("+100012") + QByteArray("-000001") + QByteArray(" 100.9x")
        + QByteArray("\t100050");
    placeRecord(set.innBd, NameSearch::nameKey(QStringLiteral("ZZZ")), sevenDigits(odd) + sevenDigits(odd + 4));
    // A run that starts at 0 and one that ends past nom-bd.
    placeRecord(set.innBd, NameSearch::nameKey(QStringLiteral("ÑÑÑ")), sevenDigits(0) + sevenDigits(3));
    // This run ends far past nom-bd, so both searches must stop at the last record nom-bd holds.
    placeRecord(set.innBd, NameSearch::nameKey(QStringLiteral("MG ")), sevenDigits(2) + sevenDigits(99999));

    TempHome home;
    set.writeLive(home);
    Catalogue catalogue(home.paths());
    catalogue.OpenProductFiles(2);
    QStringList texts = textsFor(names);
    texts << QStringLiteral("ZZZ") << QStringLiteral("ZZ") << QStringLiteral("Z") << QStringLiteral("MG ")
          << QStringLiteral("   ");
    int hits = 0;
    for (const QString &text : texts) {
        const QStringList got = catalogue.searchByName(text, 2);
        QCOMPARE(got,
            Reference::searchIndex(text, catalogue.file(ProductFiles::kInnBd), catalogue.file(ProductFiles::kNomBd),
                catalogue.file(ProductFiles::kBaseA)));
        hits += int(got.size());
    }
    // More than a hundred hits are required so the index path is really walked, not just its empty
    // cases.
    QVERIFY(hits > 100);
}

void TestCatalogueSearch::entriesContainingSeesEachEntryAlone()
{
    CatalogueList list;
    list.append("111111ABC#", 1);
    list.append("222222DEF#", 23);
    list.append("333333ABC#", 1234567);
    const auto found = [&](const char *needle) { return list.entriesContaining(needle); };
    // The first and third lines share "ABC"; the second has none.
    QCOMPARE(found("ABC"), (QList<qsizetype> { 0, 2 }));
    // The end of one line and the start of the next are not one entry.
    QCOMPARE(found("  222222"), (QList<qsizetype> {}));
    // The record number follows the line, right-aligned in 6.
    QCOMPARE(found("      1"), (QList<qsizetype> { 0, 2 }));
    QCOMPARE(found("     23"), (QList<qsizetype> { 1 }));
    QCOMPARE(found(" 1234567"), (QList<qsizetype> { 2 }));
    // "2" is in the second line and in the third entry's record number 1234567, but nowhere in the
    // first entry.
    QCOMPARE(found("2"), (QList<qsizetype> { 1, 2 }));
    // The empty needle is in every entry.
    QCOMPARE(found(""), (QList<qsizetype> { 0, 1, 2 }));

    // Against each entry's whole text, on lines of every byte and record
    // numbers on both sides of a million.
    std::mt19937 random(99);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<qint64> number(1, 3000000);
    CatalogueList generated;
    const QByteArray alphabet("AB 1#9");
    for (int i = 0; i < 4000; ++i) {
        QByteArray line(98, ' ');
        // Three bytes in four come from a small alphabet so needles recur often; the rest can be
        // any byte, including ones CP1252 maps outside Latin-1.
        for (char &c : line)
            c = pick(random) ? alphabet.at(byte(random) % alphabet.size()) : char(byte(random));
        // Every third entry gets i + 999000, so record numbers cross a million near i = 1000; the
        // others are random up to three million.
        generated.append(line, i % 3 ? number(random) : i + 999000);
    }
    for (const char *needle : { "A", "AB", "B 1", " 1", "1", "99", "9#", "#", "# ", "#  ", "#    1", "1 A", "1#9AB",
             "      1", " 100", "AB 1#9AB 1#9AB 1#9AB 1#9AB 1#9" }) {
        QList<qsizetype> expected;
        for (qsizetype i = 0; i < generated.count(); ++i) {
            if (TextCodec::toCp1252(generated.entryText(i)).contains(needle))
                expected.append(i);
        }
        QCOMPARE(generated.entriesContaining(needle), expected);
    }
}

void TestCatalogueSearch::recordReaderReadsAsTheFileDoes()
{
    TempHome home;
    QByteArray bytes;
    // Each 7-byte record holds its own number padded with dots, so a read from the wrong place
    // shows at once.
    for (int r = 1; r <= 100; ++r)
        bytes += QByteArray::number(r).rightJustified(7, '.');
    bytes += "abc"; // a short last record
    const QString path = home.write(QStringLiteral("nom-bd"), bytes);
    FixedRecordFile file;
    QVERIFY(file.open(path, 7, FixedRecordFile::OpenMode::ReadOnly));
    FixedRecordReader reader(file, 16);
    // The reader is checked across 16, 17, 32 and 33, at the short last record, past the end, at 0
    // and below, and back to numbers already read.
    for (const qint64 r : { 1, 2, 16, 17, 100, 101, 102, 5000, 0, -3, 50, 49, 33, 32, 1 })
        QCOMPARE(reader.read(r).toByteArray(), file.read(r));
    FixedRecordFile closed;
    FixedRecordReader nothing(closed);
    // A reader on a file never opened gives an empty record.
    QCOMPARE(nothing.read(3).size(), 0);

    // Many records at once: each index gets its own record, whatever the
    // order, repeats, holes and numbers below 1 or far past the end.
    const std::vector<qint64> numbers { 50, 1, 101, 102, 5000, 0, -3, 50, 49, 100, 2, 33, 1,
        std::numeric_limits<qint64>::max(), 99 };
    QList<QByteArray> got(qsizetype(numbers.size()));
    QByteArray buffer;
    int visits = 0;
    // The callback receives each request's index, so results land in request order whatever order
    // the reads take; visits must equal the number of requests.
    file.readMany(
        numbers,
        [&](size_t i, QByteArrayView record) {
            got[qsizetype(i)] = record.toByteArray();
            ++visits;
        },
        buffer);
    QCOMPARE(visits, int(numbers.size()));
    for (size_t i = 0; i < numbers.size(); ++i)
        QCOMPARE(got.at(qsizetype(i)), file.read(numbers[i]));
    // Records far apart come in reads of their own, with the same bytes.
    std::mt19937 random(7);
    std::uniform_int_distribution<qint64> anywhere(-5, 400000);
    std::vector<qint64> scattered;
    for (int i = 0; i < 300; ++i)
        scattered.push_back(i % 3 ? anywhere(random) : anywhere(random) % 120);
    file.readMany(
        scattered, [&](size_t i, QByteArrayView record) { QCOMPARE(record.toByteArray(), file.read(scattered[i])); },
        buffer);
}

void TestCatalogueSearch::codeLookUpGivesTheFirstEntryInAnyOrder()
{
    CatalogueList list;
    // Record numbers are 1 to 6, each line's count before it plus one; "000002" appears twice.
    for (const char *code : { "000001", "000002", "000002", "000005", "12345A", "99999 " })
        list.append(QByteArray(QByteArray(code) + "DATA#"), list.count() + 1);
    const auto check = [&](const QList<std::pair<const char *, qsizetype>> &cases) {
        for (const auto &[code, index] : cases)
            QCOMPARE(list.indexOf(code), index);
    };
    // In ascending order.
    check({ { "000001", 0 }, { "000002", 1 }, { "000003", -1 }, { "000005", 3 }, { "12345A", 4 }, { "99999 ", 5 },
        { "999999", -1 }, { "00000", -1 }, { "0000011", -1 } });
    // Out of order from here on: the same answers, and the new code's first.
    list.append("000003DATA#", 7);
    list.append("000002DATA#", 8);
    list.append("000003DATA#", 9);
    // The new "000003" at index 6 is found before its later copy at 8, and the later "000002" at 7
    // does not move the answer from 1.
    check({ { "000001", 0 }, { "000002", 1 }, { "000003", 6 }, { "000005", 3 }, { "12345A", 4 }, { "99999 ", 5 },
        { "999999", -1 } });
    // A cleared list starts ascending again.
    list.clear();
    // A cleared list finds nothing.
    QCOMPARE(list.indexOf("000001"), -1);
    list.append("000009DATA#", 1);
    check({ { "000009", 0 }, { "000001", -1 } });
}

void TestCatalogueSearch::loadedListsAnswerAsAScanWould_data()
{
    // Codes in runs of equal ones, some longer than a hundred, so that look-ups
    // land on every side of the lists' sampled entries.
    std::mt19937 random(31);
    std::uniform_int_distribution<int> code(0, 999999);
    std::uniform_int_distribution<int> run(1, 6);
    QList<QByteArray> codes;
    while (codes.size() < 3000) {
        const QByteArray c = QByteArray::number(code(random)).rightJustified(6, '0');
        // A run of 150 equal codes starts whenever the count is a multiple of 7 at a run's start;
        // other runs take one to six.
        for (int k = codes.size() % 7 == 0 ? 150 : run(random); k > 0; --k)
            codes.append(c);
    }
    // Codes with letters are added so the non-numeric cases load too.
    codes << "A00001"
          << "A00001"
          << "B12345"
          << "60000x";
    std::sort(codes.begin(), codes.end());
    const auto listOf = [](const QByteArray &c) { return CatalogueLoader::isMedicine(c.at(0)) ? 1 : 0; };
    // As catalogo.txt is written: parapharmacy, then medicines, each sorted.
    QList<QByteArray> written = codes;
    // The stable sort groups by list and keeps code order within each list, giving parapharmacy
    // first, then medicines.
    std::stable_sort(written.begin(), written.end(),
        [&](const QByteArray &a, const QByteArray &b) { return listOf(a) < listOf(b); });
    // Each list in one piece but out of order.
    QList<QByteArray> unsorted = written;
    // The first medicine code marks where the two lists meet, so each side is shuffled alone.
    const auto medicinesAt
        = std::find_if(unsorted.begin(), unsorted.end(), [&](const QByteArray &c) { return listOf(c) == 1; });
    std::shuffle(unsorted.begin(), medicinesAt, random);
    std::shuffle(medicinesAt, unsorted.end(), random);
    QList<QByteArray> shuffled = codes;
    std::shuffle(shuffled.begin(), shuffled.end(), random);

    QTest::addColumn<QByteArray>("file");
    QTest::newRow("as written") << catalogueFile(written);
    QTest::newRow("by code alone: parapharmacy on both sides") << catalogueFile(codes);
    QTest::newRow("each list whole, out of order") << catalogueFile(unsorted);
    QTest::newRow("shuffled") << catalogueFile(shuffled);
    QTest::newRow("one record") << catalogueFile({ "700000" });
    QTest::newRow("empty") << QByteArray();
}

void TestCatalogueSearch::loadedListsAnswerAsAScanWould()
{
    QFETCH(QByteArray, file);
    {
        CatalogueList parapharmacy;
        CatalogueList medicines;
        // Without a buffer the lists own the loaded bytes.
        checkLoad(file, parapharmacy, medicines, nullptr);
        // Appending after a load: the lists take their lines for their own.
        parapharmacy.append("000000APPENDED#", 9999);
        QCOMPARE(parapharmacy.line(parapharmacy.count() - 1).first(15), QByteArrayView("000000APPENDED#"));
        QCOMPARE(parapharmacy.recordNumber(parapharmacy.count() - 1), 9999);
        // The appended entry is expected to be the first with "000000", which holds only while no
        // loaded parapharmacy line starts with it.
        QCOMPARE(parapharmacy.indexOf("000000"), parapharmacy.count() - 1);
    }
    // Into a buffer kept from one load to the next, the lists cleared between.
    QByteArray buffer;
    CatalogueList parapharmacy;
    CatalogueList medicines;
    // Two rounds reuse the same buffer, so the second load reads into bytes the first filled.
    for (int round = 0; round < 2; ++round) {
        parapharmacy.clear();
        medicines.clear();
        checkLoad(file, parapharmacy, medicines, &buffer);
    }
}

void TestCatalogueSearch::listsKeepTheirBytesWhenTheBufferIsReadAgain()
{
    const QByteArray first = catalogueFile({ "100000", "200000", "700000", "800000" });
    const QByteArray second = catalogueFile({ "300000", "900000", "900001" });
    QByteArray buffer;
    CatalogueList parapharmacy;
    CatalogueList medicines;
    // From the counts below, codes starting 1, 2 and 3 go to parapharmacy, and those starting 7, 8
    // and 9 to medicines.
    checkLoad(first, parapharmacy, medicines, &buffer);
    // Other lists loaded into the same buffer while the first still hold it.
    CatalogueList otherParapharmacy;
    CatalogueList otherMedicines;
    checkLoad(second, otherParapharmacy, otherMedicines, &buffer);
    // The first lists still read their own lines after the buffer was filled from the second file.
    QCOMPARE(parapharmacy.line(1).first(6), QByteArrayView("200000"));
    QCOMPARE(medicines.line(1).first(6), QByteArrayView("800000"));
    QCOMPARE(medicines.indexOf("800000"), 1);
    // Lists loaded into without being cleared keep what they had and take
    // the new records after it.
    QByteArray bytes = second;
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    CatalogueLoader::load(device, parapharmacy, medicines, {}, &buffer);
    // The second file's parapharmacy record follows the two already there; its record number, 1,
    // is its position in the second file, not in the list.
    QCOMPARE(parapharmacy.count(), 3);
    QCOMPARE(parapharmacy.line(0).first(6), QByteArrayView("100000"));
    QCOMPARE(parapharmacy.line(2).first(6), QByteArrayView("300000"));
    QCOMPARE(parapharmacy.recordNumber(2), 1);
    QCOMPARE(medicines.count(), 4);
    QCOMPARE(medicines.recordNumber(3), 3);
    // "900001" is found at its place after the entries kept from the first load.
    QCOMPARE(medicines.indexOf("900001"), 3);
    QCOMPARE(otherMedicines.line(0).first(6), QByteArrayView("900000"));
}

void TestCatalogueSearch::sortedTextsKeepTheComparisonsOrder()
{
    // Texts of every byte, of every length up to a dozen, many equal but for
    // case, so that the order of equal texts shows too.
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> pick(0, 4);
    const QByteArray common("aAbB1\xe9\xc9\x8a\x9a ");
    QList<QByteArray> texts;
    TextOrder::SortedTexts sorted;
    for (int i = 0; i < 20000; ++i) {
        QByteArray text;
        for (int n = length(random); n > 0; --n)
            text += pick(random) ? common.at(byte(random) % common.size()) : char(byte(random));
        // The suffix is empty when i is a multiple of 3 and otherwise "0", or the first digits of
        // i when i is a multiple of 7, so many texts repeat exactly or differ only in case.
        texts.append(text + QByteArray::number(i % 7 ? 0 : i).left(i % 3));
        sorted.add(texts.back());
    }
    sorted.sort();
    QList<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort of positions by the case-blind comparison is the expected order: texts equal
    // but for case must stay in the order they were added.
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return TextOrder::lessIgnoringCase(texts.at(a), texts.at(b)); });
    QCOMPARE(sorted.count(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(sorted.at(i).toByteArray(), texts.at(order.at(i)));
}

QTEST_GUILESS_MAIN(TestCatalogueSearch)
void TestCatalogueSearch::fieldTextsReadAsTheGeneralReading()
{
    QStringList fields { QString(), QStringLiteral("        "), QStringLiteral("   12.50"), QStringLiteral("    0.00"),
        QStringLiteral("12.505"), QStringLiteral("12.5049"), QStringLiteral("  .999"), QStringLiteral("."),
        QStringLiteral("1 2.3 4"), QStringLiteral("-12.50"), QStringLiteral("+3"), QStringLiteral("12a.50"),
        QStringLiteral("1.2.3"), QStringLiteral("999999999.99"), QStringLiteral("1000000000"),
        QStringLiteral("0000000001234"), QStringLiteral("99999999999999999999"), QStringLiteral("\t7\r\n"),
        QStringLiteral("é5"), QStringLiteral("5é"), QStringLiteral("00017"), QStringLiteral("   17"),
        QStringLiteral("123456789012345"), QStringLiteral("1234567890123456") };
    std::mt19937 random(5);
    const QString alphabet = QStringLiteral(" 0123456789.-+\tx€");
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    std::uniform_int_distribution<int> width(1, 18);
    for (int i = 0; i < 20000; ++i) {
        QString field;
        for (int w = width(random); w > 0; --w)
            field += alphabet.at(i % 4 ? pick(random) % 12 : pick(random));
        fields.append(field);
    }
    for (const QString &field : fields) {
        const QByteArray bytes = TextCodec::toCp1252(field);
        // Each field is read from its CP1252 bytes and must agree with the general readers of the
        // same text: the amount with Money, the value with basicVal.
        QCOMPARE(RecordFieldText::amount(bytes), Money::fromText(field).toString());
        QCOMPARE(RecordFieldText::value(bytes), basicVal(field));
        const double value = basicVal(field);
        // Whole numbers are checked here only for positive values; the fixed list below covers
        // zero and a negative.
        if (value > 0)
            QCOMPARE(RecordFieldText::wholeNumber(value), QString::number(value, 'f', 0));
    }
    for (const qint64 n : { qint64(0), qint64(7), qint64(-7), qint64(100000), qint64(999999999999999),
             qint64(1000000000000000), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min() }) {
        // Amounts are written by Money, digit by digit.
        const quint64 a = n < 0 ? 0 - quint64(n) : quint64(n);
        const QString expected = (n < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u'.'
            + QString::number(a % 100).rightJustified(2, u'0');
        QCOMPARE(Money::fromCents(n).toString(), expected);
    }
    // Halves such as 0.5, 1.5 and 2.5, values near 1e15 and 1e300 check the rounding and the width
    // of the whole-number text.
    for (const double v : { 0.0, 0.4, 0.5, 1.5, 2.5, 17.0, 1e14 + 1, 1e15, 1e15 + 2, 1e300, -3.0 })
        QCOMPARE(RecordFieldText::wholeNumber(v), QString::number(v, 'f', 0));
}

#include "tst_catalogue_search.moc"
