/*
 * Checks HandOverRecord's fixed-width line. format writes every field at a set offset and width,
 * pads with spaces and ends with CR LF, and parse reads the line back without the CR LF. The packs
 * field is two characters wide, and packsField and readPacks convert it each way.
 */
#include "shell/HandOverRecord.h"

#include <QTest>

// The fixed-position hand-over record between dispensing and the counter sale.
class TestHandOver : public QObject
{
    Q_OBJECT

private slots:
    void formatIsByteExact();
    void roundTrip();
    void packsField_data();
    void packsField();
    void missingRegimeKeepsTheLayout();
};

namespace {

// The description is longer than its 40-character field, and the name holds accented letters.
HandOverRecord sample()
{
    HandOverRecord r;
    r.billingDocument = QStringLiteral("FAC0001");
    r.cip = QStringLiteral("BBBB123456789012");
    r.patientName = QStringLiteral("MARÍA LÓPEZ GARCÍA");
    r.co = QStringLiteral("CO1");
    r.ci = QStringLiteral("CI22");
    r.cs = QStringLiteral("CS333");
    r.regime = QStringLiteral("REG_PACIENTE_2");
    r.nationalCode = QStringLiteral("712345");
    r.description = QStringLiteral("IBUPROFENO 600 MG 40 COMPRIMIDOS RECUBIERTOS");
    r.packs = 2;
    return r;
}

} // namespace

void TestHandOver::formatIsByteExact()
{
    const QByteArray line = sample().format();
    // kLength excludes the trailing CR LF.
    QCOMPARE(line.size(), HandOverRecord::kLength + 2);
    // Each accented letter of the name takes one byte. The description is cut to 40 bytes, and 2
    // packs become ' 2'.
    const QByteArray expected = "-df" "FAC0001   " "BBBB123456789012"
                                "-pa" "MAR\xCD" "A L\xD3" "PEZ GARC\xCD" "A                      "
                                "-co" "CO1       "
                                "-ci" "CI22      "
                                "-cs" "CS333     "
                                "REG_PACIENTE_2" "712345"
                                "IBUPROFENO 600 MG 40 COMPRIMIDOS RECUBIE"
                                " 2\r\n";
    QCOMPARE(line, expected);
}

void TestHandOver::roundTrip()
{
    const HandOverRecord back = HandOverRecord::parse(sample().format().chopped(2));
    // Fields come back with their padding, so 'FAC0001' reads as ten characters.
    QCOMPARE(back.billingDocument, QStringLiteral("FAC0001   "));
    QCOMPARE(back.cip, QStringLiteral("BBBB123456789012"));
    QCOMPARE(back.patientName.trimmed(), QStringLiteral("MARÍA LÓPEZ GARCÍA"));
    QCOMPARE(back.co, QStringLiteral("CO1       "));
    QCOMPARE(back.regime, QStringLiteral("REG_PACIENTE_2"));
    QCOMPARE(back.nationalCode, QStringLiteral("712345"));
    // Only 38 of the 40 description characters are read back.
    QCOMPARE(back.description, QStringLiteral("IBUPROFENO 600 MG 40 COMPRIMIDOS RECUB"));
    QCOMPARE(back.packs, 2);
}

void TestHandOver::packsField_data()
{
    // Packs are right-aligned in two characters: 100 keeps only '00', and -1 fits as '-1'.
    QTest::addColumn<int>("packs");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("one") << 1 << QByteArray(" 1");
    QTest::newRow("nine") << 9 << QByteArray(" 9");
    QTest::newRow("twelve") << 12 << QByteArray("12");
    QTest::newRow("zero") << 0 << QByteArray(" 0");
    QTest::newRow("hundred") << 100 << QByteArray("00");
    QTest::newRow("negative") << -1 << QByteArray("-1");
}

void TestHandOver::packsField()
{
    QFETCH(int, packs);
    QFETCH(QByteArray, field);
    QCOMPARE(HandOverRecord::packsField(packs), field);
    // Non-numeric or blank fields read as no value rather than zero.
    QCOMPARE(HandOverRecord::readPacks("xx"), std::nullopt);
    QCOMPARE(HandOverRecord::readPacks("  "), std::nullopt);
}

void TestHandOver::missingRegimeKeepsTheLayout()
{
    HandOverRecord r = sample();
    r.regime.clear();
    const QByteArray line = r.format();
    QCOMPARE(line.size(), HandOverRecord::kLength + 2);
    // The regime takes 14 bytes at offset 111. When it is empty, spaces keep the national code
    // after it at its fixed position.
    QCOMPARE(line.mid(111, 14), QByteArray(14, ' '));
    QCOMPARE(HandOverRecord::parse(line.chopped(2)).nationalCode, QStringLiteral("712345"));
}

QTEST_GUILESS_MAIN(TestHandOver)
#include "tst_handover.moc"
