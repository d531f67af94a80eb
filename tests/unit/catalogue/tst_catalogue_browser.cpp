/*
 * Exercises the catalogue browser against the fixture catalogue: headers and lists, code and name
 * searches that add grid rows, field filters, pickers, extranet addresses, the group tree and the
 * laboratory picker. Each test builds a fresh Browser and drives it through its handlers, such as
 * Text1Enter, buscarcat, SSTab1Click, Bonific, GTera and Labor. It then checks the grid cells, the
 * fake UI's messages and calls, and the recording view. Several tests compare a filtered grid with
 * one built row by row, or read rows only after the catalogue, charges and types were changed, to
 * show that each row keeps what its own search saw.
 */
#include "BrowserFixture.h"
#include "catalogue/BrowserLists.h"
#include "catalogue/Extranet.h"
#include "catalogue/GroupTree.h"
#include "catalogue/LabPicker.h"
#include "catalogue/NameSearch.h"
#include "core/BasicNumber.h"
#include "core/SafeFile.h"

#include <QTest>

using namespace BrowserFixture;

class TestCatalogueBrowser : public QObject
{
    Q_OBJECT

private slots:
    void headersAndCaption();
    void groupAndLaboratoryLists();
    void codeSearchLooksInTheListOfItsFirstDigit_data();
    void codeSearchLooksInTheListOfItsFirstDigit();
    void codeSearchAppendsOneRowPerCode();
    void addedRowColumns();
    void nameSearchListsWithoutAddingRows();
    void text1EnterAddsTheChosenProduct();
    void text1EnterWithNothingChosenKeepsTheGrid();
    void text2EnterSetsTheOrderQuantity();
    void fieldFilters_data();
    void fieldFilters();
    void bonusReadLikeANumber();
    void filteredRowsAreTheRowsAddedOneByOne_data();
    void filteredRowsAreTheRowsAddedOneByOne();
    void filteredRowsShowTheCatalogueAsItWasSearched();
    void filtersReadACatalogueRemovedSinceItWasOpened();
    void addedRowsReadAsTheyWereAdded_data();
    void addedRowsReadAsTheyWereAdded();
    void addedRowsShowTheTypesOfTheirSearch();
    void aStoppedSearchKeepsItsRows();
    void describeTheCurrentRow_data();
    void describeTheCurrentRow();
    void pickersFilterTheGrid_data();
    void pickersFilterTheGrid();
    void extranetAddress_data();
    void extranetAddress();
    void consulOpensTheProductPage();
    void acceptedOnTheFramePage();
    void hiddenFrameTimesWithoutChangingData();
    void closingOpensTheProductFilesAgain();
    void groupTreeOneLevelPerStep();
    void groupTreeCurrentRow();
    void labPicker_data();
    void labPicker();
};

void TestCatalogueBrowser::headersAndCaption()
{
    Browser b;
    QCOMPARE(b.browser.caption(), QStringLiteral("Catálogo de Distribuidora de Prueba"));
    QCOMPARE(b.browser.tabs(),
        QStringList({ QStringLiteral("Medicame"), QStringLiteral("Parafarm"), QStringLiteral("Dietétic") }));
    QCOMPARE(b.grid().columns(), 13);
    QCOMPARE(b.grid().rows(), 1);
    QCOMPARE(b.grid().text(0, 2), QStringLiteral("Nombre                      "));
    QCOMPARE(b.grid().text(0, 9), QStringLiteral("PVP    "));
    // Widths are character counts times 109. The name column holds 28 characters, so it is 28 x
    // 109 = 3052, and column 12 has width 0.
    QCOMPARE(b.grid().columnWidth(2), 28 * 109);
    QCOMPARE(b.grid().columnWidth(7), 3 * 109);
    QCOMPARE(b.grid().columnWidth(12), 0);
    // The first display loaded the catalogue and made file 25 the catalogue.
    QCOMPARE(b.catalogue.LCAT(1).count(), 3);
    QCOMPARE(b.catalogue.LCAT(2).count(), 4);
    QVERIFY(b.catalogue.productFiles().catalogueIsOpen());
}

void TestCatalogueBrowser::groupAndLaboratoryLists()
{
    Browser b;
    // Each GTP line is a two-character marker, a code field and a name. The first five are the
    // family roots and sub-families, followed by the root entry "Inicio".
    const QStringList gtp = b.browser.GTP();
    QCOMPARE(gtp.mid(0, 6),
        QStringList({ QStringLiteral(">-        Medicamentos"), QStringLiteral("<-        Parafarmacia"),
            QStringLiteral("<--       PRODUCTOS SANITARIOS"), QStringLiteral("<-P       PLANTAS MEDICINALES"),
            QStringLiteral("<-FDEAD   ADHESIVOS PROTESIS DENTALES"), QStringLiteral("          Inicio") }));
    // Medicines: marker, 6-character code, two blanks, 50-character name
    // (capital accented vowels plain after the code page conversion).
    QCOMPARE(
        gtp.at(8), QStringLiteral(">-N02BA   ") + QStringLiteral("ACIDO SALICILICO Y DERIVADOS").leftJustified(50));
    // Parapharmacy: code "0" becomes "-", numbered codes get "-" in front.
    QCOMPARE(gtp.at(11), QStringLiteral("<--      ") + QStringLiteral("SIN FAMILIA").leftJustified(50));
    // A numbered parapharmacy code such as 10000 follows the marker with a dash, taking the code
    // field to 6 characters before the two blanks.
    QCOMPARE(gtp.at(12), QStringLiteral("<--10000 ") + QStringLiteral("HIGIENE Y COSMETICA").leftJustified(50));
    QCOMPARE(b.browser.LAB(),
        QStringList({ QStringLiteral("<    3 DERMOSUAVE          "), QStringLiteral("<    5 CURASANA            "),
            QStringLiteral(">   21 FARMALAB DEMO       "), QStringLiteral(">   22 QUIMIFARMA ESPAÑOLA ") }));
}

void TestCatalogueBrowser::codeSearchLooksInTheListOfItsFirstDigit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("listHolding");
    QTest::addColumn<bool>("found");
    QTest::newRow("154321 in parapharmacy") << "154321" << 1 << true;
    QTest::newRow("154321 only among medicines") << "154321" << 2 << false;
    QTest::newRow("712786 in medicines") << "712786" << 2 << true;
    QTest::newRow("712786 only in parapharmacy") << "712786" << 1 << false;
}

void TestCatalogueBrowser::codeSearchLooksInTheListOfItsFirstDigit()
{
    QFETCH(QString, code);
    QFETCH(int, listHolding);
    QFETCH(bool, found);
    Browser b;
    // The two lists rebuilt with the code's entry in one of them only.
    const QByteArray wanted = code.toLatin1();
    // Index 0 is left unused so that indexes 1 and 2 match the LCAT element numbers.
    CatalogueList lists[3];
    for (int element = 1; element <= 2; ++element) {
        const CatalogueList &list = b.catalogue.LCAT(element);
        for (qsizetype i = 0; i < list.count(); ++i) {
            // An entry matches when its first six bytes equal the code. A matching entry goes to
            // the list that listHolding names, and every other entry stays in its own list with
            // its record number.
            const bool isCode = list.line(i).first(6) == QByteArrayView(wanted);
            lists[isCode ? listHolding : element].append(list.line(i), list.recordNumber(i));
        }
    }
    b.catalogue.LCAT(1) = lists[1];
    b.catalogue.LCAT(2) = lists[2];
    b.browser.Text1 = code;
    b.browser.Text1Enter();
    // The data rows show that 154321 is found only when list 1 holds it and 712786 only when list
    // 2 holds it. The list searched therefore follows the code's first digit, not where the entry
    // actually sits.
    QCOMPARE(b.grid().rows(), found ? 2 : 1);
    if (found)
        QCOMPARE(b.grid().text(1, 0), code);
    // Not found: no row, no message, no name search.
    QVERIFY(b.ui().messages.isEmpty());
    QVERIFY(b.ui().alerts.isEmpty());
    // A code missing from its list does not fall back to the name-search window.
    QVERIFY(b.ui().buscarCalls.isEmpty());
}

void TestCatalogueBrowser::codeSearchAppendsOneRowPerCode()
{
    Browser b;
    // Neither 999999 nor 12345 is found: each adds no row and no message, which leaves two rows.
    for (const char *code : { "712786", "999999", "154321", "12345" }) {
        b.browser.Text1 = QLatin1String(code);
        b.browser.Text1Enter();
    }
    QCOMPARE(b.column(0), QStringList({ QStringLiteral("712786"), QStringLiteral("154321") }));
    QCOMPARE(b.grid().row(), 2);
    // lastMatch holds the record number of the last code found. For 154321 that is 2, the same
    // value as the last cell of its row.
    QCOMPARE(b.browser.lastMatch, 2);
    QVERIFY(b.ui().messages.isEmpty());
}

void TestCatalogueBrowser::addedRowColumns()
{
    Browser b;
    // The three codes cover a parapharmacy product without a PVP, a priced medicine, and 654321,
    // which has neither group, laboratory nor PVP.
    for (const char *code : { "154321", "712786", "654321" }) {
        b.browser.searchValue = QLatin1String(code);
        b.browser.buscarcat(CatalogueBrowser::TextSearch);
    }
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 13; ++c)
            cells.append(b.grid().text(r, c));
        return cells;
    };
    // A zero PVP shows the computed price: 4.20 + 10 % x 1.08 / (1 - 25 %).
    QCOMPARE(row(1),
        QStringList({ "154321", "", "CREMA ASPIDERM 50 ML          ", "Parafarm", "F", "<-10100", "3", "R", "4.20",
            "6.65", "10+01", "", "2" }));
    QCOMPARE(row(2),
        QStringList({ "712786", "", "ASPIRINA 500 MG 20 COMP       ", "Medicame", "N", ">-N02BA", "22", "E", "1.50",
            "3.10", "     ", "", "6" }));
    // 10.00 x 1.08 / (1 - 20 %) = 13.50; a blank group and laboratory.
    QCOMPARE(row(3),
        QStringList({ "654321", "", "SOLO EN TARIFA                ", "Medicame", "N", ">-     ", "", "R", "10.00",
            "13.50", "02+01", "", "5" }));
}

void TestCatalogueBrowser::nameSearchListsWithoutAddingRows()
{
    Browser b;
    b.browser.searchValue = QStringLiteral("ASPI");
    b.browser.buscarcat(CatalogueBrowser::TextSearch);
    // A name fragment only fills the name-search list. The grid keeps its header alone.
    QCOMPARE(b.grid().rows(), 1);
    // Parapharmacy first, then medicines; the name anywhere, priced.
    // Each line: name (30), a blank, PVP right-aligned (8), three blanks, code.
    const auto line = [](const char *name, const char *pvp, const char *code) -> QString {
        QString text = QString::fromLatin1(name).leftJustified(30);
        text += u' ' + QString::fromLatin1(pvp).rightJustified(8) + QStringLiteral("   ") + QLatin1String(code);
        return text;
    };
    QCOMPARE(b.browser.nameSearchList(),
        QStringList({ line("CREMA ASPIDERM 50 ML", "6.65", "154321"), line("ASPIRADOR NASAL BEBE", "3.50", "154338"),
            line("ASPIRINA 500 MG 20 COMP", "3.10", "712786"), line("ASPIRINA C 400 MG", "4.00", "712794") }));
    // A fragment found nowhere lists nothing.
    b.browser.searchValue = QStringLiteral("ZZZ");
    b.browser.buscarcat(CatalogueBrowser::TextSearch);
    QVERIFY(b.browser.nameSearchList().isEmpty());
    // Even a search that finds nothing ends with a progress report of 0.
    QCOMPARE(b.view.progress.last(), 0);
}

void TestCatalogueBrowser::text1EnterAddsTheChosenProduct()
{
    Browser b;
    // The queued answer is what the fake name-search window returns, here the choice of 712794
    // among the listed products.
    b.ui().buscarAnswers.enqueue({ QStringLiteral("712794"), QString() });
    b.browser.Text1 = QStringLiteral("aspi");
    b.browser.Text2 = QStringLiteral("old");
    b.browser.Text1Enter();
    QCOMPARE(b.ui().buscarCalls.size(), 1);
    // The lower-case fragment reaches the window upper-cased, together with the four entries that
    // contain ASPI.
    QCOMPARE(b.ui().buscarCalls.first().texto, QStringLiteral("ASPI"));
    QCOMPARE(b.ui().buscarCalls.first().entries.size(), 4);
    QCOMPARE(b.column(0), QStringList({ QStringLiteral("712794") }));
    // Once the product is added, focus moves to Text2 for a quantity and its old text is cleared.
    // Label2 describes the new row's group and laboratory.
    QCOMPARE(b.browser.focus, CatalogueBrowser::Focus::Text2);
    QCOMPARE(b.browser.Text2, QString());
    QCOMPARE(b.browser.Label2, QStringLiteral("ACIDO SALICILICO Y DERIVADOS\nLaboratorio:  QUIMIFARMA ESPAÑOLA "));
}

void TestCatalogueBrowser::text1EnterWithNothingChosenKeepsTheGrid()
{
    Browser b;
    b.browser.Text1 = QStringLiteral("712786");
    b.browser.Text1Enter();
    b.browser.focus = CatalogueBrowser::Focus::Text1;
    b.browser.Text1 = QStringLiteral("aspi");
    // No answer is queued, so the window returns nothing chosen. The existing row stays, and focus
    // stays on Text1.
    b.browser.Text1Enter(); // the name-search window cancelled
    QCOMPARE(b.column(0), QStringList({ QStringLiteral("712786") }));
    QCOMPARE(b.browser.focus, CatalogueBrowser::Focus::Text1);
    // An empty text searches nothing.
    b.browser.Text1.clear();
    b.browser.Text1Enter();
    // Only the "aspi" search opened the window; the empty Text1 made no call.
    QCOMPARE(b.ui().buscarCalls.size(), 1);
}

void TestCatalogueBrowser::text2EnterSetsTheOrderQuantity()
{
    Browser b;
    b.browser.Text2 = QStringLiteral("3");
    b.browser.Text2Enter(); // no row yet: nothing
    // With no row to receive it, the quantity text is left as typed.
    QCOMPARE(b.browser.Text2, QStringLiteral("3"));
    for (const char *code : { "712786", "154321" }) {
        b.browser.Text1 = QLatin1String(code);
        b.browser.Text1Enter();
    }
    // Makes the first row current, so the quantity goes to 712786's row rather than to the last
    // row added.
    b.browser.rowChange(1);
    b.browser.Text2 = QStringLiteral("12 cajas");
    b.browser.Text2Enter();
    // "12 cajas" is stored as 12, keeping only the number at its start. The second row's order
    // cell stays empty.
    QCOMPARE(b.column(CatalogueBrowser::kOrderColumn), QStringList({ QStringLiteral("12"), QString() }));
    QCOMPARE(b.browser.Text1, QString());
    QCOMPARE(b.browser.Text2, QString());
    // A quantity ends the entry: both texts are cleared and focus returns to Text1.
    QCOMPARE(b.browser.focus, CatalogueBrowser::Focus::Text1);
}

void TestCatalogueBrowser::fieldFilters_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("codes");
    // Tab 0 lists the four medicines and tab 1 the three parapharmacy products, in the order the
    // fixture lists them.
    QTest::newRow("tab Medicamentos") << "tab 0" << QStringList { "600000", "654321", "712786", "712794" };
    QTest::newRow("tab Parafarmacia") << "tab 1" << QStringList { "000123", "154321", "154338" };
    QTest::newRow("a type no record carries empties the grid") << "tab 2" << QStringList {};
    // 10+01 counts as 10, 00+01 as nothing; parapharmacy first.
    QTest::newRow("Bonific") << "bonific" << QStringList { "154321", "654321" };
}

void TestCatalogueBrowser::fieldFilters()
{
    QFETCH(QString, action);
    QFETCH(QStringList, codes);
    Browser b;
    b.browser.Text1 = QStringLiteral("712786");
    b.browser.Text1Enter();
    // The tab index is read after the four characters "tab ", so "tab 2" gives 2.
    if (action.startsWith(u"tab"))
        b.browser.SSTab1Click(action.mid(4).toInt());
    else
        b.browser.Bonific();
    // The filter's rows replace the row added through Text1, so in tab 0 712786 appears only once.
    QCOMPARE(b.column(0), codes);
    QVERIFY(b.grid().visible());
    // The grid is left visible after filtering, and the last progress report is 0.
    QCOMPARE(b.view.progress.last(), 0);
}

void TestCatalogueBrowser::bonusReadLikeANumber()
{
    Browser b;
    // Bonus fields read the way every number is read (blanks skipped, a
    // sign, a point), a product listed when the value is above 0.
    const char *const bonuses[]
        = { " 1+ 2", "0 5  ", "-3+01", "  .5 ", "00+00", "+7   ", "ab   ", "0.0+1", "- 2  ", "     " };
    QByteArray file;
    QStringList expected;
    int n = 0;
    for (const char *bonus : bonuses) {
        // Each catalogue line is 97 bytes followed by "#" and CRLF. The code fills bytes 0 to 5
        // and the bonus the five bytes from offset 92.
        QByteArray line(97, ' ');
        const QByteArray code = QByteArray::number(200000 + n++);
        line.replace(0, 6, code);
        line.replace(92, 5, bonus);
        file += line + "#\r\n";
        // The expected codes come from basicVal itself, so the filter must read each bonus the
        // same way. The final count of 4 fixes how many of the ten are above 0.
        if (basicVal(QString::fromLatin1(bonus)) > 0)
            expected.append(QString::fromLatin1(code));
    }
    b.station.home.write(QStringLiteral("catalogo/catalogo.txt"), file);
    // The rewritten file is loaded again and file 25 reopened, so that Bonific reads the new lines
    // rather than the fixture's.
    b.catalogue.loadCatalogue();
    b.catalogue.openCatalogueFile();
    b.browser.Bonific();
    QCOMPARE(b.column(0), expected);
    QCOMPARE(expected.size(), 4);
}

namespace {

// Reads every data row's cells and skips the header. Reading the cells also completes rows still
// pending, as the pendingRows checks further down show.
QList<QStringList> allCells(const GridTable &grid)
{
    QList<QStringList> rows;
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columns(); ++c)
            cells.append(grid.text(r, c));
        rows.append(cells);
    }
    return rows;
}

// Every cell of the rows the bonus filter lists from the fixture.
QList<QStringList> bonusRows()
{
    // These two rows come first from parapharmacy (154321, bonus 10+01) and then from medicines
    // (654321, bonus 02+01).
    return { { "154321", "", "CREMA ASPIDERM 50 ML          ", "Parafarm", "F", "<-10100", "3", "R", "4.20", "6.65",
                 "10+01", "", "2" },
        { "654321", "", "SOLO EN TARIFA                ", "Medicame", "N", ">-     ", "", "R", "10.00", "13.50",
            "02+01", "", "5" } };
}

void runFilter(Browser &b, const QString &action)
{
    // Actions are "tab N", "bonific", "group <text>" or "lab <text>". The text is what a picker
    // would have left in Label2.
    if (action.startsWith(u"tab")) {
        b.browser.SSTab1Click(action.mid(4).toInt());
    } else if (action == u"bonific") {
        b.browser.Bonific();
    } else {
        const bool group = action.startsWith(u"group ");
        // "group " is six characters and "lab " four, so what follows them is the picker-style
        // text for Label2.
        b.browser.Label2 = action.mid(group ? 6 : 4);
        b.browser.buscarcat(group ? CatalogueBrowser::GroupFilter : CatalogueBrowser::LaboratoryFilter);
    }
}

} // namespace

void TestCatalogueBrowser::filteredRowsAreTheRowsAddedOneByOne_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("rows");
    QTest::newRow("type M") << "tab 0" << 4;
    QTest::newRow("type P") << "tab 1" << 3;
    QTest::newRow("bonus") << "bonific" << 2;
    QTest::newRow("group") << "group >-N02     ANALGESICOS" << 3;
    QTest::newRow("parapharmacy family") << "group <--10100 CUIDADO DE LA PIEL" << 2;
    QTest::newRow("laboratory") << "lab >   22 QUIMIFARMA ESPAÑOLA " << 2;
}

void TestCatalogueBrowser::filteredRowsAreTheRowsAddedOneByOne()
{
    QFETCH(QString, action);
    QFETCH(int, rows);
    Browser filtered;
    runFilter(filtered, action);
    const QList<QStringList> cells = allCells(filtered.grid());
    QCOMPARE(cells.size(), rows);

    // The same records read and added one at a time, each row made at once.
    Browser added;
    // Each record number from the filtered grid is read into the record buffer and passed to
    // añadir, just as a one-by-one add would do.
    for (const QStringList &row : cells) {
        added.browser.lastMatch = row.at(CatalogueBrowser::kRecordColumn).toLongLong();
        QVERIFY(added.catalogue.ReadCatalogueRecord(added.browser.lastMatch));
        added.browser.añadir();
    }
    QCOMPARE(cells, allCells(added.grid()));
    // The filter leaves the last of its rows current, with the same last match as after the last
    // single add.
    QCOMPARE(filtered.grid().row(), rows);
    QCOMPARE(filtered.browser.lastMatch, added.browser.lastMatch);
    // The record buffer holds the last match, priced, and pricing set the
    // charge table's default row, as after adding the rows one by one.
    QCOMPARE(filtered.catalogue.record().bytes(), added.catalogue.record().bytes());
    const ChargeTable &a = filtered.catalogue.chargeTable();
    const ChargeTable &e = added.catalogue.chargeTable();
    // Only the default row is compared, since that is the row pricing sets.
    QCOMPARE(a.rows.at(size_t(a.defaultRow())).charge, e.rows.at(size_t(e.defaultRow())).charge);
    QCOMPARE(a.rows.at(size_t(a.defaultRow())).margin, e.rows.at(size_t(e.defaultRow())).margin);
}

void TestCatalogueBrowser::filteredRowsShowTheCatalogueAsItWasSearched()
{
    Browser b;
    b.browser.Bonific();
    // Before any row is read: the catalogue rebuilt with other data, the
    // charges and types changed, file 25 no longer the catalogue.
    QByteArray other;
    // Seven lines of X, each the length of a catalogue line, replace the catalogue on disk.
    for (int i = 0; i < 7; ++i)
        other += QByteArray(97, 'X') + "#\r\n";
    QVERIFY(SafeFile::writeWhole(b.catalogue.cataloguePath(), other).isEmpty());
    ChargeTable &charges = b.catalogue.chargeTable();
    for (ChargeTable::Row &row : charges.rows) {
        row.charge = QStringLiteral("90");
        row.margin = QStringLiteral("50");
    }
    b.catalogue.types() = CatalogueTypes();
    b.station.state().StationMode = 9;
    // In mode 9, close leaves file 25 no longer the catalogue, so nothing after this point can
    // reread the original records.
    b.browser.close();
    QVERIFY(!b.catalogue.productFiles().catalogueIsOpen());

    // The rows still show the catalogue as it was when Bonific ran.
    QCOMPARE(allCells(b.grid()), bonusRows());
}

void TestCatalogueBrowser::filtersReadACatalogueRemovedSinceItWasOpened()
{
    Browser b;
    // File 25 still reads the file it opened; the rows come from there.
    QVERIFY(QFile::remove(b.catalogue.cataloguePath()));
    b.browser.Bonific();
    QCOMPARE(allCells(b.grid()), bonusRows());
    // 654321 is the last bonus row, so its record is the one left in the buffer.
    QCOMPARE(b.catalogue.record().code(), QStringLiteral("654321"));
}

namespace {

// Every cell of the row añadir makes for a product of the fixture.
QStringList addedRow(const QString &code)
{
    // Built once and searched by the code in the first cell. An unknown code returns an empty
    // list.
    static const QList<QStringList> rows {
        // No PVP: 4.20 + 10 % x 1.08 / (1 - 25 %).
        { "154321", "", "CREMA ASPIDERM 50 ML          ", "Parafarm", "F", "<-10100", "3", "R", "4.20", "6.65", "10+01",
            "", "2" },
        { "600000", "", "PRIMER MEDICAMENTO            ", "Medicame", "N", ">-N02BE", "21", "S", "10.00", "15.00",
            "     ", "", "4" },
        // No PVP: 10.00 x 1.08 / (1 - 20 %).
        { "654321", "", "SOLO EN TARIFA                ", "Medicame", "N", ">-     ", "", "R", "10.00", "13.50",
            "02+01", "", "5" },
        { "712786", "", "ASPIRINA 500 MG 20 COMP       ", "Medicame", "N", ">-N02BA", "22", "E", "1.50", "3.10",
            "     ", "", "6" },
        { "712794", "", "ASPIRINA C 400 MG             ", "Medicame", "N", ">-N02BA", "22", "E", "2.00", "4.00",
            "     ", "", "7" },
    };
    for (const QStringList &row : rows) {
        if (row.first() == code)
            return row;
    }
    return {};
}

// Runs each search: a code through mode 97 itself, "name>code" through
// Text1 with code chosen in the name search window.
void runSearches(Browser &b, const QStringList &searches, bool readAtOnce)
{
    for (const QString &search : searches) {
        // A ">" splits the name fragment from the code queued as the window's answer. Without one,
        // the whole text goes to the search as a code.
        const qsizetype chosen = search.indexOf(u'>');
        if (chosen < 0) {
            b.browser.searchValue = search;
            b.browser.buscarcat(CatalogueBrowser::TextSearch);
        } else {
            b.ui().buscarAnswers.enqueue({ search.mid(chosen + 1), QString() });
            b.browser.Text1 = search.left(chosen);
            b.browser.Text1Enter();
        }
        // Read before anything else runs, each row shows what añadir would
        // have set in it at once.
        if (readAtOnce)
            allCells(b.grid());
    }
}

} // namespace

void TestCatalogueBrowser::addedRowsReadAsTheyWereAdded_data()
{
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<QStringList>("codes");
    // Rows not read by the searches themselves.
    QTest::addColumn<int>("pending");
    // These are the record numbers seen in addedRow's last column: 154321 is 2, 600000 is 4,
    // 654321 is 5, 712786 is 6 and 712794 is 7.
    QTest::addColumn<qint64>("lastMatch");
    // Some product without a PVP was priced, which sets the charge table's
    // default row.
    QTest::addColumn<bool>("priced");
    QTest::newRow("code search, two products without a PVP")
        << QStringList { "154321", "712786", "654321", "712794" }
        << QStringList { "154321", "712786", "654321", "712794" } << 4 << qint64(7) << true;
    // 999999 adds no row, so only two rows are pending and the last match is 600000's record 4.
    // Every product has a PVP, so nothing is priced.
    QTest::newRow("code search, all with a PVP, one code missing")
        << QStringList { "712786", "600000", "999999" } << QStringList { "712786", "600000" } << 2 << qint64(4)
        << false;
    QTest::newRow("code search, the last without a PVP")
        << QStringList { "600000", "154321" } << QStringList { "600000", "154321" } << 2 << qint64(2) << true;
    // A row added through the name-search window is read right away, so none is pending.
    QTest::newRow("name search") << QStringList { "aspi>712794", "crema>154321", "solo>654321" }
                                 << QStringList { "712794", "154321", "654321" } << 0 << qint64(5) << true;
    // The two code searches leave their rows pending, while the name search's row is read at once.
    QTest::newRow("code and name search") << QStringList { "154321", "aspirina>712786", "600000" }
                                          << QStringList { "154321", "712786", "600000" } << 2 << qint64(4) << true;
}

void TestCatalogueBrowser::addedRowsReadAsTheyWereAdded()
{
    QFETCH(QStringList, searches);
    QFETCH(QStringList, codes);
    QFETCH(int, pending);
    QFETCH(qint64, lastMatch);
    QFETCH(bool, priced);
    QList<QStringList> expected;
    for (const QString &code : codes)
        expected.append(addedRow(code));

    // Each row read as soon as its search ends.
    Browser atOnce;
    runSearches(atOnce, searches, true);
    QCOMPARE(allCells(atOnce.grid()), expected);

    Browser later;
    runSearches(later, searches, false);
    // The rows of code searches stay pending until something reads them.
    QCOMPARE(later.grid().pendingRows(), qsizetype(pending));
    // Everything but the rows' cells ends as it does when they are read at
    // once: the current row, the last match, the record buffer holding it,
    // priced, and the charge table, whose default row pricing sets.
    QCOMPARE(later.grid().rows(), codes.size() + 1);
    QCOMPARE(later.grid().row(), int(codes.size()));
    QCOMPARE(later.browser.lastMatch, lastMatch);
    QCOMPARE(atOnce.browser.lastMatch, lastMatch);
    const CatalogueRecord &record = later.catalogue.record();
    QCOMPARE(record.bytes(), atOnce.catalogue.record().bytes());
    QCOMPARE(record.code(), codes.last());
    // Compared as numbers, the buffer's PVP equals column 9 of the last expected row. That is the
    // computed price when the product had none, for example 6.65 for 154321.
    QCOMPARE(basicVal(record.pvp()), basicVal(codes.isEmpty() ? QString() : expected.last().at(9)));
    QCOMPARE(later.catalogue.chargeTable().format(), atOnce.catalogue.chargeTable().format());
    const ChargeTable::Row &fallback
        = later.catalogue.chargeTable().rows.at(size_t(later.catalogue.chargeTable().defaultRow()));
    // Pricing leaves "30" and " 30" in the default row. Without pricing, both stay empty.
    QCOMPARE(fallback.charge, priced ? QStringLiteral("30") : QString());
    QCOMPARE(fallback.margin, priced ? QStringLiteral(" 30") : QString());
    QCOMPARE(later.browser.Label2, atOnce.browser.Label2);
    QCOMPARE(later.browser.focus, atOnce.browser.focus);

    // Before the rest is read: the record buffer and the last match
    // overwritten, the catalogue rebuilt with other data, the charges and
    // types changed, file 25 no longer the catalogue.
    later.catalogue.record().clear();
    later.browser.lastMatch = 0;
    QByteArray other;
    for (int i = 0; i < 7; ++i)
        other += QByteArray(97, 'X') + "#\r\n";
    QVERIFY(SafeFile::writeWhole(later.catalogue.cataloguePath(), other).isEmpty());
    for (ChargeTable::Row &row : later.catalogue.chargeTable().rows) {
        row.charge = QStringLiteral("90");
        row.margin = QStringLiteral("50");
    }
    later.catalogue.types() = CatalogueTypes();
    later.station.state().StationMode = 9;
    later.browser.close();
    // Rows still pending come out as their searches saw them, even though the buffer, the last
    // match, the file, the charges and the types all changed before they were read.
    QCOMPARE(allCells(later.grid()), expected);
    QCOMPARE(later.grid().pendingRows(), qsizetype(0));
}

void TestCatalogueBrowser::addedRowsShowTheTypesOfTheirSearch()
{
    Browser b;
    const auto add = [&b](const char *code) {
        b.browser.searchValue = QLatin1String(code);
        b.browser.buscarcat(CatalogueBrowser::TextSearch);
    };
    add("712786");
    // The types lose their tabs and VAT letters before the next code.
    b.catalogue.types() = CatalogueTypes();
    add("712794");
    // Both code searches left their rows pending.
    QCOMPARE(b.grid().pendingRows(), qsizetype(2));
    QStringList withoutTypes = addedRow(QStringLiteral("712794"));
    // Column 3 holds the tab name and column 7 the VAT letter. Both are empty for the row added
    // after the types were cleared.
    withoutTypes[3].clear();
    withoutTypes[7].clear();
    QCOMPARE(allCells(b.grid()), QList<QStringList>({ addedRow(QStringLiteral("712786")), withoutTypes }));

    // A filter drops the rows added before it; codes added after it read as
    // their own.
    QVERIFY(b.catalogue.loadTypes());
    add("654321");
    b.browser.Bonific();
    // Cutting the grid back to the header drops the filter's rows, so 654321 is not in the final
    // list.
    b.browser.grid().setRows(1);
    add("154321");
    add("600000");
    QCOMPARE(allCells(b.grid()),
        QList<QStringList>({ addedRow(QStringLiteral("154321")), addedRow(QStringLiteral("600000")) }));
}

void TestCatalogueBrowser::aStoppedSearchKeepsItsRows()
{
    Browser b;
    // Many more medicines, so that the progress is reported while they are read.
    QByteArray extra;
    for (int i = 0; i < 450; ++i) {
        // Each extra line carries a code from 800000 upward at bytes 0 to 5, a name at offset 43
        // and type M at offset 90, which places it among the medicines.
        QByteArray line(97, ' ');
        line.replace(0, 6, QByteArray::number(800000 + i));
        line.replace(43, 10, "GENERICO X");
        line.replace(90, 1, "M");
        extra += line + "#\r\n";
    }
    QFile file(b.catalogue.cataloguePath());
    QVERIFY(file.open(QIODevice::Append));
    file.write(extra);
    file.close();
    b.catalogue.loadCatalogue();
    b.catalogue.openCatalogueFile();
    b.view.stopAfter = 4; // Escape during the fifth report
    b.browser.SSTab1Click(0);
    QVERIFY(b.browser.stopped());
    // Reports at entries 0, 100, 200, 300 of the medicines: 300 rows read.
    QVERIFY(b.grid().rows() > 100);
    // Fewer than 455 rows means that not all of the 454 medicines (450 extra plus the 4 from the
    // fixture) were added.
    QVERIFY(b.grid().rows() < 455);
    QVERIFY(b.grid().visible());
    QCOMPARE(b.view.progress.last(), 0);
    // The last row is one of the extra medicines, so the rows read before the stop are kept.
    QCOMPARE(b.grid().text(b.grid().rows() - 1, 2).trimmed(), QStringLiteral("GENERICO X"));
}

void TestCatalogueBrowser::describeTheCurrentRow_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label2");
    // "<-10100": "-" goes in after the prefix to find "<--10100".
    QTest::newRow("parapharmacy, numbered family")
        << "154321" << QStringLiteral("CUIDADO DE LA PIEL") + QStringLiteral("\nLaboratorio:  DERMOSUAVE          ");
    QTest::newRow("medicine") << "600000" << QStringLiteral("ANILIDAS\nLaboratorio:  FARMALAB DEMO       ");
    // No group: the first entry of the family; no laboratory line.
    QTest::newRow("blank group and laboratory") << "654321" << QStringLiteral("Medicamentos");
}

void TestCatalogueBrowser::describeTheCurrentRow()
{
    QFETCH(QString, code);
    QFETCH(QString, label2);
    Browser b;
    b.browser.Text1 = code;
    b.browser.Text1Enter();
    // Making row 1 current refreshes Label2 with that row's description.
    b.browser.rowChange(1);
    QCOMPARE(b.browser.Label2, label2);
}

void TestCatalogueBrowser::pickersFilterTheGrid_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("codes");
    const QStringList unchanged { "712786" };
    QTest::newRow("group picker cancelled") << "GTera"
                                            << "" << unchanged;
    QTest::newRow("laboratory picker cancelled") << "Labor"
                                                 << "" << unchanged;
    QTest::newRow("group N02BA") << "GTera"
                                 << ">-N02BA   ACIDO SALICILICO Y D" << QStringList { "712786", "712794" };
    QTest::newRow("group N02 and below") << "GTera"
                                         << ">-N02     ANALGESICOS" << QStringList { "600000", "712786", "712794" };
    // "-10100": the dash is not part of the record's code.
    QTest::newRow("parapharmacy family") << "GTera"
                                         << "<--10100 CUIDADO DE LA PIEL" << QStringList { "000123", "154321" };
    QTest::newRow("all medicines") << "GTera"
                                   << ">-        Medicamentos"
                                   << QStringList { "600000", "654321", "712786", "712794" };
    QTest::newRow("laboratory 22") << "Labor"
                                   << ">   22 QUIMIFARMA ESPAÑOLA " << QStringList { "712786", "712794" };
    QTest::newRow("laboratory 5") << "Labor"
                                  << "<    5 CURASANA            " << QStringList { "154338" };
}

void TestCatalogueBrowser::pickersFilterTheGrid()
{
    QFETCH(QString, button);
    QFETCH(QString, choice);
    QFETCH(QStringList, codes);
    Browser b;
    b.browser.Text1 = QStringLiteral("712786");
    b.browser.Text1Enter();
    // Kept so the test can check that the picker received Label2 exactly as it was before the
    // button was pressed.
    const QString described = b.browser.Label2;
    b.view.groupChoice = choice;
    b.view.labChoice = choice;
    if (button == u"GTera")
        b.browser.GTera();
    else
        b.browser.Labor();
    // The picker saw Label2 as it was, and hands its choice back through it.
    QCOMPARE(b.view.pickerCalls,
        QStringList({ (button == u"GTera" ? QStringLiteral("CirGT:") : QStringLiteral("CirLAB:")) + described }));
    QCOMPARE(b.column(0), codes);
    // A cancelled picker leaves Label2 empty and the grid unchanged.
    if (choice.isEmpty())
        QCOMPARE(b.browser.Label2, QString());
}

void TestCatalogueBrowser::extranetAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("page");
    const QString path = QStringLiteral("/privado/eb_farcirExtCatalogoDet.asp?articulo=712786&almacen=1");
    // A bare host gets https. A full address keeps its scheme, host and port, but its own path and
    // query give way to the detail page's.
    QTest::newRow("bare host") << "extranet.example"
                               << "https://extranet.example" + path;
    QTest::newRow("https with a path") << "https://extranet.example:8443/inicio?x=1"
                                       << "https://extranet.example:8443" + path;
    QTest::newRow("plain http kept") << "http://127.0.0.1:8080"
                                     << "http://127.0.0.1:8080" + path;
    // An empty host, a file address and a scheme other than http or https all give an empty base
    // address, and so no page.
    QTest::newRow("no host") << ""
                             << "";
    QTest::newRow("a file is no web page") << "file:///etc/passwd"
                                           << "";
    QTest::newRow("other scheme") << "javascript:alert(1)"
                                  << "";
}

void TestCatalogueBrowser::extranetAddress()
{
    QFETCH(QString, host);
    QFETCH(QString, page);
    const QUrl base = Extranet::baseAddress(host);
    // detailPage is only called when there is a base address; otherwise the expected page is
    // empty.
    QCOMPARE(base.isEmpty() ? QString() : Extranet::detailPage(base, QStringLiteral("712786")).toString(), page);
}

void TestCatalogueBrowser::consulOpensTheProductPage()
{
    Browser b;
    b.browser.Consul(); // no row: nothing
    QVERIFY(b.ui().messages.isEmpty());
    b.browser.Text1 = QStringLiteral("712786");
    b.browser.Text1Enter();
    b.browser.Consul();
    QVERIFY(b.view.pages.isEmpty());
    // With no host set, a single message names the [distributor] section and no page opens.
    QCOMPARE(b.ui().messages.size(), 1);
    QVERIFY(b.ui().messages.first().contains(QStringLiteral("[distributor]")));
    // station.ini is read again on the next Consul, so the page opens without building a new
    // browser.
    b.station.home.write(QStringLiteral("station.ini"), "[distributor]\nhost=extranet.example\n");
    b.browser.Consul();
    QCOMPARE(b.view.pages,
        QStringList({ QStringLiteral(
            "https://extranet.example/privado/eb_farcirExtCatalogoDet.asp?articulo=712786&almacen=1") }));
}

void TestCatalogueBrowser::acceptedOnTheFramePage()
{
    Browser b;
    // A detail page brings no message; only the frame page does.
    b.browser.WBNavigated(QUrl(QStringLiteral("https://x.example/privado/eb_farcirExtCatalogoDet.asp?articulo=1")));
    QVERIFY(b.ui().messages.isEmpty());
    const QUrl frame(QStringLiteral("https://x.example/privado/cr_FarcirFrameExtranet.asp"));
    b.browser.WBNavigated(frame);
    b.browser.WBNavigated(frame); // the same address again: no second message
    QCOMPARE(b.ui().messages, QStringList({ QStringLiteral("Acepatdo") }));
}

void TestCatalogueBrowser::hiddenFrameTimesWithoutChangingData()
{
    Browser b;
    const QByteArray before = b.station.home.read(QStringLiteral("catalogo/catalogo.txt"));
    // Leer and Buscar each post one timing message. The first counts the 7 catalogue records, and
    // the second names code 712786 at record 6.
    b.browser.Leer();
    b.browser.Buscar();
    QCOMPARE(b.ui().messages.size(), 2);
    QVERIFY(b.ui().messages.at(0).startsWith(QStringLiteral("TIEMPO ")));
    QVERIFY(b.ui().messages.at(0).endsWith(QStringLiteral("(7 registros)")));
    QVERIFY(b.ui().messages.at(1).endsWith(QStringLiteral("(712786 registro 6)")));
    // Timing leaves the catalogue file byte for byte as it was and adds no grid rows.
    QCOMPARE(b.station.home.read(QStringLiteral("catalogo/catalogo.txt")), before);
    QCOMPARE(b.grid().rows(), 1);
}

void TestCatalogueBrowser::closingOpensTheProductFilesAgain()
{
    Browser b;
    QVERIFY(b.catalogue.productFiles().catalogueIsOpen());
    // In a mode that opens no product files, file 25 stops being the catalogue.
    b.station.state().StationMode = 9;
    b.browser.close();
    QVERIFY(!b.catalogue.productFiles().catalogueIsOpen());
    b.station.state().StationMode = 4;
    // Back in mode 4, close reopens the product files and makes file 25 the catalogue again.
    b.browser.close();
    QVERIFY(b.catalogue.productFiles().catalogueIsOpen());
}

void TestCatalogueBrowser::groupTreeOneLevelPerStep()
{
    Browser b;
    GroupTree tree(b.browser.GTP());
    const auto codes = [&] {
        QStringList list;
        for (const GroupTree::Row &row : tree.rows())
            list.append(QString::number(row.level) + u':' + row.code.trimmed());
        return list;
    };
    // A new tree shows only the root, at level 0, described as "Inicio".
    QCOMPARE(codes(), QStringList({ "0:" }));
    QCOMPARE(tree.rows().first().description, QStringLiteral("Inicio"));
    tree.expand(0);
    QCOMPARE(codes(), QStringList({ "0:", "1:>-", "1:<-" }));
    tree.expand(1);
    // Expanding the medicines root shows its two sub-families at level 2, inserted directly below
    // it.
    QCOMPARE(codes(), QStringList({ "0:", "1:>-", "2:>-N", "2:>-A", "1:<-" }));
    tree.expand(2);
    QCOMPARE(codes(), QStringList({ "0:", "1:>-", "2:>-N", "3:>-N02", "2:>-A", "1:<-" }));
    QCOMPARE(tree.rows().at(3).description, QStringLiteral("ANALGESICOS"));
    // Opening another family replaces what was open below the first.
    tree.expand(1);
    QCOMPARE(codes(), QStringList({ "0:", "1:>-", "2:>-N", "2:>-A", "1:<-" }));
    tree.expand(4);
    QCOMPARE(codes(), QStringList({ "0:", "1:>-", "2:>-N", "2:>-A", "1:<-", "2:<--", "2:<-P", "2:<-FDEAD" }));
    tree.expand(5);
    // The three numbered families appear at level 3 below "<--", before the remaining level-2
    // rows.
    QCOMPARE(codes().mid(6), QStringList({ "3:<--10000", "3:<--10100", "3:<--30100", "2:<-P", "2:<-FDEAD" }));
}

void TestCatalogueBrowser::groupTreeCurrentRow()
{
    Browser b;
    GroupTree tree(b.browser.GTP());
    tree.expand(0);
    tree.expand(1);
    tree.expand(2);
    tree.expand(3);
    QCOMPARE(tree.rows().at(4).code, QStringLiteral(">-N02BA"));
    tree.setCurrent(4);
    // Label1 is the current row's GTP line cut to 30 characters: the 10-character code field plus
    // 20 characters of the name. The root's line, at 16 characters, is shorter than that and stays
    // whole.
    QCOMPARE(tree.Label1(), QStringLiteral(">-N02BA   ACIDO SALICILICO Y D"));
    // Only the current row takes the current colour.
    QCOMPARE(tree.backColor(4), GroupTree::kCurrentColor);
    QCOMPARE(tree.backColor(3), GroupTree::kPlainColor);
    tree.setCurrent(0);
    QCOMPARE(tree.Label1(), QStringLiteral("          Inicio"));
}

void TestCatalogueBrowser::labPicker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    // The text matches any part of the name, whatever its case. The products column reads Parafarm
    // for "<" laboratories and Especial for ">" ones.
    QTest::newRow("by name part, lower case") << "demo" << QStringList { ">   21|FARMALAB DEMO       |Especial" };
    QTest::newRow("both kinds") << "u"
                                << QStringList { "<    3|DERMOSUAVE          |Parafarm",
                                       "<    5|CURASANA            |Parafarm", ">   22|QUIMIFARMA ESPAÑOLA |Especial" };
    QTest::newRow("nothing") << "XYZ" << QStringList {};
}

void TestCatalogueBrowser::labPicker()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    Browser b;
    QStringList got;
    const QList<LabPicker::Row> found = LabPicker::search(b.browser.LAB(), text);
    for (const LabPicker::Row &row : found)
        got.append(row.code + u'|' + row.name + u'|' + row.products);
    QCOMPARE(got, rows);
    if (!found.isEmpty())
        QCOMPARE(LabPicker::choice(found.first()), found.first().code + u' ' + found.first().name);
}

QTEST_MAIN(TestCatalogueBrowser)
#include "tst_catalogue_browser.moc"
