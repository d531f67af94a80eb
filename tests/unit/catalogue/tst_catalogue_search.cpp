// The name search against the straightforward algorithm it replaced, kept
// here as the reference: the same entries, in the same order, for fixture
// products and for generated catalogues and name indexes full of awkward
// names, numbers and index records.

#include "catalogue/Catalogue.h"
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
    const QString upper = text.toUpper();
    const QByteArray needle = TextCodec::toCp1252(upper);
    if (TextCodec::fromCp1252(needle) != upper)
        return found;
    QByteArray entry;
    for (int element = 1; element <= 2; ++element) {
        const CatalogueList &list = catalogue.LCAT(element);
        for (qsizetype i = 0; i < list.count(); ++i) {
            entry.clear();
            entry.append(list.line(i));
            entry += QByteArray::number(list.recordNumber(i)).rightJustified(6, ' ');
            if (!entry.contains(needle))
                continue;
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
    const QString indexText = TextCodec::fromCp1252(innBd.read(NameSearch::nameKey(wanted)));
    const double first = basicVal(QStringView(indexText).left(7));
    double last = basicVal(QStringView(indexText).mid(7, 7));
    if (first == 0 || last == 0)
        return found;
    last = qMin<double>(last, double(nomBd.recordCount()));
    const qint64 lowest = qMax<qint64>(1, qint64(first));
    for (qint64 position = qint64(last); position >= lowest; --position) {
        const double recordNumber = basicVal(TextCodec::fromCp1252(nomBd.read(position)));
        if (recordNumber < 1)
            continue;
        const ProductRecord product(baseA.read(qint64(recordNumber)));
        const QString name = product.name();
        if (name.size() < wanted.size() || !name.startsWith(wanted))
            continue;
        found.append(NameSearch::entry(name, product.flag(), product.pvp(), product.code()));
    }
    return found;
}

} // namespace Reference

namespace {

const char *const kWords[] = { "ASPIRINA", "ASPARTAMO", "IBUPROFENO", "PAÑAL", "ÉTER", "CAFÉ", "ŒUVRE", "€URO", "GASA",
    "12", "500", "1", "AS", "a", "crema", "ÑU", "TOS", "  ", "#", "ZZZ", "Ab", "MG", "‰" };

QString randomName(std::mt19937 &random)
{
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
    QStringList texts { QString(), QStringLiteral("asp"), QStringLiteral("ASPIRINA"), QStringLiteral("PAÑ"),
        QStringLiteral("ÉTE"), QStringLiteral("€UR"), QStringLiteral("œuv"), QStringLiteral("ĀBC"),
        QStringLiteral("ASPIRINA ASPIRINA ASPIRINA ASPIRINA"), QStringLiteral("   "), QStringLiteral("1"),
        QStringLiteral("12"), QStringLiteral(" 1"), QStringLiteral("0 "), QStringLiteral("#"), QStringLiteral("# "),
        QStringLiteral("#     1"), QStringLiteral("#    12"), QStringLiteral("#   1"), QStringLiteral("9#"),
        QStringLiteral("50"), QStringLiteral(".00"), QStringLiteral("7 "), QStringLiteral("1 1"),
        QStringLiteral("A\u200BSP"), QStringLiteral("MG "), QStringLiteral("#7"), QStringLiteral("  #") };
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

} // namespace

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
    void sortedTextsKeepTheComparisonsOrder();
    void fieldTextsReadAsTheGeneralReading();
};

void TestCatalogueSearch::catalogueSearchFindsWhatItAlwaysFound_data()
{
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
    if (records > 0)
        home.write(QStringLiteral("catalogo/tarifa.txt"), priceFile(records, random, &names));
    Catalogue catalogue(home.paths());
    QVERIFY2(catalogue.buildCatalogue().error.isEmpty(), "build");
    catalogue.loadChargeTable();
    if (fileOpen)
        QVERIFY(catalogue.openCatalogueFile());
    else
        catalogue.OpenProductFiles(9);
    const QStringList texts = textsFor(names);
    int hits = 0;
    for (const QString &text : texts) {
        const QStringList got = catalogue.searchByName(text, 4);
        const QByteArray bufferAfter = catalogue.record().bytes();
        const QStringList expected = Reference::searchCatalogue(catalogue, text);
        QCOMPARE(got, expected);
        QCOMPARE(bufferAfter, catalogue.record().bytes());
        hits += int(got.size());
    }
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
        const qint64 q = recordNumber(random) + 100000;
        Product p = product(QString::number(100000 + i * 7), name, QString::number(i % 40 * 1.25, 'f', 2));
        p.flag = i % 9 == 0 ? QStringLiteral("*") : QStringLiteral(" ");
        placeRecord(set.baseA, q, baseARecord(p));
        byKey.insert(NameSearch::nameKey(name), q);
    }
    for (const int key : byKey.uniqueKeys()) {
        if (key == NameSearch::nameKey(QStringLiteral("ASP")) || key == NameSearch::nameKey(QStringLiteral("AS")))
            continue;
        QList<qint64> run = byKey.values(key);
        // Holes, numbers past the end of baseA and the odd record of blanks.
        run.insert(run.size() / 2, 0);
        run.append(9999999);
        set.index(key, run);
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
    QVERIFY(hits > 100);
}

void TestCatalogueSearch::entriesContainingSeesEachEntryAlone()
{
    CatalogueList list;
    list.append("111111ABC#", 1);
    list.append("222222DEF#", 23);
    list.append("333333ABC#", 1234567);
    const auto found = [&](const char *needle) { return list.entriesContaining(needle); };
    QCOMPARE(found("ABC"), (QList<qsizetype> { 0, 2 }));
    // The end of one line and the start of the next are not one entry.
    QCOMPARE(found("  222222"), (QList<qsizetype> {}));
    // The record number follows the line, right-aligned in 6.
    QCOMPARE(found("      1"), (QList<qsizetype> { 0, 2 }));
    QCOMPARE(found("     23"), (QList<qsizetype> { 1 }));
    QCOMPARE(found(" 1234567"), (QList<qsizetype> { 2 }));
    QCOMPARE(found("2"), (QList<qsizetype> { 1, 2 }));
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
        for (char &c : line)
            c = pick(random) ? alphabet.at(byte(random) % alphabet.size()) : char(byte(random));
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
    for (int r = 1; r <= 100; ++r)
        bytes += QByteArray::number(r).rightJustified(7, '.');
    bytes += "abc"; // a short last record
    const QString path = home.write(QStringLiteral("nom-bd"), bytes);
    FixedRecordFile file;
    QVERIFY(file.open(path, 7, FixedRecordFile::OpenMode::ReadOnly));
    FixedRecordReader reader(file, 16);
    for (const qint64 r : { 1, 2, 16, 17, 100, 101, 102, 5000, 0, -3, 50, 49, 33, 32, 1 })
        QCOMPARE(reader.read(r).toByteArray(), file.read(r));
    FixedRecordFile closed;
    FixedRecordReader nothing(closed);
    QCOMPARE(nothing.read(3).size(), 0);

    // Many records at once: each index gets its own record, whatever the
    // order, repeats, holes and numbers below 1 or far past the end.
    const std::vector<qint64> numbers { 50, 1, 101, 102, 5000, 0, -3, 50, 49, 100, 2, 33, 1,
        std::numeric_limits<qint64>::max(), 99 };
    QList<QByteArray> got(qsizetype(numbers.size()));
    QByteArray buffer;
    int visits = 0;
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
    check({ { "000001", 0 }, { "000002", 1 }, { "000003", 6 }, { "000005", 3 }, { "12345A", 4 }, { "99999 ", 5 },
        { "999999", -1 } });
    // A cleared list starts ascending again.
    list.clear();
    QCOMPARE(list.indexOf("000001"), -1);
    list.append("000009DATA#", 1);
    check({ { "000009", 0 }, { "000001", -1 } });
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
        texts.append(text + QByteArray::number(i % 7 ? 0 : i).left(i % 3));
        sorted.add(texts.back());
    }
    sorted.sort();
    QList<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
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
        QCOMPARE(RecordFieldText::amount(bytes), Money::fromText(field).toString());
        QCOMPARE(RecordFieldText::value(bytes), basicVal(field));
        const double value = basicVal(field);
        if (value > 0)
            QCOMPARE(RecordFieldText::wholeNumber(value), QString::number(value, 'f', 0));
    }
    for (const qint64 n : { qint64(0), qint64(7), qint64(-7), qint64(100000), qint64(999999999999999),
             qint64(1000000000000000), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min() })
    {
        // Amounts are written by Money, digit by digit.
        const quint64 a = n < 0 ? 0 - quint64(n) : quint64(n);
        const QString expected = (n < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u'.'
            + QString::number(a % 100).rightJustified(2, u'0');
        QCOMPARE(Money::fromCents(n).toString(), expected);
    }
    for (const double v : { 0.0, 0.4, 0.5, 1.5, 2.5, 17.0, 1e14 + 1, 1e15, 1e15 + 2, 1e300, -3.0 })
        QCOMPARE(RecordFieldText::wholeNumber(v), QString::number(v, 'f', 0));
}

#include "tst_catalogue_search.moc"
