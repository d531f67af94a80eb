/*
 * Drives the sale window through SaleFixture to check how sale lines are added, typed, priced,
 * ordered and removed, and how the toolbar follows them. Each test builds its own fixture and
 * calls start() to enter the sale. It then sells codes with add(), presses keys with key() and
 * types text with type(); grid row 0 holds the headers, so lines start at row 1. An answer given
 * with ui.answer is taken by the next prompt, which is recorded with its mode in masInfoCalls and
 * its row in masInfoRows; a prompt with no answer counts as cancelled.
 */
#include "SaleFixture.h"

#include "core/SafeFile.h"

using namespace SaleLine;

// Adding sale lines and the sale functions: prescription types and the
// contributions they give, orders, changes of contribution and price, the
// sale keys and the toolbar states.
class TestSaleLines : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each slot once per row of its matching _data slot, reading the row with QFETCH,
    // and every run builds a fresh SaleFixture, so no state carries from one row or test to the
    // next.
    void gridIsLaidOutForSales();
    void venderFillsTheLine_data();
    void venderFillsTheLine();
    void referenceFieldsInOrder_data();
    void referenceFieldsInOrder();
    void venderAddsNothing_data();
    void venderAddsNothing();
    void dispensingCondition_data();
    void dispensingCondition();
    void priceZeroIsAskedAndStored();
    void priceZeroCancelledStoresNothing();
    void genericProductsAskTheirPrice_data();
    void genericProductsAskTheirPrice();
    void catalogueModeReadsTheCatalogue();
    void contributionRules_data();
    void contributionRules();
    void contributionFiguresComeFromSettings_data();
    void contributionFiguresComeFromSettings();
    void reducedContributionAroundTheCap_data();
    void reducedContributionAroundTheCap();
    void typeKeepsUnitsInTheAmount();
    void openBlockAndRetyping();
    void typeWithoutLinesDoesNothing();
    void orders_data();
    void orders();
    void changeOfContribution_data();
    void changeOfContribution();
    void changeOfPrice_data();
    void changeOfPrice();
    void saleKeys();
    void escapeLowersDesde();
    void disabledFunctionIsRefused_data();
    void disabledFunctionIsRefused();
    void toolbarStates();
};

void TestSaleLines::gridIsLaidOutForSales()
{
    SaleFixture f;
    // start() with no argument puts the window in sale mode, read back as SaleMode "VENTA";
    // catalogueModeReadsTheCatalogue passes 4 instead.
    f.start();
    QCOMPARE(f.state().SaleMode, QStringLiteral("VENTA"));
    // The header strings keep their padding, as in "Dispensac " and "    Apo", and column 9 has an
    // empty header.
    const QStringList headers { "C.N.", "Descripción", "Dispensac ", "Unid", "PVP", "PRef", "TipReceta", "Ap/Uni",
        "Importe", "", "CIP", "    Apo", "Paciente", "DatosRE", "DatosRefMax", "Documento" };
    for (int c = 0; c < kColumns; ++c)
        QCOMPARE(f.cell(0, c), headers.at(c));
    // Twips, as the e-prescription views give them: the window converts once.
    QCOMPARE(f.grid().columnWidth(Code), 700);
    QCOMPARE(f.grid().columnWidth(Description), 2400);
    // Document gets a width of 2, next to nothing, and in the wider layout Patient gets 2 as well.
    QCOMPARE(f.grid().columnWidth(Document), 2);
    QVERIFY(f.grid().visible());
    QVERIFY(f.state().control(Control::SumaT).visible);

    // A wider grid stretches the wide columns, not the code, units or CIP.
    GridTable wide(16);
    // A separate 16-column table, one column per header, is laid out for a width of 18600:
    // Description doubles from its default 2400 to 4800, while Code keeps the 700 it has in the
    // default layout.
    SaleLine::setUpGrid(wide, 18600);
    QCOMPARE(wide.columnWidth(Description), 4800);
    QCOMPARE(wide.columnWidth(Code), 700);
    QCOMPARE(wide.columnWidth(Units), 500);
    QCOMPARE(wide.columnWidth(Cip), 1700);
    QCOMPARE(wide.columnWidth(Mark), 800);
    QCOMPARE(wide.columnWidth(Patient), 2);
}

void TestSaleLines::venderFillsTheLine_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pvp");
    QTest::addColumn<QString>("pref");
    QTest::addColumn<QString>("apo");
    QTest::addColumn<QString>("refFields");
    QTest::addColumn<qint64>("color");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label3");

    // The padded name keeps its trailing space in the grid, empty R1, R2 and R4 show as 0, and R6
    // stays blank in the rows whose price is above no lower price.
    QTest::newRow("plain") << "700010"
                           << "ACTIVO NORMAL 10 "
                           << "10.00"
                           << ""
                           << "  "
                           << "K       0       0    R3C0       0  GR0001        " << kDefaultColor << ""
                           << "";
    // Above the reference price: red wins over the blue of R2 and R4; R4 is
    // the lower of the two positive prices.
    QTest::newRow("above reference") << "700060"
                                     << "SOBRE REFERENCIA "
                                     << "22.90"
                                     << "14.50"
                                     << "  "
                                     << "K    14.5    16.8    R3C0    14.5  GR0001       3" << kRed << "14.50"
                                     << "14.50";
    // 12.00 is above R2's 11 but there is no reference price, so the line is blue, label 10_3
    // shows 11.00, label 10_2 stays empty and R6 holds 1.
    QTest::newRow("above R2") << "700100"
                              << "SOBRE MENOR "
                              << "12.00"
                              << ""
                              << "  "
                              << "K       0      11    R3C0       0  GR0001       1" << kBlue << ""
                              << "11.00";
    // The excluded product carries contribution code "01" instead of two spaces; its other values
    // are those of a plain line.
    QTest::newRow("excluded") << "700020"
                              << "EXCLUIDO "
                              << "6.75"
                              << ""
                              << "01"
                              << "K       0       0    R3C0       0  GR0001        " << kDefaultColor << ""
                              << "";
}

void TestSaleLines::venderFillsTheLine()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, pvp);
    QFETCH(QString, pref);
    QFETCH(QString, apo);
    QFETCH(QString, refFields);
    QFETCH(qint64, color);
    QFETCH(QString, label2);
    QFETCH(QString, label3);

    SaleFixture f;
    f.start();
    // add() sells the code and leaves the cursor on the new line, row 1; in every row here a fresh
    // line shows "Receta" and one unit, with an empty type and per-unit contribution until a type
    // key is pressed.
    f.add(code);
    QCOMPARE(f.lines(), 1);
    QCOMPARE(f.grid().row(), 1);
    QCOMPARE(f.cell(1, Code), code);
    QCOMPARE(f.cell(1, Description), name);
    QCOMPARE(f.cell(1, Condition), QStringLiteral("Receta"));
    QCOMPARE(f.cell(1, Units), QStringLiteral("1"));
    QCOMPARE(f.cell(1, Pvp), pvp);
    QCOMPARE(f.cell(1, ReferencePrice), pref);
    QCOMPARE(f.cell(1, PrescriptionType), QString());
    QCOMPARE(f.cell(1, ContributionPerUnit), QString());
    QCOMPARE(f.cell(1, ContributionCode), apo);
    QCOMPARE(f.cell(1, ReferenceFields), refFields);
    // Only columns Code to Mark take the line's colour; Cip is checked on its own and stays in the
    // default colour.
    for (int c = Code; c <= Mark; ++c)
        QCOMPARE(f.grid().foreColor(1, c), color);
    QCOMPARE(f.grid().foreColor(1, Cip), kDefaultColor);
    QCOMPARE(f.state().control(Control::Label10_2).text, label2);
    QCOMPARE(f.state().control(Control::Label10_3).text, label3);
    // After a successful add the entry buffer is empty, the data entry control is hidden and no
    // prompt has been opened.
    QCOMPARE(f.state().EntryBuffer, QString());
    QVERIFY(!f.state().control(Control::EntDatos).visible);
    QVERIFY(f.ui.masInfoCalls.isEmpty());
}

void TestSaleLines::referenceFieldsInOrder_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("fields"); // R1 to R6
    // In both rows R1 is 9.95 while R2 and R4 swap 8.5 and 7.25; R6 follows whichever is lower, 3
    // for R4 and 1 for R2. Figures drop trailing zeros, so 8.50 shows as 8.5.
    QTest::newRow("R4 lower") << "700130" << QStringList { "9.95", "8.5", "R3C0", "7.25", "GR0001", "3" };
    QTest::newRow("R2 lower") << "700140" << QStringList { "9.95", "7.25", "R3C0", "8.5", "GR0001", "1" };
}

// Column 14 travels to the management program: "K", then R1 to R6 in that
// order, each right-aligned in 8 characters.
void TestSaleLines::referenceFieldsInOrder()
{
    QFETCH(QString, code);
    QFETCH(QStringList, fields);
    SaleFixture f;
    f.start();
    f.add(code);
    const QString column = f.cell(1, ReferenceFields);
    // 1 + 6 × 8 = 49 characters. Field i starts at 1 + 8·i, so R1 starts at 1, R2 at 9 and R6 at
    // 41, each padded on the left with spaces.
    QCOMPARE(column.size(), 1 + 6 * 8);
    QCOMPARE(column.left(1), QStringLiteral("K"));
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(column.mid(1 + 8 * i, 8), fields.at(i).rightJustified(8, u' '));
}

void TestSaleLines::venderAddsNothing_data()
{
    QTest::addColumn<QString>("code");
    // Each row is a code that VENDER refuses by returning false: five or seven characters instead
    // of six, a code absent from the product files, a code whose slot holds a different code, and
    // a record with an empty name.
    QTest::newRow("five characters") << "70001";
    QTest::newRow("seven characters") << "7000100";
    QTest::newRow("not in the files") << "799990";
    QTest::newRow("slot of another code") << "700120";
    QTest::newRow("empty name") << "700110";
}

void TestSaleLines::venderAddsNothing()
{
    QFETCH(QString, code);
    SaleFixture f;
    f.start();
    // VENDER is called directly rather than through add(), so that its false result can be
    // checked.
    QVERIFY(!f.router.VENDER(code));
    QCOMPARE(f.lines(), 0);
    // Nothing in the grid after an add that found nothing: the tools show.
    const auto &t = f.state().Toolbar1;
    // Buttons 19 and 22 to 26 are visible and enabled, 11 to 18 are hidden and disabled, and 20 is
    // hidden; this is the same start state that toolbarStates checks.
    for (int b : { 19, 22, 23, 24, 25, 26 })
        QVERIFY(t[b].visible && t[b].enabled);
    for (int b = 11; b <= 18; ++b)
        QVERIFY(!t[b].visible && !t[b].enabled);
    QVERIFY(!t[20].visible);

    // With lines in the grid, nothing changes at all.
    f.add(QStringLiteral("700010"));
    // F2 types the line and sets Desde to "1"; the refused add that follows must leave the line
    // count, Desde and the enabled button 20 as they were.
    f.key(Qt::Key_F2);
    f.state().control(Control::Desde).text = QStringLiteral("1");
    QVERIFY(!f.router.VENDER(code));
    QCOMPARE(f.lines(), 1);
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("1"));
    QVERIFY(t[20].visible && t[20].enabled);
}

void TestSaleLines::dispensingCondition_data()
{
    // Each row sets the product's type letter and three flags, a blank " " when off, and names the
    // condition text that dispensingCondition returns.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("visa");
    QTest::addColumn<QString>("visa75");
    QTest::addColumn<QString>("withoutContribution");
    QTest::addColumn<QString>("condition");
    QTest::newRow("R") << "R"
                       << " "
                       << " "
                       << " "
                       << "Receta";
    QTest::newRow("A") << "A"
                       << " "
                       << " "
                       << " "
                       << "Psicotropo";
    QTest::newRow("P") << "P"
                       << " "
                       << " "
                       << " "
                       << "Psicotropo";
    QTest::newRow("E") << "E"
                       << " "
                       << " "
                       << " "
                       << "Estupefaciente";
    QTest::newRow("C") << "C"
                       << " "
                       << " "
                       << " "
                       << "ECM";
    // An unknown letter is returned as it is.
    QTest::newRow("other letter") << "X"
                                  << " "
                                  << " "
                                  << " "
                                  << "X";
    // The flags outrank the letter in a fixed order: visa over the letter, visa 75 over visa, and
    // without contribution over both, even on an "E" product.
    QTest::newRow("visa") << "R"
                          << "V"
                          << " "
                          << " "
                          << "Visado";
    QTest::newRow("visa 75 after visa") << "R"
                                        << "V"
                                        << "7"
                                        << " "
                                        << "Visa.75";
    QTest::newRow("without contribution last") << "E"
                                               << "V"
                                               << "7"
                                               << "0"
                                               << "Visa.S/Aportacion";
}

void TestSaleLines::dispensingCondition()
{
    QFETCH(QString, type);
    QFETCH(QString, visa);
    QFETCH(QString, visa75);
    QFETCH(QString, withoutContribution);
    QFETCH(QString, condition);
    // SaleProduct is built directly, with no fixture, so the condition is checked apart from any
    // file.
    SaleProduct p;
    p.typeLetter = type;
    p.visaFlag = visa;
    p.visa75Flag = visa75;
    p.visaWithoutContributionFlag = withoutContribution;
    QCOMPARE(p.dispensingCondition(), condition);
}

void TestSaleLines::priceZeroIsAskedAndStored()
{
    SaleFixture f;
    f.start();
    // The answer is given before add() because the price prompt for this zero-priced product opens
    // inside the add.
    f.ui.answer(QStringLiteral("5.5"));
    f.add(QStringLiteral("700090"));
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    // Mode 36 is the price prompt mode that generic products and F8 also use, and masInfoRows
    // records that the prompt was for grid row 1.
    QCOMPARE(f.ui.masInfoCalls.at(0).mode, 36);
    QCOMPARE(f.ui.masInfoRows.at(0), 1);
    QCOMPARE(f.cell(1, Pvp), QStringLiteral("5.50"));
    // The price is kept in the product file for the next sale.
    const QByteArray baseA = f.home.read(QStringLiteral("drives/c/VELMARCO/farm-5/baseA"));
    // Records in baseA are 62 bytes each, placed by the code's first five digits counted from 1:
    // code 700090 goes to slot 70009, which starts at byte 70008 × 62 = 4340496.
    const QByteArray record = baseA.mid((70009 - 1) * 62, 62);
    QCOMPARE(record.left(6), QByteArray("700090"));
    // The price is written with two decimals, right-aligned in the 8 bytes from offset 51, and the
    // 3 bytes from offset 59 must hold "R  " after it.
    QCOMPARE(record.mid(51, 8), QByteArray("    5.50"));
    QCOMPARE(record.mid(59, 3), QByteArray("R  "));
    // Selling the code again takes 5.50 from the file, so no second prompt opens and the call
    // count stays 1.
    f.add(QStringLiteral("700090"));
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    QCOMPARE(f.cell(2, Pvp), QStringLiteral("5.50"));
}

void TestSaleLines::priceZeroCancelledStoresNothing()
{
    SaleFixture f;
    f.start();
    const QByteArray before = f.home.read(QStringLiteral("drives/c/VELMARCO/farm-5/baseA"));
    // With no answer given, the prompt counts as cancelled: the line keeps 0.00, baseA stays byte
    // for byte the same and no alert is raised.
    f.add(QStringLiteral("700090"));
    QCOMPARE(f.cell(1, Pvp), QStringLiteral("0.00"));
    QCOMPARE(f.home.read(QStringLiteral("drives/c/VELMARCO/farm-5/baseA")), before);
    QVERIFY(f.ui.alerts.isEmpty());
}

void TestSaleLines::genericProductsAskTheirPrice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("units");
    // The second row starts its line at -1 units, so every figure worked from its price comes out
    // negative.
    QTest::newRow("G*") << "700070"
                        << "1";
    QTest::newRow("G*P") << "700080"
                         << "-1";
}

void TestSaleLines::genericProductsAskTheirPrice()
{
    QFETCH(QString, code);
    QFETCH(QString, units);
    SaleFixture f;
    f.start();
    f.ui.answer(QStringLiteral("4.2"));
    f.add(code);
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    QCOMPARE(f.ui.masInfoCalls.at(0).mode, 36);
    QCOMPARE(f.cell(1, Units), units);
    QCOMPARE(f.cell(1, Pvp), QStringLiteral("4.20"));
    f.key(Qt::Key_F1);
    // F1 charges the whole price as the contribution, so Amount is units × 4.20: 4.20 for one unit
    // and -4.20 for -1.
    QCOMPARE(f.cell(1, Amount), units == u"1" ? QStringLiteral("4.20") : QStringLiteral("-4.20"));
}

void TestSaleLines::catalogueModeReadsTheCatalogue()
{
    SaleFixture f;
    // The lambda builds one catalogue line by placing each value at its 1-based column and width:
    // code at 1, the 27-character pharmacy field at 7, name at 44, cost at 74, PVP at 82, a
    // one-character VAT digit at 90 and the letter M at 91.
    auto record
        = [](const char *code, const char *pharmacy, const char *name, const char *cost, const char *pvp, char vat) {
              CatalogueRecord r;
              r.setField(1, 6, code);
              r.setField(7, 27, pharmacy);
              r.setField(44, 30, name);
              r.setField(74, 8, cost);
              r.setField(82, 8, pvp);
              r.setField(90, 1, QByteArray(1, vat));
              r.setField(91, 1, "M");
              return r.fileLine();
          };
    // type, contribution, reference price, R4, R2, visa-75, visa, without contribution
    const QByteArray catalogue = record("123456", "R1A", "CATALOGO BAJO", "    1.00", "    2.00", '1')
        + record("600009", "R  ", "SIN PVP  NI REGLA", "    1.00", "    0.00", '9')
        + record("654321", "R  ", "POR REGLA", "   10.00", "    0.00", '1')
        + record("712786", "R    14.50  12.00  13.00 V ", "CATALOGO  UNO", "   10.00", "   20.00", '1');
    f.home.write(QStringLiteral("catalogo/catalogo.txt"), catalogue);
    // The charge table has a single "M" row, with 0 and 20, matching the letter that every record
    // carries at column 91.
    f.home.write(QStringLiteral("catalogo/cargos.txt"), "5,0\r\n\"M\",\"0\",\"20\"\r\n");
    f.catalogue.loadCatalogue();
    QVERIFY(f.catalogue.loadChargeTable());
    // Both files are written and loaded before start(4), which opens the sale in catalogue mode.
    f.start(4);

    f.add(QStringLiteral("712786"));
    // The double space in the name is collapsed and a trailing space is added, as with names from
    // the product files.
    QCOMPARE(f.cell(1, Description), QStringLiteral("CATALOGO UNO "));
    QCOMPARE(f.cell(1, Condition), QStringLiteral("Visado"));
    QCOMPARE(f.cell(1, Pvp), QStringLiteral("20.00"));
    QCOMPARE(f.cell(1, ReferencePrice), QStringLiteral("14.50"));
    QCOMPARE(f.cell(1, ContributionCode), QStringLiteral("  "));
    // The pharmacy field supplies R1 14.5, R2 13 and R4 12; R3 and R5 stay blank and R6 holds 3
    // because R4 is the lower. A PVP of 20.00, above the reference price of 14.50, turns the line
    // red.
    QCOMPARE(f.cell(1, ReferenceFields), QStringLiteral("K    14.5      13              12               3"));
    QCOMPARE(f.grid().foreColor(1, Code), kRed);

    // Below 150000 the product is excluded from public funding.
    f.add(QStringLiteral("123456"));
    QCOMPARE(f.cell(2, ContributionCode), QStringLiteral("01"));

    // PVP 0: the price rule prices it (cost 10.00, VAT digit 1, margin 20).
    f.add(QStringLiteral("654321"));
    // The price comes from the cost and the "M" row of the charge table, so no prompt opens.
    QCOMPARE(f.cell(3, Pvp), QStringLiteral("13.50"));
    QVERIFY(f.ui.masInfoCalls.isEmpty());

    // No price from the rule either: asked, and held for that line only.
    f.ui.answer(QStringLiteral("4"));
    f.add(QStringLiteral("600009"));
    QCOMPARE(f.cell(4, Pvp), QStringLiteral("4.00"));
    QCOMPARE(f.home.read(QStringLiteral("catalogo/catalogo.txt")), catalogue);
    f.ui.answer(QStringLiteral("6"));
    f.add(QStringLiteral("600009"));
    QCOMPARE(f.ui.masInfoCalls.size(), 2);
    QCOMPARE(f.cell(5, Pvp), QStringLiteral("6.00"));
    QVERIFY(f.ui.alerts.isEmpty());
}

void TestSaleLines::contributionRules_data()
{
    QTest::addColumn<QString>("code");
    // Each row adds one code and presses one type key, with an answer for F5's prompt if any. It
    // then gives the expected type label, per-unit contribution, mark and, when an alert is due,
    // its second text.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("contribution");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("alertSecondText");

    const int f1 = Qt::Key_F1, f2 = Qt::Key_F2, f3 = Qt::Key_F3, f4 = Qt::Key_F4, f5 = Qt::Key_F5;
    // With one unit, Amount always equals the per-unit contribution, which the slot checks. On
    // 10.00, F1 charges the whole price, F2 40 % (4.00), F3 30 % (3.00) and F4 nothing.
    QTest::newRow("F1 free") << "700010" << f1 << ""
                             << "F1-Libre"
                             << "10.00"
                             << ""
                             << "";
    QTest::newRow("F2 active") << "700010" << f2 << ""
                               << "F2-Activ"
                               << "4.00"
                               << ""
                               << "";
    QTest::newRow("F3 mutual") << "700010" << f3 << ""
                               << "F3-Mutu"
                               << "3.00"
                               << ""
                               << "";
    QTest::newRow("F4 pensioner") << "700010" << f4 << ""
                                  << "F4-Pens"
                                  << "0.00"
                                  << ""
                                  << "";
    // The excluded product keeps its full 6.75 as the contribution on both F2 and F4 and is marked
    // "Exo".
    QTest::newRow("Exo on F2") << "700020" << f2 << ""
                               << "F2-Activ"
                               << "6.75"
                               << "Exo"
                               << "";
    QTest::newRow("Exo on F4") << "700020" << f4 << ""
                               << "F4-Pens"
                               << "6.75"
                               << "Exo"
                               << "";
    // 700030 is the reduced product: 10 % of its 40.00 is 4.00, cut to the 2.64 cap. At 20.00 the
    // 10 % gives 2.00, under the cap, on F2 and F3 alike, and on F4 it is 0.00.
    QTest::newRow("Red capped at 40.00") << "700030" << f2 << ""
                                         << "F2-Activ"
                                         << "2.64"
                                         << "Red"
                                         << "";
    QTest::newRow("Red at 20.00") << "700040" << f2 << ""
                                  << "F2-Activ"
                                  << "2.00"
                                  << "Red"
                                  << "";
    QTest::newRow("Red on F3") << "700040" << f3 << ""
                               << "F3-Mutu"
                               << "2.00"
                               << "Red"
                               << "";
    QTest::newRow("Red on F4") << "700030" << f4 << ""
                               << "F4-Pens"
                               << "0.00"
                               << "Red"
                               << "";
    // 700050 costs nothing on F2 and F3 and is marked "s/a", but on F4 its mark stays empty.
    QTest::newRow("s/a on F2") << "700050" << f2 << ""
                               << "F2-Activ"
                               << "0.00"
                               << "s/a"
                               << "";
    QTest::newRow("s/a on F3") << "700050" << f3 << ""
                               << "F3-Mutu"
                               << "0.00"
                               << "s/a"
                               << "";
    QTest::newRow("no s/a on F4") << "700050" << f4 << ""
                                  << "F4-Pens"
                                  << "0.00"
                                  << ""
                                  << "";
    // On the red line, 22.90 against a reference of 14.50, F1 still charges the whole price. F2
    // and F4 turn the type into "F5" with mark A/E and raise one alert. F2's 9.16 is 40 % of
    // 22.90, and that figure is printed in the alert's second text, where zero prints as "0".
    QTest::newRow("red line on F1") << "700060" << f1 << ""
                                    << "F1-Libre"
                                    << "22.90"
                                    << ""
                                    << "";
    QTest::newRow("red line on F2") << "700060" << f2 << ""
                                    << "F5"
                                    << "9.16"
                                    << "A/E"
                                    << "Si no toma ninguna acción lo vende con aportación especial de 9.16 €";
    QTest::newRow("red line on F4") << "700060" << f4 << ""
                                    << "F5"
                                    << "0.00"
                                    << "A/E"
                                    << "Si no toma ninguna acción lo vende con aportación especial de 0 €";
    QTest::newRow("F5 50 %") << "700010" << f5 << "50"
                             << "F5-Espe"
                             << "5.00"
                             << "A/E"
                             << "";
    QTest::newRow("F5 2K") << "700010" << f5 << "2K"
                           << "F5-Espe"
                           << "2.00"
                           << "A/E"
                           << "";
    QTest::newRow("F5 2k") << "700010" << f5 << "2k"
                           << "F5-Espe"
                           << "2.00"
                           << "A/E"
                           << "";
    QTest::newRow("F5 cancelled") << "700010" << f5 << ""
                                  << "F5-Espe"
                                  << "0.00"
                                  << "A/E"
                                  << "";
    QTest::newRow("F5 on a red line") << "700060" << f5 << "10"
                                      << "F5-Espe"
                                      << "2.29"
                                      << "A/E"
                                      << "";
}

void TestSaleLines::contributionRules()
{
    QFETCH(QString, code);
    QFETCH(int, key);
    QFETCH(QString, answer);
    QFETCH(QString, type);
    QFETCH(QString, contribution);
    QFETCH(QString, mark);
    QFETCH(QString, alertSecondText);

    SaleFixture f;
    f.start();
    f.add(code);
    // Only F5 rows give an answer, after the add, for the prompt the key opens; every other row
    // expects no prompt at all.
    if (!answer.isEmpty())
        f.ui.answer(answer);
    f.key(key);

    QCOMPARE(f.cell(1, PrescriptionType), type);
    QCOMPARE(f.cell(1, ContributionPerUnit), contribution);
    QCOMPARE(f.cell(1, Amount), contribution);
    QCOMPARE(f.cell(1, Mark), mark);
    // The mark column is magenta whether or not it holds text.
    QCOMPARE(f.grid().foreColor(1, Mark), kMagenta);
    QCOMPARE(f.ui.masInfoCalls.size(), key == Qt::Key_F5 ? 1 : 0);
    if (key == Qt::Key_F5) {
        QCOMPARE(f.ui.masInfoCalls.at(0).mode, 35);
        QCOMPARE(f.ui.masInfoRows.at(0), 1);
    }
    if (alertSecondText.isEmpty()) {
        QVERIFY(f.ui.alerts.isEmpty());
    } else {
        QCOMPARE(f.ui.alerts.size(), 1);
        const FakeUi::Alert a = f.ui.lastAlert();
        QCOMPARE(a.alerta, QStringLiteral("PVP superior al de Referencia"));
        QCOMPARE(a.titulo, QStringLiteral("700060\nSOBRE REFERENCIA "));
        QCOMPARE(a.sustituye, alertSecondText);
        QCOMPARE(a.mensaje, QStringLiteral("NO FINACIADO"));
    }
    // A type enables totalling and the way back.
    QVERIFY(f.state().Toolbar1[20].enabled && f.state().Toolbar1[21].enabled);
}

void TestSaleLines::contributionFiguresComeFromSettings_data()
{
    // Each row gives the station.ini to write, if any, and the expected per-unit contributions: F2
    // and F3 on 10.00, and F2 on the reduced 40.00 product.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("activeOn1000");
    QTest::addColumn<QString>("mutualOn1000");
    QTest::addColumn<QString>("reducedOn4000");
    // Without a [sales] section the defaults hold: 40 % and 30 % of 10.00, and 10 % of 40.00 cut
    // to 2.64.
    QTest::newRow("no section") << QByteArray() << "4.00"
                                << "3.00"
                                << "2.64";
    // With 50, 25 and 10 % and a cap of 4.24, the reduced product pays its whole 10 %, 4.00, which
    // is under the new cap.
    QTest::newRow("changed law") << QByteArray("[sales]\nactive_percent=50\nmutual_percent=25\n"
                                               "reduced_percent=10\nreduced_cap=4.24\n")
                                 << "5.00"
                                 << "2.50"
                                 << "4.00";
    // Text after ";" is ignored, so active is 50 % (5.00); a missing key keeps its default, mutual
    // 3.00, and the lower 3.00 cap cuts the reduced figure.
    QTest::newRow("with comments") << QByteArray("[sales]\nactive_percent=50    ; F2\nreduced_cap=3.00 ; cap\n")
                                   << "5.00"
                                   << "3.00"
                                   << "3.00";
    // Decimal rates are rounded to the cent from the exact value: 12.345 % of 10.00 is 1.2345 →
    // 1.23, 0.05 % is 0.005 → 0.01, half away from zero, and 6.6 % of 40.00 is exactly 2.64.
    QTest::newRow("rates with decimals round exactly")
        << QByteArray("[sales]\nactive_percent=12.345\nmutual_percent=0.05\nreduced_percent=6.6\n") << "1.23"
        << "0.01"
        << "2.64";
    // A word, a negative rate and a comma decimal are each ignored, and the default takes their
    // place.
    QTest::newRow("unreadable values keep the defaults")
        << QByteArray("[sales]\nactive_percent=mucho\nmutual_percent=-5\nreduced_cap=2,64\n") << "4.00"
        << "3.00"
        << "2.64";
}

void TestSaleLines::contributionFiguresComeFromSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, activeOn1000);
    QFETCH(QString, mutualOn1000);
    QFETCH(QString, reducedOn4000);
    SaleFixture f;
    // The "no section" row writes no file at all.
    if (!ini.isEmpty())
        f.home.write(QStringLiteral("station.ini"), ini);
    f.start();
    // Each add is typed right after it, so every key opens a new block of one line and leaves the
    // earlier lines alone.
    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_F2);
    QCOMPARE(f.cell(1, ContributionPerUnit), activeOn1000);
    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_F3);
    QCOMPARE(f.cell(2, ContributionPerUnit), mutualOn1000);
    f.add(QStringLiteral("700030"));
    f.key(Qt::Key_F2);
    QCOMPARE(f.cell(3, ContributionPerUnit), reducedOn4000);
}

void TestSaleLines::typeKeepsUnitsInTheAmount()
{
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    // Units are set directly in the grid before F2, and 3 × 4.00 gives an amount of 12.00.
    f.grid().setText(1, Units, QStringLiteral("3"));
    f.key(Qt::Key_F2);
    QCOMPARE(f.cell(1, Amount), QStringLiteral("12.00"));
    // Rounding to the cent, half away from zero: 30 % of 3.15 is 0.945.
    f.grid().setText(1, Pvp, QStringLiteral("3.15"));
    // Pressing F3 after the price change retypes the same block. The per-unit figure is rounded
    // first, to 0.95, and only then multiplied: 3 × 0.95 = 2.85, not the 2.84 that rounding 2.835
    // would give.
    f.key(Qt::Key_F3);
    QCOMPARE(f.cell(1, ContributionPerUnit), QStringLiteral("0.95"));
    QCOMPARE(f.cell(1, Amount), QStringLiteral("2.85"));
}

void TestSaleLines::openBlockAndRetyping()
{
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    f.add(QStringLiteral("700020"));
    // One F2 types both lines added since the start, and Desde records 1, the first line of that
    // block.
    f.key(Qt::Key_F2);
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("1"));
    QCOMPARE(f.cell(1, PrescriptionType), QStringLiteral("F2-Activ"));
    QCOMPARE(f.cell(2, PrescriptionType), QStringLiteral("F2-Activ"));

    // A second type with no line added in between retypes the same block.
    f.key(Qt::Key_F4);
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("1"));
    QCOMPARE(f.cell(1, PrescriptionType), QStringLiteral("F4-Pens"));
    QCOMPARE(f.cell(1, ContributionPerUnit), QStringLiteral("0.00"));
    QCOMPARE(f.cell(2, PrescriptionType), QStringLiteral("F4-Pens"));

    // New lines open a new block: only they take the next type.
    f.add(QStringLiteral("700010"));
    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_F1);
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("3"));
    QCOMPARE(f.cell(2, PrescriptionType), QStringLiteral("F4-Pens"));
    QCOMPARE(f.cell(3, PrescriptionType), QStringLiteral("F1-Libre"));
    QCOMPARE(f.cell(4, PrescriptionType), QStringLiteral("F1-Libre"));
    QCOMPARE(f.grid().row(), 4);
    // The sale function hands back the row the last added line left.
    QCOMPARE(f.state().RememberedRow, 4);

    // Retyping after Desde was lost: it starts again from the first line.
    f.state().control(Control::Desde).text.clear();
    f.key(Qt::Key_F1);
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("1"));
    QCOMPARE(f.cell(1, PrescriptionType), QStringLiteral("F1-Libre"));
}

void TestSaleLines::typeWithoutLinesDoesNothing()
{
    SaleFixture f;
    f.start();
    // funcionesVenta is called directly for functions 1 to 5 with an empty grid. None of them adds
    // a line, sets Desde or opens a prompt, F5 included.
    for (int function = 1; function <= 5; ++function)
        f.sales.funcionesVenta(function);
    QCOMPARE(f.lines(), 0);
    QCOMPARE(f.state().control(Control::Desde).text, QString());
    QVERIFY(f.ui.masInfoCalls.isEmpty());
}

void TestSaleLines::orders_data()
{
    QTest::addColumn<QString>("answer");
    // Each row gives the answer to the order prompt, whether the line then becomes an order, and
    // the units it shows.
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<QString>("units");
    QTest::newRow("three") << "3" << true << "3";
    // The units show the number as typed, so 2.50 becomes 2.5; both 0 and a cancelled prompt leave
    // the line as it was, with one unit.
    QTest::newRow("decimal as typed") << "2.50" << true << "2.5";
    QTest::newRow("zero") << "0" << false << "1";
    QTest::newRow("cancelled") << "" << false << "1";
}

void TestSaleLines::orders()
{
    QFETCH(QString, answer);
    QFETCH(bool, ordered);
    QFETCH(QString, units);
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700060"));
    f.add(QStringLiteral("700010"));
    f.grid().setRow(1);
    f.grid().setText(1, Cip, QStringLiteral("BBBB123456789012"));
    f.ui.answer(answer);
    f.key(Qt::Key_F6);
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    QCOMPARE(f.ui.masInfoCalls.at(0).mode, 37);
    QCOMPARE(f.ui.masInfoRows.at(0), 1);
    QCOMPARE(f.cell(1, Units), units);
    if (!ordered) {
        // A refused order leaves the condition and the red colour of a line priced above its
        // reference.
        QCOMPARE(f.cell(1, Condition), QStringLiteral("Receta"));
        QCOMPARE(f.grid().foreColor(1, Code), kRed);
        return;
    }
    QCOMPARE(f.cell(1, Code), QStringLiteral("700060"));
    QCOMPARE(f.cell(1, Description), QStringLiteral("SOBRE REFERENCIA "));
    QCOMPARE(f.cell(1, Condition), QStringLiteral("<Encargo>"));
    // An order keeps the code and name, writes "0" in every column from Pvp to Amount, empties Cip
    // to Document and turns the whole line green.
    for (int c = Pvp; c <= Amount; ++c)
        QCOMPARE(f.cell(1, c), QStringLiteral("0"));
    for (int c = Cip; c <= Document; ++c)
        QCOMPARE(f.cell(1, c), QString());
    for (int c = 0; c < kColumns; ++c)
        QCOMPARE(f.grid().foreColor(1, c), kGreen);
    // The other line is untouched.
    QCOMPARE(f.cell(2, Pvp), QStringLiteral("10.00"));
}

void TestSaleLines::reducedContributionAroundTheCap_data()
{
    QTest::addColumn<QString>("pvp");
    QTest::addColumn<QString>("contribution");
    // 10% of the price against the cap of 2.64, at and around its half cent.
    QTest::newRow("2.645 is over the cap") << "26.45" << "2.64";
    QTest::newRow("2.635 rounds up to the cap") << "26.35" << "2.64";
    // 2.634 rounds down to 2.63, and 2.625 rounds away from zero to 2.63.
    QTest::newRow("2.634 stays under it") << "26.34" << "2.63";
    QTest::newRow("2.625 rounds away from zero") << "26.25" << "2.63";
}

void TestSaleLines::reducedContributionAroundTheCap()
{
    QFETCH(QString, pvp);
    QFETCH(QString, contribution);
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700030"));
    // Unlike contributionRules, this test replaces the reduced product's price in the grid before
    // F2.
    f.grid().setText(1, Pvp, pvp);
    f.key(Qt::Key_F2);
    QCOMPARE(f.cell(1, ContributionPerUnit), contribution);
}

void TestSaleLines::changeOfContribution_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("contribution");
    QTest::addColumn<QString>("amount");
    // With 2 units typed on F2, 4.00 a unit and 8.00 in all, F7 asks with mode 35. 25 % gives 2.50
    // and 5.00, 1.5K gives a fixed 1.50 and 3.00, and a cancelled prompt keeps F2 and its figures.
    QTest::newRow("percent") << "25"
                             << "F5-Espe"
                             << "2.50"
                             << "5.00";
    QTest::newRow("fixed") << "1.5K"
                           << "F5-Espe"
                           << "1.50"
                           << "3.00";
    QTest::newRow("cancelled") << ""
                               << "F2-Activ"
                               << "4.00"
                               << "8.00";
}

void TestSaleLines::changeOfContribution()
{
    QFETCH(QString, answer);
    QFETCH(QString, type);
    QFETCH(QString, contribution);
    QFETCH(QString, amount);
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    f.grid().setText(1, Units, QStringLiteral("2"));
    f.key(Qt::Key_F2);
    f.ui.answer(answer);
    f.key(Qt::Key_F7);
    QCOMPARE(f.ui.masInfoCalls.last().mode, 35);
    QCOMPARE(f.cell(1, PrescriptionType), type);
    QCOMPARE(f.cell(1, ContributionPerUnit), contribution);
    QCOMPARE(f.cell(1, Amount), amount);
    // The A/E mark appears only when F7 was answered, unlike F5, which marks the line even when
    // its prompt is cancelled.
    QCOMPARE(f.cell(1, Mark), answer.isEmpty() ? QString() : QStringLiteral("A/E"));
}

void TestSaleLines::changeOfPrice_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("pvp");
    // F8 asks for a new price with mode 36, and only a positive answer replaces 10.00; zero, a
    // negative value and a cancel all keep it.
    QTest::newRow("new price") << "7.5"
                               << "7.50";
    QTest::newRow("zero") << "0"
                          << "10.00";
    QTest::newRow("negative") << "-3"
                              << "10.00";
    QTest::newRow("cancelled") << ""
                               << "10.00";
}

void TestSaleLines::changeOfPrice()
{
    QFETCH(QString, answer);
    QFETCH(QString, pvp);
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    f.ui.answer(answer);
    f.key(Qt::Key_F8);
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    QCOMPARE(f.ui.masInfoCalls.at(0).mode, 36);
    QCOMPARE(f.cell(1, Pvp), pvp);

    // Once typed, the price can no longer change.
    f.key(Qt::Key_F2);
    // Once F2 has set a contribution, F8 opens no prompt: one alert explains that the price can
    // change only while no contribution is set, and row 1 keeps its price.
    f.key(Qt::Key_F8);
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    const FakeUi::Alert a = f.ui.lastAlert();
    QCOMPARE(a.alerta, QStringLiteral("Advertencia"));
    QCOMPARE(a.titulo, QStringLiteral("Sólo puede modificar PVP si no ha indicado la aportación"));
    QCOMPARE(a.sustituye, QStringLiteral("Elimine la línea, pase el código de nuevo y modifique el PVP"));
    QCOMPARE(a.mensaje, QString());
    QCOMPARE(f.cell(1, Pvp), pvp);
}

void TestSaleLines::saleKeys()
{
    SaleFixture f;
    f.start();
    // No line yet: the keys are typed into the entry, not sale keys.
    f.type(QStringLiteral("+"));
    QCOMPARE(f.state().EntryBuffer, QStringLiteral("+"));
    f.key(Qt::Key_Escape);
    QCOMPARE(f.state().EntryBuffer, QString());
    QCOMPARE(f.lines(), 0);

    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_F2);
    // On a typed line, "+" adds one unit, updates the amount to 2 × 4.00 = 8.00 and leaves the
    // buffer empty; three "-" take the units from 2 to -1 and the amount to -4.00.
    f.type(QStringLiteral("+"));
    QCOMPARE(f.state().EntryBuffer, QString());
    QCOMPARE(f.cell(1, Units), QStringLiteral("2"));
    QCOMPARE(f.cell(1, Amount), QStringLiteral("8.00"));
    f.type(QStringLiteral("---"));
    QCOMPARE(f.state().EntryBuffer, QString());
    QCOMPARE(f.cell(1, Units), QStringLiteral("-1"));
    QCOMPARE(f.cell(1, Amount), QStringLiteral("-4.00"));

    // A line without contribution keeps its (empty) amount.
    f.add(QStringLiteral("700020"));
    f.type(QStringLiteral("+"));
    QCOMPARE(f.cell(2, Units), QStringLiteral("2"));
    QCOMPARE(f.cell(2, Amount), QString());

    // Outside the sale the keys are not sale keys.
    f.state().SaleMode.clear();
    // With SaleMode cleared the window is out of the sale, so "+" goes back into the buffer and
    // the units stay at 2.
    f.type(QStringLiteral("+"));
    QCOMPARE(f.cell(2, Units), QStringLiteral("2"));
    QCOMPARE(f.state().EntryBuffer, QStringLiteral("+"));
}

void TestSaleLines::escapeLowersDesde()
{
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_F2);
    f.add(QStringLiteral("700020"));
    f.add(QStringLiteral("700030"));
    f.key(Qt::Key_F4);
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("2"));
    f.grid().setRow(1);

    f.key(Qt::Key_Escape);
    QCOMPARE(f.lines(), 2);
    QCOMPARE(f.cell(2, Code), QStringLiteral("700020"));
    QCOMPARE(f.grid().row(), 2);
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("2"));

    f.key(Qt::Key_Escape);
    QCOMPARE(f.lines(), 1);
    // When the lines drop below Desde it follows them down, to 1 and then to "0" once the grid is
    // empty; a further Escape changes nothing.
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("1"));
    f.key(Qt::Key_Escape);
    QCOMPARE(f.lines(), 0);
    QCOMPARE(f.grid().row(), 0);
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("0"));
    // No line left to take away.
    f.key(Qt::Key_Escape);
    QCOMPARE(f.lines(), 0);
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("0"));

    // The next type starts from the first line again.
    f.add(QStringLiteral("700010"));
    f.key(Qt::Key_F1);
    QCOMPARE(f.state().control(Control::Desde).text, QStringLiteral("1"));
}

void TestSaleLines::disabledFunctionIsRefused_data()
{
    // Each row gives a function number and the tool tip and caption its refusal alert must show.
    // F10 is refused because no type has been pressed, and function 9 because button 19 is
    // disabled below.
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("caption");
    QTest::newRow("F10 before a type") << 10 << "Totalizar Cuenta"
                                       << "F10-Total";
    QTest::newRow("hidden Manual") << 9 << "Manual de QUALDOmini"
                                   << "&Manual";
}

void TestSaleLines::disabledFunctionIsRefused()
{
    QFETCH(int, function);
    QFETCH(QString, toolTip);
    QFETCH(QString, caption);
    SaleFixture f;
    f.start();
    f.add(QStringLiteral("700010"));
    // Disabling button 19 is what makes function 9 refuse; toolbarStates shows that while 19 stays
    // enabled, F9 works even with the button hidden.
    f.state().Toolbar1[19].enabled = false;
    f.sales.funcionesVenta(function);
    // The refusal alert puts the tool tip in alerta, fixed texts in titulo and sustituye, and the
    // caption followed by " (función deshabilitada)" in mensaje. No charge is asked and the sale
    // mode stays.
    QCOMPARE(f.ui.alerts.size(), 1);
    const FakeUi::Alert a = f.ui.lastAlert();
    QCOMPARE(a.alerta, toolTip);
    QCOMPARE(a.titulo, QStringLiteral("Desde la consulta actual\nno puede acceder a esta función"));
    QCOMPARE(a.sustituye, QStringLiteral("Utilice sólo las funciones habilitadas\nen cada momento"));
    QCOMPARE(a.mensaje, caption + QStringLiteral(" (función deshabilitada)"));
    QVERIFY(f.ui.cobrarTotals.isEmpty());
    QCOMPARE(f.state().SaleMode, QStringLiteral("VENTA"));
}

void TestSaleLines::toolbarStates()
{
    SaleFixture f;
    f.start();
    const auto &t = f.state().Toolbar1;
    // shown() is true only when every listed button has exactly the given visible and enabled
    // flags.
    auto shown = [&t](std::initializer_list<int> buttons, bool visible, bool enabled) {
        for (int b : buttons) {
            if (t[b].visible != visible || t[b].enabled != enabled)
                return false;
        }
        return true;
    };
    // Entering with nothing to sell.
    QVERIFY(shown({ 19, 22, 23, 24, 25, 26 }, true, true));
    QVERIFY(shown({ 11, 12, 13, 14, 15, 16, 17, 18 }, false, false));
    QVERIFY(!t[20].visible);
    QVERIFY(!t[1].visible && !t[10].visible);

    f.add(QStringLiteral("700010"));
    // Once a line exists, the line tools 11 to 18 show, while 20 shows but stays disabled until a
    // type is set, and 19, 22 and 26 are hidden.
    QVERIFY(shown({ 11, 12, 13, 14, 15, 16, 17, 18 }, true, true));
    QVERIFY(shown({ 20 }, true, false));
    // F11 works at any time in the sale (it says when lines lack their
    // contribution), so its button is never shown disabled there.
    QVERIFY(shown({ 21 }, true, true));
    QVERIFY(!t[19].visible && !t[22].visible && !t[26].visible);
    // F11 on an untyped line raises one alert, "Faltan Aportaciones", and the window stays in the
    // sale.
    f.key(Qt::Key_F11);
    QCOMPARE(f.ui.alerts.size(), 1);
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Faltan Aportaciones"));
    QCOMPARE(f.state().SaleMode, QStringLiteral("VENTA"));

    f.key(Qt::Key_F2);
    QVERIFY(shown({ 11, 12, 13, 14, 15, 16, 17, 18, 20, 21 }, true, true));
    QVERIFY(!t[19].visible && !t[22].visible && !t[26].visible);

    // The queued answer feeds the charge prompt that F10 opens, where 4.00 is the F2 contribution
    // of the single line. After charging, 22 to 26 show again, while the line tools, 21 and 20 are
    // hidden.
    f.ui.cobrarAnswers.enqueue({ QStringLiteral("4.00"), QString() });
    f.key(Qt::Key_F10);
    QVERIFY(shown({ 22, 23, 24, 25, 26 }, true, true));
    QVERIFY(shown({ 11, 12, 13, 14, 15, 16, 17, 18, 21 }, false, false));
    QVERIFY(!t[20].visible);
    // The manual stays at hand: F9 opens it after charging too.
    QVERIFY(shown({ 19 }, false, true));
    // Button 19 is hidden but enabled, and F9 opens the manual once, as manualCount shows.
    f.key(Qt::Key_F9);
    QCOMPARE(f.ui.manualCount, 1);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application, and the .moc include is needed
// because this .cpp file declares the Q_OBJECT class.
QTEST_GUILESS_MAIN(TestSaleLines)
#include "tst_sale_lines.moc"
