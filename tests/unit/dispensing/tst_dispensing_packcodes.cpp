/*
 * Tests the GS1 DataMatrix reading of medicine packs and what the dispensing station does with a
 * pack read that way. The first four data-driven slots call the static Gs1ElementString helpers
 * directly: parse, recognise, expiryDate and checkDigitValid. The other slots drive a
 * DispensingFixture: showPending loads a visit, typeCode feeds a code key by key and presses
 * Enter, and the checks read grid cells, the alerts recorded by the fake UI, the sale procedures
 * and the day's traceability file. Each slot builds its own fixture, and any ini settings are
 * written into that fixture before its visit is shown.
 */
#include "dispensing/Gs1ElementString.h"
#include "DispensingFixture.h"
#include "KilledAt.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Group separator, character 29, which ends a variable-length field such as the batch; pack() puts
// one after the batch so that the serial starts a field of its own.
const QChar GS(Gs1ElementString::kGroupSeparator);
// Description of the 712786 line, reused where a refused line has to name it.
const QString kIbuprofeno = QStringLiteral("IBUPROFENO CINFA 600 MG 40 COMPRIMIDOS");
const QString kOmeprazol = QStringLiteral("OMEPRAZOL PENSA 20 MG 28 CAPSULAS");
// The pack of national code 712786 as a 2D scanner reads it: GTIN, expiry
// (30/06/2027 by default), batch and serial.
QString pack(const QString &serial, const QString &expiry = QStringLiteral("270600"),
    const QString &gtin = QStringLiteral("08470007127864"))
{
    // Fields in order: AI 01 with the 14-digit GTIN, AI 17 with a YYMMDD expiry, AI 10 with batch
    // L2405A, a separator because the batch has variable length, then AI 21 with the serial. The
    // default GTIN 08470007127864 holds 712786 in the six digits before its check digit, and the
    // tests expect that as the national code.
    return QStringLiteral("01") + gtin + QStringLiteral("17") + expiry + QStringLiteral("10L2405A") + GS
        + QStringLiteral("21") + serial;
}

// Rows by description: 1 IBUPROFENO 712786 (2 packs), 2 OMEPRAZOL 654321 (1).
QList<PendingLine> visit()
{
    // Each entry is national code, description and packs prescribed; two packs on the ibuprofen
    // line let a second serial be counted and a third be refused as one too many.
    return { { QStringLiteral("712786"), kIbuprofeno, 2 }, { QStringLiteral("654321"), kOmeprazol, 1 } };
}

// A 2D scanner types character 29 as Ctrl+].
void typeCode(DispensingFixture &f, const QString &code)
{
    // Each character goes through the key handler as typing would, so the entry buffer is tested
    // along with the parser.
    for (const QChar c : code) {
        // The separator goes to keyDown as Key_BracketRight with character 29 as its text; every
        // other character goes through the fixture's key helper.
        if (c == GS)
            f.logic.keyDown(Qt::Key_BracketRight, QString(c));
        else
            f.key(c);
    }
    // Enter submits the collected buffer, as a scanner's trailing return would.
    f.enter();
}

QByteArray traceLog(DispensingFixture &f)
{
    // One log file per day under the program folder; the fixture's date is 15 March 2026, hence
    // this name, and its records carry the time 10:30:00.
    QFile file(f.logic.paths().program(QStringLiteral("\\datos\\trazabilidad\\20260315.txt")));
    // A missing file reads as an empty array, so a test that expects nothing logged passes whether
    // or not the file was created.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeIni(DispensingFixture &f, const QByteArray &text)
{
    // The [scanner] section of station.ini holds the two settings these tests vary: separator and
    // expiry_warning_days.
    QFile file(f.logic.paths().program(QStringLiteral("station.ini")));
    // On failure QVERIFY returns only from this helper; the calling slot goes on running, but it
    // is already marked failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void toSale(DispensingFixture &f)
{
    // Puts the fixture on the sale face; codes typed after this reach the sale procedures, which
    // the sale tests check through procedures.sold.
    f.state().SaleMode = QStringLiteral("VENTA");
    f.state().control(Control::Frame5).visible = false;
}

} // namespace

// Packs read from their GS1 DataMatrix, and the check digit of the linear
// barcode: the element string split into its fields, then the pack through
// the key handler like a scanned code, with expiry, serial and the
// traceability log.
class TestDispensingPackCodes : public QObject
{
    Q_OBJECT

private slots:
    void elementString_data();
    void elementString();
    void recognition_data();
    void recognition();
    void expiryDate_data();
    void expiryDate();
    void checkDigit_data();
    void checkDigit();

    void packFillsItsLineLikeTheBarcode();
    void expiredPackIsRefused();
    void expiryWarning_data();
    void expiryWarning();
    void sameSerialTwiceInAVisit();
    void sameSerialTwiceInASale();
    void separatorSettings_data();
    void separatorSettings();
    void refusedCodes_data();
    void refusedCodes();
    void signsInsideTheCodeAreCollected();
    void refusedOutsideThePendingView();
    void linearEntriesStillWork_data();
    void linearEntriesStillWork();
    void logGetsTheBillingDocument();
    void refusedLineGivesItsPacksBack();
    void killedConfirmationLogsItsPacksOnce_data();
    void killedConfirmationLogsItsPacksOnce();
    void confirmationNoteThatStaysIsTold();
};

// Each row gives the entry, the substitute separator (empty for none), the expected error as an
// int and, on success, national code, batch, serial and expiry. Failing rows leave the field
// columns empty because elementString stops after the error check.
void TestDispensingPackCodes::elementString_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("substitute");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QDate>("expiry");

    // Errors are carried as int so that the column type is a plain int.
    const int none = int(Gs1ElementString::Error::None);
    const QString noSub;
    QTest::newRow("separated by 29") << pack(QStringLiteral("SN8842XK19")) << noSub << none << QStringLiteral("712786")
                                     << QStringLiteral("L2405A") << QStringLiteral("SN8842XK19") << QDate(2027, 6, 30);
    // Begins with the ]d2 identifier, puts the serial before the batch and ends with expiry
    // 280200; day 00 means the month's last day, which in February 2028 is the 29th.
    QTest::newRow("symbology identifier, serial first, day 00")
        << QStringLiteral("]d20108470007127864") + QStringLiteral("21ABC123") + GS + QStringLiteral("10LOTE7") + GS
            + QStringLiteral("17280200")
        << noSub << none << QStringLiteral("712786") << QStringLiteral("LOTE7") << QStringLiteral("ABC123")
        << QDate(2028, 2, 29);
    // A separator right after ]d2 and another after the fixed-length GTIN must both be skipped;
    // there is no AI 21, so the serial comes back empty.
    QTest::newRow("separator after a fixed field and leading FNC1")
        << QStringLiteral("]d2") + GS + QStringLiteral("0108470007127864") + GS + QStringLiteral("1727063010B1")
        << noSub << none << QStringLiteral("712786") << QStringLiteral("B1") << QString() << QDate(2027, 6, 30);
    // GTIN 08412345678905 does not yield a national code, so the code is taken from AI 712, here
    // 654321.
    QTest::newRow("another prefix with 712") << QStringLiteral("010841234567890517270600") + QStringLiteral("712654321")
            + GS + QStringLiteral("10L1") + GS + QStringLiteral("21S1")
                                             << noSub << none << QStringLiteral("654321") << QStringLiteral("L1")
                                             << QStringLiteral("S1") << QDate(2027, 6, 30);
    // The same GTIN with no AI 712 still parses, but nationalCode() is empty.
    QTest::newRow("another prefix without 712")
        << QStringLiteral("01084123456789051727060010L1") + GS + QStringLiteral("21S1") << noSub << none << QString()
        << QStringLiteral("L1") << QStringLiteral("S1") << QDate(2027, 6, 30);
    // With '~' given as the substitute, the tilde ends the batch exactly as character 29 would.
    QTest::newRow("substitute separator")
        << QStringLiteral("01084700071278641727060010L2405A~21SN8842XK19") << QStringLiteral("~") << none
        << QStringLiteral("712786") << QStringLiteral("L2405A") << QStringLiteral("SN8842XK19") << QDate(2027, 6, 30);
    // With no substitute set, '~' is only a character of the entry and the parse fails as
    // Malformed.
    QTest::newRow("substitute not set up")
        << QStringLiteral("01084700071278641727060010L2405A~21SN8842XK19") << noSub
        << int(Gs1ElementString::Error::Malformed) << QString() << QString() << QString() << QDate();
    // With no separators, '21' occurs only once after the batch begins, so there is a single place
    // to cut between batch and serial; compare the Ambiguous row below, where there are two.
    QTest::newRow("no separator, batch then serial")
        << QStringLiteral("01084700071278641727060010L2405A21SN8842XK19") << noSub << none << QStringLiteral("712786")
        << QStringLiteral("L2405A") << QStringLiteral("SN8842XK19") << QDate(2027, 6, 30);
    // The '17' inside serial X1727 is not read as an expiry, because "2710LO" and not six digits
    // follows it; the trailing 712 supplies 654321.
    QTest::newRow("no separator, serial with 17 inside, 712 last")
        << QStringLiteral("010841234567890517270600") + QStringLiteral("21X1727") + QStringLiteral("10LOT1")
            + QStringLiteral("712654321")
        << noSub << none << QStringLiteral("654321") << QStringLiteral("LOT1") << QStringLiteral("X1727")
        << QDate(2027, 6, 30);
    // Serial "1", 712 "34", batch "LOT1712654321" reads as many fields.
    QTest::newRow("no separator, 712 inside the serial is ambiguous")
        << QStringLiteral("010841234567890517270600") + QStringLiteral("21171234") + QStringLiteral("10LOT1")
            + QStringLiteral("712654321")
        << noSub << int(Gs1ElementString::Error::Ambiguous) << QString() << QString() << QString() << QDate();
    // Two readings fit: batch AB with serial CD21EF, or batch AB21CD with serial EF, so the parser
    // refuses instead of choosing one.
    QTest::newRow("no separator, ambiguous")
        << QStringLiteral("01084700071278641727060010AB21CD21EF") << noSub << int(Gs1ElementString::Error::Ambiguous)
        << QString() << QString() << QString() << QDate();
    // The last GTIN digit is 5, where the check digit computes to 4.
    QTest::newRow("wrong GTIN check digit")
        << pack(QStringLiteral("S1"), QStringLiteral("270600"), QStringLiteral("08470007127865")) << noSub
        << int(Gs1ElementString::Error::BadCheckDigit) << QString() << QString() << QString() << QDate();
    // Month 13 cannot form a date, so the error is BadExpiry and not Malformed.
    QTest::newRow("month 13") << pack(QStringLiteral("S1"), QStringLiteral("271300")) << noSub
                              << int(Gs1ElementString::Error::BadExpiry) << QString() << QString() << QString()
                              << QDate();
    // AI 55 is not among the AIs the parser accepts, so the whole entry fails.
    QTest::newRow("unknown AI") << QStringLiteral("]d20108470007127864") + GS + QStringLiteral("55ABC") << noSub
                                << int(Gs1ElementString::Error::Malformed) << QString() << QString() << QString()
                                << QDate();
    // The batch is 21 characters long, one past the 20 that GS1 allows for AI 10.
    QTest::newRow("batch too long") << QStringLiteral("0108470007127864") + QStringLiteral("10") + QString(21, u'A')
            + GS + QStringLiteral("21S")
                                    << noSub << int(Gs1ElementString::Error::Malformed) << QString() << QString()
                                    << QString() << QDate();
    // A blank is refused in the serial even though the field around it is correctly delimited.
    QTest::newRow("blank in the serial") << pack(QStringLiteral("S 1")) << noSub
                                         << int(Gs1ElementString::Error::Malformed) << QString() << QString()
                                         << QString() << QDate();
    // Only six GTIN digits follow AI 01, where fourteen are needed.
    QTest::newRow("GTIN cut short") << QStringLiteral("]d201084700") << noSub << int(Gs1ElementString::Error::Malformed)
                                    << QString() << QString() << QString() << QDate();
}

void TestDispensingPackCodes::elementString()
{
    QFETCH(QString, entry);
    QFETCH(QString, substitute);
    QFETCH(int, error);
    QFETCH(QString, code);
    QFETCH(QString, batch);
    QFETCH(QString, serial);
    QFETCH(QDate, expiry);
    // An empty substitute column becomes a null QChar, meaning no substitute.
    const Gs1ElementString read = Gs1ElementString::parse(entry, substitute.isEmpty() ? QChar() : substitute.at(0));
    QCOMPARE(int(read.error), error);
    // Field values are compared only for rows that parse; a failing row ends here, once its error
    // code matches.
    if (!read.ok())
        return;
    QCOMPARE(read.nationalCode(), code);
    QCOMPARE(read.batch, batch);
    QCOMPARE(read.serial, serial);
    QCOMPARE(read.expiry, expiry);
}

void TestDispensingPackCodes::recognition_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("recognised");
    // The ]d2 identifier alone is enough for recognise, even when the rest of the entry is
    // incomplete.
    QTest::newRow("symbology identifier") << QStringLiteral("]d2010") << true;
    // AI 01 with its 14 digits counts only when another AI follows it; here 17 does.
    QTest::newRow("01 and another AI") << QStringLiteral("0108470007127864172706") << true;
    QTest::newRow("01 alone") << QStringLiteral("0108470007127864") << false;
    QTest::newRow("01 and no AI") << QStringLiteral("0108470007127864XY") << false;
    // Linear codes, a CIP and a typed name must all be rejected.
    QTest::newRow("EAN-13") << QStringLiteral("8470007127864") << false;
    QTest::newRow("CIP") << QStringLiteral("GAMA550318512345") << false;
    QTest::newRow("name") << QStringLiteral("ibuprofeno") << false;
}

void TestDispensingPackCodes::recognition()
{
    QFETCH(QString, entry);
    QFETCH(bool, recognised);
    QCOMPARE(Gs1ElementString::recognise(entry), recognised);
}

void TestDispensingPackCodes::expiryDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // expiryDate reads YYMMDD in the 2000s; day 00 stands for the month's last day, and an
    // impossible date gives a null QDate.
    QTest::newRow("plain") << QStringLiteral("270615") << QDate(2027, 6, 15);
    QTest::newRow("day 00, 30 days") << QStringLiteral("270600") << QDate(2027, 6, 30);
    QTest::newRow("day 00, leap February") << QStringLiteral("280200") << QDate(2028, 2, 29);
    QTest::newRow("day 00, February") << QStringLiteral("270200") << QDate(2027, 2, 28);
    // An explicit day 29 is not rounded: 2027 is not a leap year, so the result is null.
    QTest::newRow("29 February of a common year") << QStringLiteral("270229") << QDate();
    QTest::newRow("month 00") << QStringLiteral("270015") << QDate();
    // A letter O where the digit 0 should be makes the text unreadable.
    QTest::newRow("letters") << QStringLiteral("27O615") << QDate();
}

void TestDispensingPackCodes::expiryDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(Gs1ElementString::expiryDate(text), date);
}

void TestDispensingPackCodes::checkDigit_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("valid");
    // The GS1 mod-10 check weights the digits from the right, so one routine serves 14 and 13
    // digits. For 8470007127864 the twelve data digits weigh 1,3,1,3… from the left, giving 32 +
    // 3×18 = 86 and the check digit 10 − 6 = 4; the GTIN-14's leading 0 adds nothing, so both rows
    // share that digit.
    QTest::newRow("GTIN-14") << QStringLiteral("08470007127864") << true;
    QTest::newRow("GTIN-14 wrong") << QStringLiteral("08470007127863") << false;
    QTest::newRow("EAN-13") << QStringLiteral("8470007127864") << true;
    QTest::newRow("EAN-13 wrong") << QStringLiteral("8470007127860") << false;
    QTest::newRow("check digit 0") << QStringLiteral("8470007123453") << true;
    // A non-digit in any position makes the string invalid; it is not skipped.
    QTest::newRow("letters") << QStringLiteral("847000712786X") << false;
}

void TestDispensingPackCodes::checkDigit()
{
    QFETCH(QString, digits);
    QFETCH(bool, valid);
    QCOMPARE(Gs1ElementString::checkDigitValid(digits), valid);
}

void TestDispensingPackCodes::packFillsItsLineLikeTheBarcode()
{
    // Two separate fixtures get the same visit. One is fed the pack's EAN-13 and the other its
    // full 2D code, and their row 1 must end up the same.
    DispensingFixture byBarcode;
    byBarcode.showPending(visit());
    byBarcode.scan(QStringLiteral("8470007127864"));

    DispensingFixture by2D;
    by2D.showPending(visit());
    typeCode(by2D, pack(QStringLiteral("SN8842XK19")));

    QVERIFY(by2D.ui.alerts.isEmpty());
    // Column 3 takes the national code read and column 5 the packs counted so far.
    QCOMPARE(by2D.cell(1, 3), QStringLiteral("712786"));
    QCOMPARE(by2D.cell(1, 5), QStringLiteral("1"));
    // All sixteen columns of row 1, plus the List2[1] entries, are compared, so the 2D path may
    // leave nothing extra on the line.
    for (int column = 0; column < 16; ++column)
        QCOMPARE(by2D.cell(1, column), byBarcode.cell(1, column));
    QCOMPARE(by2D.state().List2[1].items(), byBarcode.state().List2[1].items());
    QCOMPARE(by2D.state().Toolbar1[3].enabled, true);
    // After a code is taken, the entry buffer is empty and EntDatos is hidden.
    QCOMPARE(by2D.state().EntryBuffer, QString());
    QVERIFY(!by2D.state().control(Control::EntDatos).visible);

    // The pack is on record, owner-only.
    QCOMPARE(traceLog(by2D),
        QByteArray("\"10:30:00\",\"GAMA550318512345\",\"712786\",\"08470007127864\",\"L2405A\",\"SN8842XK19\","
                   "\"30/06/2027\",\"\"\r\n"));
    // The record checked above has eight quoted fields ending in CRLF: time, CIP, national code,
    // GTIN, batch, serial, expiry as dd/MM/yyyy, and the billing document, which stays empty until
    // a confirmation. All group and other permission bits must then be clear.
    const QFile::Permissions perms
        = QFile::permissions(by2D.logic.paths().program(QStringLiteral("\\datos\\trazabilidad\\20260315.txt")));
    QCOMPARE(
        perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    // The barcode writes nothing: it carries no batch or serial.
    QCOMPARE(traceLog(byBarcode), QByteArray());
}

void TestDispensingPackCodes::expiredPackIsRefused()
{
    DispensingFixture f;
    f.showPending(visit());
    // Expiry 260200 means the end of February 2026, before the fixture's 15 March 2026, so the
    // pack is refused.
    typeCode(f, pack(QStringLiteral("S1"), QStringLiteral("260200")));
    QCOMPARE(f.ui.alerts.size(), 1);
    const FakeUi::Alert a = f.ui.lastAlert();
    QCOMPARE(a.alerta, QStringLiteral("Envase caducado"));
    // The title names the national code and the batch; the sustituye text gives the date the pack
    // expired.
    QCOMPARE(a.titulo, QStringLiteral("CN 712786\nLote L2405A"));
    QCOMPARE(a.sustituye, QStringLiteral("Caducó el 28/02/2026"));
    // Nothing of the pack is kept: no count or code on row 1, nothing in List2[2], Toolbar1[3]
    // stays disabled and no log line is written.
    QCOMPARE(f.cell(1, 5), QString());
    QCOMPARE(f.cell(1, 3), QString());
    QCOMPARE(f.state().List2[2].count(), 0);
    QVERIFY(!f.state().Toolbar1[3].enabled);
    QCOMPARE(f.state().EntryBuffer, QString());
    QCOMPARE(traceLog(f), QByteArray());

    // On the sale face too: nothing sold.
    toSale(f);
    // 260314 is the day before the fixture's date, so a pack only one day out of date is refused
    // on the sale face too.
    typeCode(f, pack(QStringLiteral("S2"), QStringLiteral("260314")));
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Envase caducado"));
    QVERIFY(f.procedures.sold.isEmpty());
}

void TestDispensingPackCodes::expiryWarning_data()
{
    // Days to expiry count from the fixture's 15 March 2026: 260414 is 30 days ahead and 260415 is
    // 31, one past the default limit of 30.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("warning"); // empty: none

    const QByteArray defaults;
    // An expiry of today is still accepted and warned of as 0 days; a single day takes the
    // singular form.
    QTest::newRow("today") << defaults << QStringLiteral("260315") << QStringLiteral("Quedan 0 días");
    QTest::newRow("tomorrow") << defaults << QStringLiteral("260316") << QStringLiteral("Queda 1 día");
    QTest::newRow("30 days") << defaults << QStringLiteral("260414") << QStringLiteral("Quedan 30 días");
    QTest::newRow("31 days") << defaults << QStringLiteral("260415") << QString();
    QTest::newRow("31 days, 60 set") << QByteArray("[scanner]\nexpiry_warning_days=60\n") << QStringLiteral("260415")
                                     << QStringLiteral("Quedan 31 días");
    // A value that is not a number is ignored and the default of 30 applies, so 31 days gives no
    // warning.
    QTest::newRow("unreadable setting keeps 30")
        << QByteArray("[scanner]\nexpiry_warning_days=mucho\n") << QStringLiteral("260415") << QString();
}

void TestDispensingPackCodes::expiryWarning()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, expiry);
    QFETCH(QString, warning);
    DispensingFixture f;
    // An empty ini column writes no file, which leaves every scanner setting at its default.
    if (!ini.isEmpty())
        writeIni(f, ini);
    f.showPending(visit());
    typeCode(f, pack(QStringLiteral("S1"), expiry));
    // Counted either way.
    QCOMPARE(f.cell(1, 5), QStringLiteral("1"));
    // A warning does not stop the pack being written to the traceability log.
    QVERIFY(!traceLog(f).isEmpty());
    if (warning.isEmpty()) {
        QVERIFY(f.ui.alerts.isEmpty());
        return;
    }
    // A warning is a single alert whose message gives the day count.
    QCOMPARE(f.ui.alerts.size(), 1);
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Caducidad próxima"));
    QCOMPARE(f.ui.lastAlert().mensaje, warning);
}

void TestDispensingPackCodes::sameSerialTwiceInAVisit()
{
    DispensingFixture f;
    f.showPending(visit());
    typeCode(f, pack(QStringLiteral("SN1")));
    // The same serial read again is refused with one alert, counted once and logged once.
    typeCode(f, pack(QStringLiteral("SN1")));
    QCOMPARE(f.ui.alerts.size(), 1);
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Envase ya leído"));
    QCOMPARE(f.ui.lastAlert().sustituye, QStringLiteral("Este mismo envase ya se ha pasado en esta dispensación"));
    QCOMPARE(f.cell(1, 5), QStringLiteral("1"));
    QCOMPARE(traceLog(f).count("\r\n"), 1);

    // Another pack of the same product is another serial.
    typeCode(f, pack(QStringLiteral("SN2")));
    QCOMPARE(f.cell(1, 5), QStringLiteral("2"));
    // One too many is not taken: not written, and it may be read again.
    typeCode(f, pack(QStringLiteral("SN3")));
    // The ibuprofen line asks for two packs, so SN3 is a third.
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Demasiados envases"));
    // Two CRLFs, for SN1 and SN2; the refused repeat of SN1 and SN3 add none.
    QCOMPARE(traceLog(f).count("\r\n"), 2);

    // The patient read again is a new visit.
    f.showPending(visit());
    f.ui.alerts.clear();
    typeCode(f, pack(QStringLiteral("SN1")));
    QVERIFY(f.ui.alerts.isEmpty());
    QCOMPARE(f.cell(1, 5), QStringLiteral("1"));
}

void TestDispensingPackCodes::sameSerialTwiceInASale()
{
    DispensingFixture f;
    toSale(f);
    StationState &s = f.state();
    // The row the recording sale would have added for the pack, and the
    // entry it empties, as VENDER does.
    s.Grid1.setRows(2);
    typeCode(f, pack(QStringLiteral("SN1")));
    s.EntryBuffer.clear();
    typeCode(f, pack(QStringLiteral("SN1")));
    // Only the first read reaches the sale procedures; the second is refused with the sale wording
    // of the repeat alert.
    QCOMPARE(f.procedures.sold, QStringList { QStringLiteral("712786") });
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Envase ya leído"));
    QCOMPARE(f.ui.lastAlert().sustituye, QStringLiteral("Este mismo envase ya se ha pasado en esta venta"));
    // The sale's log record carries the quoted field VENTA, and only one such record exists.
    QCOMPARE(traceLog(f).count("\"VENTA\""), 1);

    // The line taken off the sale gives the pack back.
    s.Grid1.setRows(1);
    s.EntryBuffer.clear();
    f.ui.alerts.clear();
    typeCode(f, pack(QStringLiteral("SN1")));
    QVERIFY(f.ui.alerts.isEmpty());
    // With the row gone the serial is free again, so a second sale of 712786 follows without an
    // alert.
    QCOMPARE(f.procedures.sold.size(), 2);
}

void TestDispensingPackCodes::separatorSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("alert"); // empty: counted

    // Three forms of the same pack: with character 29, with '~' in its place, and with no
    // separator at all.
    const QString separated = pack(QStringLiteral("SN1"));
    QString substituted = separated;
    substituted.replace(GS, u'~');
    QString missing = separated;
    missing.remove(GS);
    QTest::newRow("29") << QByteArray() << separated << QString();
    // Setting a substitute does not stop character 29 from working.
    QTest::newRow("29 with a substitute set") << QByteArray("[scanner]\nseparator=~\n") << separated << QString();
    QTest::newRow("substitute") << QByteArray("[scanner]\nseparator=~\n") << substituted << QString();
    QTest::newRow("substitute not set") << QByteArray() << substituted
                                        << QStringLiteral("Código de barras erróneo, vuelva a leerlo");
    // A digit is not accepted as the substitute, so the tilde entry fails as if none were set.
    QTest::newRow("a digit cannot be the substitute") << QByteArray("[scanner]\nseparator=2\n") << substituted
                                                      << QStringLiteral("Código de barras erróneo, vuelva a leerlo");
    // Without the separator, the SN1 pack has only one '21' after its batch, so it still parses.
    QTest::newRow("missing, unambiguous") << QByteArray() << missing << QString();
    // This entry gets its own message because the parser reports Ambiguous and not Malformed.
    QTest::newRow("missing, ambiguous") << QByteArray() << QStringLiteral("01084700071278641727060010AB21CD21EF")
                                        << QStringLiteral("Código 2D sin separadores");
}

void TestDispensingPackCodes::separatorSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, entry);
    QFETCH(QString, alert);
    DispensingFixture f;
    if (!ini.isEmpty())
        writeIni(f, ini);
    f.showPending(visit());
    typeCode(f, entry);
    if (alert.isEmpty()) {
        QVERIFY(f.ui.alerts.isEmpty());
        QCOMPARE(f.cell(1, 5), QStringLiteral("1"));
        return;
    }
    // Every refusal leaves the row uncounted, the buffer empty and the log untouched.
    QCOMPARE(f.ui.lastAlert().alerta, alert);
    QCOMPARE(f.cell(1, 5), QString());
    QCOMPARE(f.state().EntryBuffer, QString());
    QCOMPARE(traceLog(f), QByteArray());
}

void TestDispensingPackCodes::refusedCodes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("alerta");
    QTest::addColumn<QString>("titulo");

    // A bad GTIN gets the general retry message, with the faulty GTIN in the title.
    QTest::newRow("wrong GTIN check digit")
        << pack(QStringLiteral("S1"), QStringLiteral("270600"), QStringLiteral("08470007127865"))
        << QStringLiteral("Código de barras erróneo, vuelva a leerlo")
        << QStringLiteral("Dígito de control erróneo en 08470007127865");
    // A linear EAN-13 with a bad check digit gets the same retry message, titled with the raw
    // entry.
    QTest::newRow("wrong EAN-13 check digit")
        << QStringLiteral("8470007127860") << QStringLiteral("Código de barras erróneo, vuelva a leerlo")
        << QStringLiteral("8470007127860");
    // A GTIN that yields no national code, with no AI 712, gets the not-in-database alert titled
    // with the whole GTIN.
    QTest::newRow("no national code") << pack(
        QStringLiteral("S1"), QStringLiteral("270600"), QStringLiteral("08412345678905"))
                                      << QStringLiteral("No está en su BD")
                                      << QStringLiteral("CN 08412345678905\nNo está en sus base de datos");
}

void TestDispensingPackCodes::refusedCodes()
{
    QFETCH(QString, entry);
    QFETCH(QString, alerta);
    QFETCH(QString, titulo);
    DispensingFixture f;
    f.showPending(visit());
    typeCode(f, entry);
    QCOMPARE(f.ui.alerts.size(), 1);
    QCOMPARE(f.ui.lastAlert().alerta, alerta);
    QCOMPARE(f.ui.lastAlert().titulo, titulo);
    // Neither visit row is counted, List2[2] stays empty and the entry is emptied.
    QCOMPARE(f.cell(1, 5), QString());
    QCOMPARE(f.cell(2, 5), QString());
    QCOMPARE(f.state().List2[2].count(), 0);
    QCOMPARE(f.state().EntryBuffer, QString());

    // Nothing reaches the sale either.
    toSale(f);
    // The same entry on the sale face gives the same alert and sells nothing.
    typeCode(f, entry);
    QCOMPARE(f.ui.lastAlert().alerta, alerta);
    QVERIFY(f.procedures.sold.isEmpty());
}

void TestDispensingPackCodes::signsInsideTheCodeAreCollected()
{
    // "+" and "-" are sale keys, "_" ends a card track and "!" empties the
    // entry; inside a serial they are characters.
    DispensingFixture f;
    toSale(f);
    StationState &s = f.state();
    // The sale grid gets a second row, selected and remembered, before the code is typed.
    s.Grid1.setRows(2);
    s.Grid1.setRow(1);
    s.RememberedRow = 1;
    typeCode(f, pack(QStringLiteral("A+B-C_D!E")));
    // No sale key fired, 712786 was sold once, and the serial reaches the log whole.
    QVERIFY(f.procedures.saleKeys.isEmpty());
    QCOMPARE(f.procedures.sold, QStringList { QStringLiteral("712786") });
    QVERIFY(traceLog(f).contains("\"A+B-C_D!E\""));
}

void TestDispensingPackCodes::refusedOutsideThePendingView()
{
    DispensingFixture f;
    // No showPending call, so the pack arrives with no pending visit shown and is refused before
    // anything is logged.
    typeCode(f, pack(QStringLiteral("S1")));
    QCOMPARE(f.ui.alerts.size(), 1);
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("No Admite Medicamentos"));
    QCOMPARE(traceLog(f), QByteArray());
}

void TestDispensingPackCodes::linearEntriesStillWork_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("row");
    // A six-digit code, or an EAN-13 made of 847000, the code and a check digit, counts on the row
    // of that code.
    QTest::newRow("6-digit code") << QStringLiteral("712786") << 1;
    QTest::newRow("EAN-13") << QStringLiteral("8470007127864") << 1;
    QTest::newRow("EAN-13 of the other line") << QStringLiteral("8470006543214") << 2;
    // Thirteen characters ending in a non-digit are still matched to the 654321 row and not
    // refused over a check digit.
    QTest::newRow("13 characters that are not digits") << QStringLiteral("047000654321X") << 2;
}

void TestDispensingPackCodes::linearEntriesStillWork()
{
    QFETCH(QString, entry);
    QFETCH(int, row);
    DispensingFixture f;
    f.showPending(visit());
    f.scan(entry);
    // Each linear entry counts one pack on its row without any alert.
    QVERIFY(f.ui.alerts.isEmpty());
    QCOMPARE(f.cell(row, 5), QStringLiteral("1"));
}

void TestDispensingPackCodes::logGetsTheBillingDocument()
{
    DispensingFixture f;
    f.showPending(visit());
    typeCode(f, pack(QStringLiteral("SN1")));
    typeCode(f, pack(QStringLiteral("SN2")));
    // Operation 3 is answered with a confirmation under FAC-9 with no refusals, and a reply is
    // queued for the masInfo prompt so that F3 runs to the end.
    f.service.answers[3] = confirmationAnswer({}, QStringLiteral("FAC-9"));
    f.ui.masInfoAnswers.enqueue({ QStringLiteral("FAC-9"), QString() });
    f.logic.keyDown(Qt::Key_F3, QString());
    QCOMPARE(f.cell(1, 7), QStringLiteral("FAC-9"));

    // Splitting on '\n' leaves each CRLF's '\r' on its line and one empty piece after the last, so
    // four records give five pieces.
    const QList<QByteArray> lines = traceLog(f).split('\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.at(0).endsWith(",\"SN1\",\"30/06/2027\",\"\"\r"));
    QVERIFY(lines.at(1).endsWith(",\"SN2\",\"30/06/2027\",\"\"\r"));
    // Confirmation does not rewrite the earlier records; it appends a second record per pack that
    // carries the document.
    QVERIFY(lines.at(2).endsWith(",\"SN1\",\"30/06/2027\",\"FAC-9\"\r"));
    QVERIFY(lines.at(3).endsWith(",\"SN2\",\"30/06/2027\",\"FAC-9\"\r"));
    QVERIFY(lines.at(2).contains("\"GAMA550318512345\",\"712786\""));
}

void TestDispensingPackCodes::refusedLineGivesItsPacksBack()
{
    DispensingFixture f;
    f.showPending(visit());
    typeCode(f, pack(QStringLiteral("SN1")));
    typeCode(f, pack(QStringLiteral("SN2")));
    // An omeprazol pack read by its 2D code: GTIN 08470006543214 gives 654321, with batch 77 and
    // serial OM1.
    typeCode(f, QStringLiteral("0108470006543214172706001077") + GS + QStringLiteral("21OM1"));
    // The service refuses one IBUPROFENO pack: one goes back to the shelf.
    RefusedLine refused(QStringLiteral("712786"), kIbuprofeno, 1);
    f.service.answers[3] = confirmationAnswer({ refused }, QStringLiteral("FAC-9"));
    f.ui.masInfoAnswers.enqueue({ QStringLiteral("FAC-9"), QString() });
    f.logic.keyDown(Qt::Key_F3, QString());
    // Row 1 falls from two packs to one.
    QCOMPARE(f.cell(1, 5), QStringLiteral("1"));

    const QByteArray log = traceLog(f);
    // Three read records plus two confirmed ones: SN1 and OM1 get FAC-9, while SN2, the pack given
    // back, gets none.
    QCOMPARE(log.count("\r\n"), 5);
    QCOMPARE(log.count("\"FAC-9\""), 2);
    QVERIFY(log.contains("\"SN1\",\"30/06/2027\",\"FAC-9\""));
    QVERIFY(log.contains("\"OM1\",\"30/06/2027\",\"FAC-9\""));
    // The pending view asked again for the same visit: the pack taken back
    // may be read again, the confirmed one may not.
    f.procedures.Option1();
    f.ui.alerts.clear();
    typeCode(f, pack(QStringLiteral("SN2")));
    QVERIFY(f.ui.alerts.isEmpty());
    // SN1 was confirmed, so its serial stays taken.
    typeCode(f, pack(QStringLiteral("SN1")));
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Envase ya leído"));
}

void TestDispensingPackCodes::killedConfirmationLogsItsPacksOnce_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("oneRefused");
    // Each point names where killedAt stops the F3 confirmation; the rows with one pack refused
    // check that the restart also leaves out the pack given back.
    QTest::newRow("after the answer") << QStringLiteral("confirm.answer") << false;
    QTest::newRow("after the answer, one pack refused") << QStringLiteral("confirm.answer") << true;
    QTest::newRow("after the hand-over") << QStringLiteral("confirm.handover") << false;
    QTest::newRow("after the hand-over, one pack refused") << QStringLiteral("confirm.handover") << true;
    // Logged already: the start writes nothing again.
    QTest::newRow("after the log") << QStringLiteral("confirm.logged") << false;
    QTest::newRow("after the log, one pack refused") << QStringLiteral("confirm.logged") << true;
}

// A confirmation the service accepted and the station did not finish: after
// a restart the traceability log holds what the finished confirmation would
// have written, once, and a second restart adds nothing.
void TestDispensingPackCodes::killedConfirmationLogsItsPacksOnce()
{
    QFETCH(QString, point);
    QFETCH(bool, oneRefused);
    const QList<RefusedLine> refused { RefusedLine(QStringLiteral("712786"), kIbuprofeno, 1) };
    // Sets up the same visit, the same three reads and the same service answers in whichever
    // fixture it is given, so the normal and the interrupted runs start alike.
    auto confirm = [&](DispensingFixture &f) {
        f.showPending(visit());
        typeCode(f, pack(QStringLiteral("SN1")));
        typeCode(f, pack(QStringLiteral("SN2")));
        typeCode(f, QStringLiteral("0108470006543214172706001077") + GS + QStringLiteral("21OM1"));
        f.service.answers[3] = confirmationAnswer(oneRefused ? refused : QList<RefusedLine>(), QStringLiteral("FAC-9"));
        f.ui.masInfoAnswers.enqueue({ QStringLiteral("FAC-9"), QString() });
    };
    DispensingFixture normal;
    confirm(normal);
    normal.logic.keyDown(Qt::Key_F3, QString());
    const QByteArray expected = traceLog(normal);
    // With one ibuprofen pack refused, only SN1 and OM1 carry FAC-9; otherwise all three do.
    QCOMPARE(expected.count("\"FAC-9\""), oneRefused ? 2 : 3);

    DispensingFixture f;
    confirm(f);
    // killedAt runs the F3 press and must report that it stopped at the named point.
    QVERIFY(killedAt(point, [&f] { f.logic.keyDown(Qt::Key_F3, QString()); }));
    const bool logged = point == u"confirm.logged";
    // Before the restart only the confirm.logged point has written the document records; the other
    // points have written none.
    QCOMPARE(traceLog(f).count("\"FAC-9\""), logged ? expected.count("\"FAC-9\"") : 0);
    // At every point the confirmation note is left on disk for the restarted fixture to find.
    QCOMPARE(QFile::exists(f.procedures.recas().confirmationNotePath()), true);

    // A new fixture on the same home folder acts as the restart; it must bring the log and
    // Dispensado.txt to exactly what the uninterrupted run produced.
    const DispensingFixture restarted(f.home.path());
    QCOMPARE(traceLog(f).split('\n'), expected.split('\n'));
    QCOMPARE(
        f.home.read(QStringLiteral("Datos/Dispensado.txt")), normal.home.read(QStringLiteral("Datos/Dispensado.txt")));
    // A second restart must change neither file, so finished work is never repeated.
    const DispensingFixture again(f.home.path());
    QCOMPARE(traceLog(f).split('\n'), expected.split('\n'));
    QCOMPARE(
        f.home.read(QStringLiteral("Datos/Dispensado.txt")), normal.home.read(QStringLiteral("Datos/Dispensado.txt")));
}

// The note of an accepted confirmation cannot be removed (here a folder
// stands in its place): the packs are in the hand-over file, the pharmacist
// is told, and the visit does not move on to the sale, which would take
// packs that the next start would hand over again.
void TestDispensingPackCodes::confirmationNoteThatStaysIsTold()
{
    DispensingFixture f;
    f.showPending(visit());
    typeCode(f, pack(QStringLiteral("SN1")));
    f.service.answers[3] = confirmationAnswer({}, QStringLiteral("FAC-9"));
    f.ui.masInfoAnswers.enqueue({ QStringLiteral("FAC-9"), QString() });
    const QString note = f.procedures.recas().confirmationNotePath();
    // While operation 3 runs, the note file is deleted and a directory with content is made at its
    // path, so the station cannot remove the note afterwards.
    f.service.during = [&note](int operation) {
        if (operation != 3)
            return;
        QVERIFY(QFile::remove(note));
        QVERIFY(QDir().mkpath(note + QStringLiteral("/dentro")));
    };
    const QString cip = f.state().CurrentCip;
    // The CIP is recorded first so that it can be compared after F3.
    QVERIFY(!cip.isEmpty());
    f.logic.keyDown(Qt::Key_F3, QString());

    // The hand-over file already holds FAC-9 when the failure is told.
    QVERIFY(f.home.read(QStringLiteral("Datos/Dispensado.txt")).contains("FAC-9"));
    QCOMPARE(f.ui.lastAlert().titulo,
        QStringLiteral("No se puede borrar la nota de la confirmación (datos\\sistema\\confirma.int)"));
    // An unchanged CurrentCip shows that the visit did not move on.
    QCOMPARE(f.state().CurrentCip, cip);
}

// Runs the slots without a GUI application; the fake UI records alerts instead of showing them.
QTEST_GUILESS_MAIN(TestDispensingPackCodes)
#include "tst_dispensing_packcodes.moc"
