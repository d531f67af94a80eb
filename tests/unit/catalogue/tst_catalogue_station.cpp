/*
 * Runs the catalogue layer of a station end to end under Qt Test. Each case builds a fresh
 * CatalogueStation, which is a StationFixture home with a Catalogue and CatalogueProcedures wired
 * to it. The case writes product or catalogue fixture files into the temporary home, sets the
 * station mode and calls the procedures. Results are read back from the catalogue's open files and
 * lists, from the bytes left on disk and from what the fake UI recorded. Files must be written
 * before OpenProductFiles, LeerCatalogo, Sumar or gar read them, and several tests build on the
 * state that an earlier call in the same test left behind.
 */
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueLoadView.h"
#include "catalogue/CatalogueProcedures.h"
#include "catalogue/NameSearch.h"
#include "core/TextCodec.h"
#include "ProductFilesFixture.h"
#include "StationFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace ProductFilesFixture;

namespace {

// The catalogue sources of the fixture home, copied into a station home.
void copyCatalogueSources(const TempHome &home)
{
    // These four sources are the inputs the catalogue build and load read; each is taken from the
    // fixture tree under home/catalogo and written to the same relative path in the test home.
    for (const char *name : { "catalogo-tipos.txt", "tarifa.txt", "BAmini.txt", "cargos.txt" })
        home.write(QStringLiteral("catalogo/") + QLatin1String(name),
            fixture(QStringLiteral("home/catalogo/") + QLatin1String(name)));
}

// Appends every callback in call order, so a test can check that the loading frame was shown and
// then hidden, and what sequence of progress values was reported.
class RecordingLoadView : public CatalogueLoadView
{
public:
    QList<bool> frames;
    QList<int> progress;
    void setLoadingFrameVisible(bool visible) override { frames.append(visible); }
    void setProgress(int percent) override { progress.append(percent); }
};

// Members are initialised in declaration order, so station must stay first: catalogue takes its
// paths from station.home, and procedures needs both station.logic and catalogue.
struct CatalogueStation
{
    StationFixture station;
    Catalogue catalogue { station.home.paths() };
    CatalogueProcedures procedures { station.logic, catalogue };

    TempHome &home() { return station.home; }
    StationState &state() { return station.state(); }
    FakeUi &ui() { return station.ui; }
};

} // namespace

// QTest runs these slots in the declared order, and each *_data slot supplies the rows for the
// slot with the same name.
class TestCatalogueStation : public QObject
{
    Q_OBJECT

private slots:
    void openProductFiles_data();
    void openProductFiles();
    void productNameByCode_data();
    void productNameByCode();
    void findProductGivesBothRecords();
    void nameSearchThroughTheIndex_data();
    void nameSearchThroughTheIndex();
    void buscarnombreShowsTheWindowOnlyWithResults();
    void buscarnombreInCatalogueMode();
    void leerCatalogoLoadsOnce();
    void leerCatalogoAsksForChargesWhenMissing();
    void leerCatalogoLogsAPartialRecordOnce();
    void sumarBuildsTheCatalogue();
    void sumarTellsShortPriceLines();
    void sumarReportsAMissingPriceFile();
    void sumarKeepsThePriceFileInsideCatalogo();
    void garWritesBAmini();
    void garReadsTheLocalCopiesInModeThree();
    void garWithoutLabgtKeepsTheOldFile();
};

void TestCatalogueStation::openProductFiles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<QString>("baseAFolder");
    // In modes 0 to 2, all six product and catalogue file numbers are expected open.
    const QList<int> all = { 2, 3, 4, 24, 25, 26 };
    QTest::newRow("mode 0: live") << 0 << all << "drives/c/VELMARCO/farm-5";
    QTest::newRow("mode 1: live") << 1 << all << "drives/c/VELMARCO/farm-5";
    QTest::newRow("mode 2: live") << 2 << all << "drives/c/VELMARCO/farm-5";
    // Mode 3 leaves files 2 and 4 closed and opens file 3 from the csegur copies, not from the
    // live folder.
    QTest::newRow("mode 3: local copies") << 3 << QList<int> { 3, 24, 25, 26 } << "csegur";
    QTest::newRow("mode 4: catalogue only") << 4 << QList<int> { 25 } << "";
    // Modes without a row in this table are expected to open nothing at all.
    QTest::newRow("mode 8: nothing") << 8 << QList<int> {} << "";
    QTest::newRow("mode 9: nothing") << 9 << QList<int> {} << "";
}

void TestCatalogueStation::openProductFiles()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, open);
    QFETCH(QString, baseAFolder);
    // Live files, csegur copies and catalogue sources are all written, so whichever mode a row
    // uses finds its files.
    CatalogueStation s;
    const ProductSet set = sampleProducts();
    set.writeLive(s.home());
    // The expanded copies are named in lower case on disk.
    s.home().write(QStringLiteral("csegur/basea"), set.baseA);
    s.home().write(QStringLiteral("csegur/basey"), set.basey);
    s.home().write(QStringLiteral("csegur/inn-bd"), set.innBd);
    s.home().write(QStringLiteral("csegur/nom-bd"), set.nomBd);
    copyCatalogueSources(s.home());
    s.home().write(QStringLiteral("catalogo/catalogo.txt"), fixture(QStringLiteral("expected/catalogo.txt")));

    // Whatever was open before is closed first.
    s.catalogue.OpenProductFiles(2);
    // The mode is set only after the direct OpenProductFiles(2), so the procedure call reads the
    // row's mode.
    s.state().StationMode = mode;
    s.procedures.OpenProductFiles();
    // Every one of the six numbers is checked, so files that must stay closed are verified as well
    // as the open ones.
    for (int number : { 2, 3, 4, 24, 25, 26 })
        QCOMPARE(s.catalogue.file(number).isOpen(), open.contains(number));
    // catalogueIsOpen is expected only in mode 4, even in rows where file 25 is also open.
    QCOMPARE(s.catalogue.productFiles().catalogueIsOpen(), mode == 4);
    if (!baseAFolder.isEmpty())
        QCOMPARE(QFileInfo(s.catalogue.file(3).path()).dir().path(), QDir(s.home().path()).filePath(baseAFolder));
    if (mode == 4) {
        // The catalogue file uses 100-byte records; in the expected catalogue, record 2 holds code
        // 154321.
        QCOMPARE(s.catalogue.file(25).recordLength(), 100);
        QVERIFY(s.catalogue.ReadCatalogueRecord(2));
        QCOMPARE(s.catalogue.record().code(), QStringLiteral("154321"));
    }
}

void TestCatalogueStation::productNameByCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("runs of blanks become one") << "712786"
                                               << "ASPIRINA 500 MG ";
    QTest::newRow("leading blanks keep one") << "000123"
                                             << " GASAS ESTERILES ";
    QTest::newRow("slot names another code") << "655551"
                                             << "";
    QTest::newRow("empty slot") << "712787"
                                << "";
    // Only six-character codes are looked up; five or seven characters give an empty name.
    QTest::newRow("five characters") << "71278"
                                     << "";
    QTest::newRow("seven characters") << "7127860"
                                      << "";
    QTest::newRow("record number zero") << "000002"
                                        << "";
    QTest::newRow("letters") << "ABCDEF"
                             << "";
}

void TestCatalogueStation::productNameByCode()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    CatalogueStation s;
    sampleProducts().writeLive(s.home());
    // Mode 2 makes OpenProductFiles open every product file that the lookup needs.
    s.state().StationMode = 2;
    s.procedures.OpenProductFiles();
    QCOMPARE(s.catalogue.ProductNameByCode(code), name);
}

void TestCatalogueStation::findProductGivesBothRecords()
{
    CatalogueStation s;
    ProductSet set = sampleProducts();
    // A product whose record number differs from its code's slot record.
    Product moved = product(QStringLiteral("333331"), QStringLiteral("TRASLADADO"));
    moved.first = 1.25f;
    // The product is stored at record 500; below, slot 1 of its extended record must name that
    // record, and firstNumber must carry the 1.25 set above.
    set.add(moved, 500, 33333);
    set.writeLive(s.home());
    s.catalogue.OpenProductFiles(0);
    const std::optional<ProductFiles::Product> found = s.catalogue.findProduct(QStringLiteral("333331"));
    QVERIFY(found);
    QCOMPARE(found->recordNumber, 500);
    QCOMPARE(found->product.name().trimmed(), QStringLiteral("TRASLADADO"));
    QCOMPARE(found->extended.slot(1).trimmed(), QStringLiteral("500"));
    QCOMPARE(found->extended.firstNumber(), 1.25f);
    // A neighbouring code that was never added gives no result, not an empty record.
    QVERIFY(!s.catalogue.findProduct(QStringLiteral("333332")));
}

void TestCatalogueStation::nameSearchThroughTheIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // Positions are visited from the last to the first; position 3 holds 0.
    QTest::newRow("three letters") << "asp" << QStringList { "712794", "154321", "712786" };
    QTest::newRow("longer text") << "ASPIRINA" << QStringList { "712794", "712786" };
    QTest::newRow("text longer than the names") << "ASPIRINA C 400 MG Y MUCHO MAS DE TREINTA" << QStringList {};
    QTest::newRow("name shorter than the text") << "ASX" << QStringList {};
    QTest::newRow("key without products") << "XYZ" << QStringList {};
    // Two letters give a different result from the three-letter "asp" row, so the expected list is
    // not simply a superset of it.
    QTest::newRow("two letters") << "AS" << QStringList { "154338" };
}

void TestCatalogueStation::nameSearchThroughTheIndex()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    CatalogueStation s;
    sampleProducts().writeLive(s.home());
    s.catalogue.OpenProductFiles(2);
    // Each returned entry ends with the six-digit product code, which the loop below cuts off with
    // right(6).
    const QStringList entries = s.catalogue.searchByName(text, 2);
    QStringList found;
    for (const QString &entry : entries)
        found.append(entry.right(6));
    QCOMPARE(found, codes);
    if (text == u"asp") {
        // Lower-case "asp" still matches upper-case names. The entry lays out the padded name, an
        // optional "*", the price right-aligned and the code; the 712794 entry has no "*" and a
        // price of 0.00.
        QCOMPARE(entries.at(2), QStringLiteral("ASPIRINA  500 MG              *    3.10   712786"));
        QCOMPARE(entries.at(0), QStringLiteral("ASPIRINA C 400 MG                  0.00   712794"));
    }
}

void TestCatalogueStation::buscarnombreShowsTheWindowOnlyWithResults()
{
    CatalogueStation s;
    sampleProducts().writeLive(s.home());
    s.state().StationMode = 2;
    s.procedures.OpenProductFiles();

    // A stale answer, entry text and visible entry control are seeded, to show that buscarnombre
    // clears them even when nothing is found.
    s.state().DialogAnswer = { QStringLiteral("999999"), QString() };
    s.state().EntryBuffer = QStringLiteral("XYZ");
    s.state().control(Control::EntDatos).visible = true;
    QCOMPARE(s.procedures.buscarnombre(QStringLiteral("XYZ")), QString());
    // With no matches, the search window is never opened and the result is empty.
    QVERIFY(s.ui().buscarCalls.isEmpty());
    // No answer is left over from an earlier search.
    QCOMPARE(s.state().DialogAnswer.first, QString());
    QCOMPARE(s.state().EntryBuffer, QString());
    QVERIFY(!s.state().control(Control::EntDatos).visible);

    // The fake UI hands out queued answers, one per opened search window.
    s.ui().buscarAnswers.enqueue({ QStringLiteral("712786"), QString() });
    QCOMPARE(s.procedures.buscarnombre(QStringLiteral("aspi")), QStringLiteral("712786"));
    QCOMPARE(s.state().DialogAnswer.first, QStringLiteral("712786"));
    QCOMPARE(s.ui().buscarCalls.size(), 1);
    // The window receives the search text upper-cased, and "ASPI" matches the two ASPIRINA
    // products from the longer-text row above.
    QCOMPARE(s.ui().buscarCalls.at(0).texto, QStringLiteral("ASPI"));
    QCOMPARE(s.ui().buscarCalls.at(0).entries.size(), 2);

    // Escape in the window: an empty answer.
    QCOMPARE(s.procedures.buscarnombre(QStringLiteral("ASP")), QString());
    // "ASP" has matches, so the window opens again even though the answer is empty.
    QCOMPARE(s.ui().buscarCalls.size(), 2);
}

void TestCatalogueStation::buscarnombreInCatalogueMode()
{
    CatalogueStation s;
    copyCatalogueSources(s.home());
    s.home().write(QStringLiteral("catalogo/catalogo.txt"), fixture(QStringLiteral("expected/catalogo.txt")));
    // Mode 4 opens only the catalogue file, and LeerCatalogo fills the lists that the
    // catalogue-mode search reads.
    s.state().StationMode = 4;
    s.procedures.OpenProductFiles();
    s.procedures.LeerCatalogo();

    s.ui().buscarAnswers.enqueue({ QStringLiteral("154321"), QString() });
    QCOMPARE(s.procedures.buscarnombre(QStringLiteral("crema")), QStringLiteral("154321"));
    // The price is computed: cost 4.20, VAT 0, parapharmacy charge 10 and margin 25.
    QCOMPARE(s.ui().buscarCalls.at(0).entries,
        QStringList { QStringLiteral("CREMA HIDRATANTE DEMO 50 ML        7.39   154321") });

    // The text may stand anywhere in the entry; both records of a code count.
    s.procedures.buscarnombre(QStringLiteral("500 MG"));
    QCOMPARE(s.ui().buscarCalls.at(1).entries.size(), 2);
    // The second entry matches "500 MG" in the middle of its name, not at the start.
    QVERIFY(s.ui().buscarCalls.at(1).entries.at(1).startsWith(QStringLiteral("ASPIRINA 500 MG 40 COMP")));
}

void TestCatalogueStation::leerCatalogoLoadsOnce()
{
    CatalogueStation s;
    copyCatalogueSources(s.home());
    s.home().write(QStringLiteral("catalogo/catalogo.txt"), fixture(QStringLiteral("expected/catalogo.txt")));
    RecordingLoadView view;
    s.procedures.LeerCatalogo(&view);
    // The expected catalogue splits its seven records into three in LCAT(1) and four in LCAT(2),
    // while LCAT(0) stays empty.
    QCOMPARE(s.catalogue.LCAT(1).count(), 3);
    QCOMPARE(s.catalogue.LCAT(2).count(), 4);
    QCOMPARE(s.catalogue.LCAT(0).count(), 0);
    // The adjacent codes 599999 and 600000 resolve to the consecutive entries 3 and 4.
    QCOMPARE(s.catalogue.FindCatalogueEntry(QStringLiteral("599999")), 3);
    QCOMPARE(s.catalogue.FindCatalogueEntry(QStringLiteral("600000")), 4);
    // The charge table comes from cargos.txt; index 2 of rows is valid while N is 2.
    QCOMPARE(s.catalogue.chargeTable().groupingField, 5);
    QCOMPARE(s.catalogue.chargeTable().N, 2);
    QCOMPARE(s.catalogue.chargeTable().rows[2].group, QStringLiteral("D-Dietética"));
    // Because cargos.txt was read, the own-prices window was not opened.
    QCOMPARE(s.ui().miCatalogoCount, 0);
    QCOMPARE(view.frames, QList<bool>({ true, false }));
    // Progress reaches 100 during the load and is reset to 0 at the end.
    QCOMPARE(view.progress.last(), 0);
    QVERIFY(view.progress.contains(100));
    // The first loading notice carries the title with 0, and the last notice carries -1 as its
    // second value.
    QCOMPARE(s.ui().loadingNotices.first(), qMakePair(QStringLiteral("Cargando Catálogo"), 0));
    QCOMPARE(s.ui().loadingNotices.last().second, -1);

    // Loaded once per run: a second call reads nothing.
    QFile::remove(s.catalogue.cataloguePath());
    s.ui().loadingNotices.clear();
    s.procedures.LeerCatalogo(&view);
    QCOMPARE(s.catalogue.LCAT(2).count(), 4);
    QVERIFY(s.ui().loadingNotices.isEmpty());

    // The backup window's start keeps a loaded catalogue.
    s.procedures.clearCatalogueLists();
    QCOMPARE(s.catalogue.LCAT(2).count(), 4);
}

void TestCatalogueStation::leerCatalogoAsksForChargesWhenMissing()
{
    CatalogueStation s;
    s.home().write(QStringLiteral("catalogo/catalogo.txt"), fixture(QStringLiteral("expected/catalogo.txt")));
    // Without cargos.txt, the own-prices window opens once, the grouping field stays 0 and the
    // catalogue itself still loads.
    s.procedures.LeerCatalogo();
    QCOMPARE(s.ui().miCatalogoCount, 1);
    QCOMPARE(s.catalogue.chargeTable().groupingField, 0);
    QCOMPARE(s.catalogue.LCAT(2).count(), 4);

    // What the own-prices window saves becomes the table.
    CatalogueStation saved;
    saved.home().write(QStringLiteral("catalogo/catalogo.txt"), fixture(QStringLiteral("expected/catalogo.txt")));
    saved.home().write(QStringLiteral("catalogo/cargos.txt"), "5\r\n2\r\n\"M\"\r\n"); // unreadable
    // The hook stands in for the window saving its answer; after the window returns, the loader
    // reads the new cargos.txt, whose row gives margin "15" and grouping field 6.
    saved.ui().onMiCatalogo
        = [&] { saved.home().write(QStringLiteral("catalogo/cargos.txt"), "6\r\n0\r\n\"A\",\"5\",\"15\"\r\n"); };
    saved.procedures.LeerCatalogo();
    QCOMPARE(saved.ui().miCatalogoCount, 1);
    QCOMPARE(saved.catalogue.chargeTable().groupingField, 6);
    QCOMPARE(saved.catalogue.chargeTable().rows[0].margin, QStringLiteral("15"));

    // A row count out of range is told before the window opens.
    CatalogueStation huge;
    huge.home().write(QStringLiteral("catalogo/catalogo.txt"), fixture(QStringLiteral("expected/catalogo.txt")));
    // 9999999999 does not fit in a 32-bit int, so the row count is rejected with one message and
    // the window still opens.
    huge.home().write(QStringLiteral("catalogo/cargos.txt"), "5\r\n9999999999\r\n");
    huge.procedures.LeerCatalogo();
    QCOMPARE(huge.ui().miCatalogoCount, 1);
    QCOMPARE(huge.ui().messages.size(), 1);
    QVERIFY(huge.ui().messages.first().startsWith(
        QStringLiteral("cargos.txt: el número de grupos \"9999999999\" está fuera de rango")));
}

void TestCatalogueStation::leerCatalogoLogsAPartialRecordOnce()
{
    CatalogueStation s;
    copyCatalogueSources(s.home());
    // Four extra bytes make a trailing partial record. QTest::ignoreMessage fails the test if that
    // warning is not emitted, and the partial record must not be counted, so the total stays at
    // seven.
    s.home().write(QStringLiteral("catalogo/catalogo.txt"), fixture(QStringLiteral("expected/catalogo.txt")) + "6543");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("4 bytes al final")));
    s.procedures.LeerCatalogo();
    QCOMPARE(s.catalogue.LCAT(1).count() + s.catalogue.LCAT(2).count(), 7);
}

void TestCatalogueStation::sumarBuildsTheCatalogue()
{
    CatalogueStation s;
    copyCatalogueSources(s.home());
    // An older catalogue open as file 25, as the browser holds it.
    s.home().write(QStringLiteral("catalogo/catalogo.txt"), QByteArray(100, 'x'));
    s.catalogue.openCatalogueFile();
    s.procedures.Sumar();
    QCOMPARE(s.home().read(QStringLiteral("catalogo/catalogo.txt")), fixture(QStringLiteral("expected/catalogo.txt")));
    QCOMPARE(s.ui().messages.size(), 1);
    // Sumar reports one message, the timing line.
    QVERIFY(s.ui().messages.at(0).startsWith(QStringLiteral("TIEMPO ")));
    // The lists and file 25 follow the new file.
    QCOMPARE(s.catalogue.FindCatalogueEntry(QStringLiteral("654321")), 5);
    QVERIFY(s.catalogue.ReadCatalogueRecord(5));
    QCOMPARE(s.catalogue.record().name().trimmed(), QStringLiteral("SOLO EN TARIFA"));
}

void TestCatalogueStation::sumarTellsShortPriceLines()
{
    CatalogueStation s;
    copyCatalogueSources(s.home());
    QByteArray prices = s.home().read(QStringLiteral("catalogo/tarifa.txt"));
    // Line 3 loses its codes and prices; the line added at the end has only a code.
    prices.replace("600000PRIMER MEDICAMENTO            0000100000001500BMB    ", "600000PRIMER MEDICAMENTO");
    prices += "111111\r\n";
    s.home().write(QStringLiteral("catalogo/tarifa.txt"), prices);
    s.procedures.Sumar();
    QCOMPARE(s.ui().messages.size(), 2);
    // All short lines are reported together in one message, one per line, before the timing
    // message.
    QCOMPARE(s.ui().messages.at(0),
        QStringLiteral("tarifa.txt: la línea 3 es más corta que los campos de catalogo-tipos.txt (59 caracteres); "
                       "lo que le falta queda en blanco\n"
                       "tarifa.txt: la línea 8 es más corta que los campos de catalogo-tipos.txt (59 caracteres); "
                       "lo que le falta queda en blanco"));
    QVERIFY(s.ui().messages.at(1).startsWith(QStringLiteral("TIEMPO ")));
    // Every line made its record, the short ones with blanks.
    QCOMPARE(s.catalogue.LCAT(1).count() + s.catalogue.LCAT(2).count(), 8);
    QVERIFY(s.catalogue.FindCatalogueEntry(QStringLiteral("111111")) > 0);
    QVERIFY(s.catalogue.FindCatalogueEntry(QStringLiteral("600000")) > 0);
}

void TestCatalogueStation::sumarReportsAMissingPriceFile()
{
    CatalogueStation s;
    copyCatalogueSources(s.home());
    QFile::remove(QDir(s.home().path()).filePath(QStringLiteral("catalogo/tarifa.txt")));
    s.home().write(QStringLiteral("catalogo/catalogo.txt"), fixture(QStringLiteral("expected/catalogo.txt")));
    s.procedures.Sumar();
    QCOMPARE(s.ui().messages,
        QStringList { QStringLiteral("No se puede leer el archivo de precios del proveedor: catalogo\\tarifa.txt") });
    QCOMPARE(s.home().read(QStringLiteral("catalogo/catalogo.txt")), fixture(QStringLiteral("expected/catalogo.txt")));

    QFile::remove(QDir(s.home().path()).filePath(QStringLiteral("catalogo/catalogo-tipos.txt")));
    s.procedures.Sumar();
    // With catalogo-tipos.txt also gone, the message names that file instead of the price file.
    QCOMPARE(s.ui().messages.last(), QStringLiteral("No se puede leer catalogo\\catalogo-tipos.txt"));
}

void TestCatalogueStation::sumarKeepsThePriceFileInsideCatalogo()
{
    CatalogueStation s;
    copyCatalogueSources(s.home());
    s.home().write(QStringLiteral("datos/secreto.txt"), fixture(QStringLiteral("home/catalogo/tarifa.txt")));
    QByteArray types = s.home().read(QStringLiteral("catalogo/catalogo-tipos.txt"));
    // catalogo-tipos.txt names the price file, so this redirects it to a path outside catalogo
    // that holds a valid price list.
    types.replace("tarifa.txt", "..\\datos\\secreto.txt");
    s.home().write(QStringLiteral("catalogo/catalogo-tipos.txt"), types);
    s.procedures.Sumar();
    QVERIFY(s.ui().messages.last().startsWith(QStringLiteral("No se puede leer el archivo de precios")));
    // No catalogo.txt was written before Sumar, so its absence shows that Sumar built nothing from
    // the outside file.
    QVERIFY(!QFile::exists(s.catalogue.cataloguePath()));
}

void TestCatalogueStation::garWritesBAmini()
{
    CatalogueStation s;
    sampleProducts().writeLive(s.home());
    s.state().StationMode = 2;
    s.procedures.gar();
    QCOMPARE(s.ui().messages.size(), 2);
    QCOMPARE(s.ui().messages.at(0), QStringLiteral("Antes:Actualizar CGCOF"));
    // Six products; ASPIRINA C has no price.
    QCOMPARE(s.ui().messages.at(1), QStringLiteral("5 BAmini generado"));
    const QByteArray first = s.home().read(QStringLiteral("catalogo/BAmini.txt"));
    QCOMPARE(first.size(), 5 * 44);
    QCOMPARE(first.left(44), QByteArray("000123R    11.00   0.00   0.00   N02BA   77\n"));
    QCOMPARE(first.mid(44 * 4, 44), QByteArray("712786R    11.00   2.50   0.00   N02BA   77\n"));

    // A second run produces identical bytes, so the file is rewritten rather than appended to.
    s.procedures.gar();
    QCOMPARE(s.home().read(QStringLiteral("catalogo/BAmini.txt")), first);
}

void TestCatalogueStation::garReadsTheLocalCopiesInModeThree()
{
    CatalogueStation s;
    const ProductSet set = sampleProducts();
    set.writeLive(s.home());
    // The live baseA has no products; the local copy has them.
    s.home().write(QStringLiteral("drives/c/VELMARCO/farm-5/baseA"), QByteArray());
    s.home().write(QStringLiteral("csegur/basea"), set.baseA);
    s.home().write(QStringLiteral("csegur/basey"), set.basey);
    s.state().StationMode = 3;
    s.procedures.gar();
    QCOMPARE(s.ui().messages.last(), QStringLiteral("5 BAmini generado"));
}

void TestCatalogueStation::garWithoutLabgtKeepsTheOldFile()
{
    CatalogueStation s;
    sampleProducts().writeLive(s.home());
    QFile::remove(QDir(s.home().path()).filePath(QStringLiteral("drives/c/VELMARCO/BASES/LABGT")));
    s.home().write(QStringLiteral("catalogo/BAmini.txt"), fixture(QStringLiteral("home/catalogo/BAmini.txt")));
    s.state().StationMode = 2;
    s.procedures.gar();
    // When the LABGT file cannot be opened, gar reports it and the existing BAmini.txt keeps its
    // old content.
    QCOMPARE(s.ui().messages.last(), QStringLiteral("No se puede abrir \\VELMARCO\\BASES\\LABGT"));
    QCOMPARE(s.home().read(QStringLiteral("catalogo/BAmini.txt")), fixture(QStringLiteral("home/catalogo/BAmini.txt")));

    // In catalogue-only mode there are no product files to read.
    sampleProducts().writeLive(s.home());
    s.state().StationMode = 4;
    s.procedures.gar();
    QCOMPARE(s.ui().messages.last(), QStringLiteral("No están abiertos los archivos de productos baseA y basey"));
}

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestCatalogueStation)
#include "tst_catalogue_station.moc"
