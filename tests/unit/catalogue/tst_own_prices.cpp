/*
 * Drives the own-prices window on a fixture browser through its public fields and its key handler.
 * The tests check the group grid, what Guardar writes to cargos.txt and usuario.txt, and how the
 * charge table the browser prices with changes. Each test calls Option1 first to load the window,
 * then types into cells with keyPress, then calls Guardar. The usuario tests also follow where the
 * extranet password ends up, with and without a keyring.
 */
#include "BrowserFixture.h"
#include "catalogue/OwnPrices.h"
#include "core/TextCodec.h"

#include <QTest>

using namespace BrowserFixture;

namespace {

// Types a text into a cell key by key, after clearing it with Backspace.
void retype(OwnPrices &prices, int row, int column, const QString &text)
{
    // Backspace is repeated for as long as keyPress accepts it; the loop ends only when keyPress
    // returns false.
    while (prices.keyPress(row, column, Qt::Key_Backspace, QString())) { }
    for (const QChar c : text)
        prices.keyPress(row, column, 0, QString(c));
}

QByteArray cp1252(const char16_t *text)
{
    // The expected cargos.txt bytes are encoded in Windows-1252, so accented names such as
    // Dietética compare byte for byte.
    return TextCodec::toCp1252(QString::fromUtf16(text));
}

} // namespace

class TestOwnPrices : public QObject
{
    Q_OBJECT

private slots:
    void gridOfTheGroups();
    void threeGroupsSaveNTwo();
    void onlyChargeAndMarginTakeKeys();
    void percentages_data();
    void percentages();
    void memberNumberAndPassword_data();
    void memberNumberAndPassword();
    void aMissingUsuarioIsCreatedEmpty();
};

void TestOwnPrices::gridOfTheGroups()
{
    Browser b;
    // A usuario.txt with a member number and an empty password field.
    b.station.home.write(QStringLiteral("catalogo/usuario.txt"), "\"04512\",\"\"\r\n");
    OwnPrices prices(b.catalogue, b.station.secrets);
    prices.Option1();
    QCOMPARE(prices.Label5, QStringLiteral("Catálogo de Distribuidora de Prueba"));
    QCOMPARE(prices.groupingField(), 5);
    const GridTable &grid = prices.grid();
    // One header row plus three group rows.
    QCOMPARE(grid.rows(), 4);
    QStringList cells;
    for (int r = 0; r < grid.rows(); ++r)
        cells.append(grid.text(r, 0) + u'|' + grid.text(r, 1) + u'|' + grid.text(r, 2));
    // The grid shows each group with a leading G that the saved lines in cargos.txt do not have.
    QCOMPARE(cells,
        QStringList({ QStringLiteral("Grupo|Cargo/Dto.|Margen"), QStringLiteral("GM-Medicamentos|0|20"),
            QStringLiteral("GP-Parafarmacia|10|25"), QStringLiteral("GD-Dietética|0|30") }));
    QCOMPARE(prices.Text1, QStringLiteral("04512"));
    QCOMPARE(prices.Text2, QString());
}

void TestOwnPrices::threeGroupsSaveNTwo()
{
    Browser b;
    OwnPrices prices(b.catalogue, b.station.secrets);
    prices.Option1();
    // Row 1, column 2 is the first group's margin, which becomes 15. Row 3, column 1 is the third
    // group's charge, which becomes -5, a discount.
    retype(prices, 1, 2, QStringLiteral("15"));
    retype(prices, 3, 1, QStringLiteral("-5"));
    const OwnPrices::Result result = prices.Guardar();
    QCOMPARE(result.error, QString());
    // The saved layout is the grouping field, then N, then one quoted line per group of name,
    // charge and margin, each ending in CR LF. With three groups, N is written as 2.
    QCOMPARE(b.station.home.read(QStringLiteral("catalogo/cargos.txt")),
        cp1252(u"5\r\n2\r\n\"M-Medicamentos\",\"0\",\"15\"\r\n\"P-Parafarmacia\",\"10\",\"25\"\r\n"
               u"\"D-Dietética\",\"-5\",\"30\"\r\n"));
    const ChargeTable &table = b.catalogue.chargeTable();
    QCOMPARE(table.groupingField, 5);
    QCOMPARE(table.N, 2);
    QCOMPARE(table.defaultRow(), 3);
    QCOMPARE(table.rows[0].margin, QStringLiteral("15"));
    QCOMPARE(table.rows[2].group, QStringLiteral("D-Dietética"));
    QCOMPARE(table.rows[2].charge, QStringLiteral("-5"));
    // The browser prices with the new table: 10.00 x 1.08 / (1 - 15 %).
    b.browser.Text1 = QStringLiteral("654321");
    b.browser.Text1Enter();
    // 10.00 × 1.08 = 10.80, and 10.80 / 0.85 = 12.7058…, which is shown rounded to two decimals as
    // 12.71.
    QCOMPARE(b.grid().text(1, 9), QStringLiteral("12.71"));
}

void TestOwnPrices::onlyChargeAndMarginTakeKeys()
{
    Browser b;
    OwnPrices prices(b.catalogue, b.station.secrets);
    prices.Option1();
    // The group column takes neither characters nor Backspace, and its text stays as it was.
    QVERIFY(!prices.keyPress(1, 0, 0, QStringLiteral("X")));
    QVERIFY(!prices.keyPress(1, 0, Qt::Key_Backspace, QString()));
    QCOMPARE(prices.grid().text(1, 0), QStringLiteral("GM-Medicamentos"));
    QVERIFY(!prices.keyPress(0, 1, 0, QStringLiteral("1"))); // the header
    // Space is refused in the charge column.
    QVERIFY(!prices.keyPress(1, 1, Qt::Key_Space, QStringLiteral(" ")));
    QVERIFY(prices.keyPress(1, 1, 0, QStringLiteral("5")));
    // Typing 5 into a cell holding "0" appends, giving "05", and Backspace then removes the last
    // character, leaving "0".
    QCOMPARE(prices.grid().text(1, 1), QStringLiteral("05"));
    QVERIFY(prices.keyPress(1, 1, Qt::Key_Backspace, QString()));
    QCOMPARE(prices.grid().text(1, 1), QStringLiteral("0"));
}

void TestOwnPrices::percentages_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved"); // empty when refused
    QTest::addColumn<QString>("error");
    QTest::newRow("whole") << "12"
                           << "12"
                           << "";
    QTest::newRow("decimal comma") << "2,5"
                                   << "2.5"
                                   << "";
    QTest::newRow("decimal point") << "2.5"
                                   << "2.5"
                                   << "";
    QTest::newRow("discount") << "-3"
                              << "-3"
                              << "";
    // An empty cell is accepted and written as an empty quoted field.
    QTest::newRow("empty counts as 0") << ""
                                       << ""
                                       << "";
    // A refusal names the group, repeats the text exactly as typed and says that nothing was
    // saved.
    QTest::newRow("letters") << "diez"
                             << ""
                             << "Margen de P-Parafarmacia no es un número: \"diez\". No se ha guardado nada.";
    QTest::newRow("percent sign") << "12%"
                                  << ""
                                  << "Margen de P-Parafarmacia no es un número: \"12%\". No se ha guardado nada.";
    QTest::newRow("two points") << "1.2.3"
                                << ""
                                << "Margen de P-Parafarmacia no es un número: \"1.2.3\". No se ha guardado nada.";
    // With the formula above, a margin of 100 makes 1 - 100 % zero, so no price could be computed.
    QTest::newRow("a margin of 100 has no price")
        << "100"
        << ""
        << "El margen de P-Parafarmacia debe ser menor que 100. No se ha guardado nada.";
}

void TestOwnPrices::percentages()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QString, error);
    Browser b;
    // The file is read before the edit, so a refusal can be shown to leave it untouched.
    const QByteArray before = b.station.home.read(QStringLiteral("catalogo/cargos.txt"));
    OwnPrices prices(b.catalogue, b.station.secrets);
    prices.Option1();
    // Row 2, column 2 is the second group's margin, which starts at 25.
    retype(prices, 2, 2, typed);
    const OwnPrices::Result result = prices.Guardar();
    QCOMPARE(result.error, error);
    const QByteArray after = b.station.home.read(QStringLiteral("catalogo/cargos.txt"));
    if (!error.isEmpty()) {
        QCOMPARE(after, before);
        // A refusal also leaves the in-memory charge table at the old margin.
        QCOMPARE(b.catalogue.chargeTable().rows[1].margin, QStringLiteral("25"));
        return;
    }
    // The saved text is normalised, so "2,5" is written as 2.5.
    QVERIFY(after.contains(QByteArray("\"P-Parafarmacia\",\"10\",\"" + saved.toLatin1() + "\"\r\n")));
    QCOMPARE(b.catalogue.chargeTable().rows[1].margin, saved);
}

void TestOwnPrices::memberNumberAndPassword_data()
{
    QTest::addColumn<bool>("keyring");
    QTest::addColumn<QByteArray>("usuario");
    QTest::newRow("keyring, file of this version") << true << QByteArray("\"04512\",\"\"\r\n");
    QTest::newRow("keyring, older file with the password") << true << QByteArray("\"04512\",\"secreta\"\r\n");
    QTest::newRow("no keyring, older file with the password") << false << QByteArray("\"04512\",\"secreta\"\r\n");
    QTest::newRow("no keyring") << false << QByteArray("\"04512\",\"\"\r\n");
}

void TestOwnPrices::memberNumberAndPassword()
{
    QFETCH(bool, keyring);
    QFETCH(QByteArray, usuario);
    // The Browser argument decides whether a keyring is available to the station's secrets.
    Browser b(keyring);
    b.station.home.write(QStringLiteral("catalogo/usuario.txt"), usuario);
    // An older file is one that still carries the password inside it.
    const bool older = usuario.contains("secreta");
    OwnPrices prices(b.catalogue, b.station.secrets);
    prices.Option1();
    QCOMPARE(prices.Text1, QStringLiteral("04512"));
    QCOMPARE(prices.Text2, older ? QStringLiteral("secreta") : QString());
    // Read once: with a keyring the password leaves the file at once.
    const QByteArray clean("\"04512\",\"\"\r\n");
    // With a keyring, the first read moves the password out of the file; without one, the file
    // stays as it was.
    QCOMPARE(b.station.home.read(QStringLiteral("catalogo/usuario.txt")), keyring ? clean : usuario);

    prices.Text1 = QStringLiteral("777");
    prices.Text2 = QStringLiteral("nueva");
    const OwnPrices::Result result = prices.Guardar();
    QCOMPARE(result.error, QString());
    // In every row, Guardar writes only the member number and leaves the password field empty.
    QCOMPARE(b.station.home.read(QStringLiteral("catalogo/usuario.txt")), QByteArray("\"777\",\"\"\r\n"));
    // The rewritten file must be readable neither by its group nor by others.
    QCOMPARE(QFile::permissions(b.station.home.path() + QStringLiteral("/catalogo/usuario.txt"))
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::Permissions());
    if (keyring) {
        // With a keyring the password is stored under the extranet key and no note is returned.
        // Without one, the note says the password is kept only in memory, and the catalogue holds
        // it.
        QCOMPARE(result.note, QString());
        QCOMPARE(b.station.secrets.load(OwnPrices::secretKeyExtranetPassword()).value_or(QString()),
            QStringLiteral("nueva"));
    } else {
        QVERIFY(result.note.contains(QStringLiteral("sólo en memoria")));
        QCOMPARE(b.catalogue.extranetPassword(), QStringLiteral("nueva"));
    }
    // Opened again in the same session, the window shows the password kept.
    OwnPrices again(b.catalogue, b.station.secrets);
    again.Option1();
    QCOMPARE(again.Text2, QStringLiteral("nueva"));
}

void TestOwnPrices::aMissingUsuarioIsCreatedEmpty()
{
    Browser b;
    OwnPrices prices(b.catalogue, b.station.secrets);
    prices.Option1();
    QCOMPARE(prices.Text1, QString());
    // Option1 creates a missing usuario.txt as an empty file.
    QVERIFY(QFile::exists(prices.usuarioPath()));
    QCOMPARE(b.station.home.read(QStringLiteral("catalogo/usuario.txt")), QByteArray());
}

QTEST_MAIN(TestOwnPrices)
#include "tst_own_prices.moc"
