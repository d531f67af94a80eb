/*
 * Writes a complete demo station home once into a temporary folder, then checks that the rest of
 * the program reads it consistently. The checks cover the drive map and settings, product lookup
 * by code and by name, the two routes to a product's extended record, backup expansion, rebuilding
 * the catalogue from its sources, the code page 850 name files and the service simulator's data.
 * initTestCase writes the home and loads the demo product list, and every later test works in that
 * same home. A test that rewrites one of its files therefore has to leave the same bytes, as the
 * catalogue test checks for what it regenerates.
 */
#include "backup/BackupExpansion.h"
#include "backup/GzipExpander.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueRecord.h"
#include "catalogue/CommonNameFile.h"
#include "catalogue/OwnProductExtract.h"
#include "core/SafeFile.h"
#include "core/StationPaths.h"
#include "core/TextCodec.h"
#include "DemoHome.h"
#include "DemoProducts.h"
#include "shell/StationConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reproduces the form in which a name comes back from the product files: padded or cut to 30
// characters, with each run of spaces reduced to one. Example: "AB  C" is padded to 30 characters,
// the double space becomes one and the 25 trailing spaces become one, giving "AB C ". This is why
// the expected names end in a single space.
QString collapsed(const QString &name)
{
    QString out;
    for (const QChar c : name.leftJustified(30, u' ', true)) {
        if (c == u' ' && !out.isEmpty() && out.back() == u' ')
            continue;
        out.append(c);
    }
    return out;
}

} // namespace

class TestDemoHome : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void driveMapAndSettings();
    void everyProductIsFoundByCodeAndName();
    void bothReadingsOfTheExtendedRecordAgree();
    void backupsExpandToTheNewestCopy();
    void catalogueSourcesRebuildTheCatalogue();
    void nameFilesAreCodePage850();
    void simulatorPatientsCoverEveryPath();

private:
    // Holds the demo home for the whole test case; the folder is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_home;
    QList<DemoProduct> m_products;
};

void TestDemoHome::initTestCase()
{
    m_home = m_dir.filePath(QStringLiteral("demo"));
    // write returns an error text, and an empty text means the home was written. The moment is
    // passed in explicitly, so the generated home does not depend on the clock.
    QCOMPARE(DemoHome(m_home).write(QDateTime(QDate(2024, 6, 11), QTime(10, 0))), QString());
    m_products = DemoProducts::pharmacy();
    QVERIFY(m_products.size() >= 2000);
}

void TestDemoHome::driveMapAndSettings()
{
    // An empty environment carries no drive variables, so only the home's own map decides the
    // drive roots; drive C resolves to drives/c inside the home.
    const StationPaths paths(m_home, QProcessEnvironment());
    QCOMPARE(paths.driveRoot(u'C'), QDir(m_home).filePath(QStringLiteral("drives/c")));
    QVERIFY(QFileInfo::exists(paths.drive(QStringLiteral("\\VELMARCO\\farm-5\\baseA"))));
    // The check expects a present false, not an empty optional, for the drive's i.bat.
    QCOMPARE(BackupExpansion::isServerScript(paths.drive(QStringLiteral("c:\\i.bat"))), std::optional<bool>(false));

    const std::optional<StationSettings> settings
        = StationConfig::load(paths.program(QStringLiteral("\\datos\\ReConfigL")));
    QVERIFY(settings);
    QCOMPARE(settings->pharmacyCode, DemoHome::pharmacyCode());
    QCOMPARE(settings->serviceUser, DemoHome::serviceUser());
    // The loaded settings carry no password, and the raw bytes of ReConfigL do not contain the
    // demo password either, so the password never reaches that file.
    QCOMPARE(settings->servicePassword, QString());
    QVERIFY(!SafeFile::read(paths.program(QStringLiteral("\\datos\\ReConfigL")))
                 .contains(DemoHome::servicePassword().toLatin1()));

    QSettings client(paths.program(QStringLiteral("RecasClient.ini")), QSettings::IniFormat);
    // The client ini points the service at the local host on the demo's default port.
    QCOMPARE(client.value(QStringLiteral("service/url")).toString(),
        QStringLiteral("http://127.0.0.1:%1/recas").arg(DemoHome::defaultPort()));
}

void TestDemoHome::everyProductIsFoundByCodeAndName()
{
    Catalogue catalogue { StationPaths(m_home, QProcessEnvironment()) };
    catalogue.OpenProductFiles(2);
    for (const DemoProduct &p : std::as_const(m_products))
        QCOMPARE(catalogue.ProductNameByCode(p.code), collapsed(p.name));
    // A sample of names through the three-letter index.
    for (qsizetype i = 0; i < m_products.size(); i += 37) {
        const DemoProduct &p = m_products.at(i);
        QStringList codes;
        for (const QString &entry : catalogue.searchByName(p.name.left(4), 2))
            codes.append(entry.right(6));
        QVERIFY2(codes.contains(p.code), qPrintable(p.name));
    }
}

void TestDemoHome::bothReadingsOfTheExtendedRecordAgree()
{
    const StationPaths paths(m_home, QProcessEnvironment());
    Catalogue catalogue { paths };
    catalogue.OpenProductFiles(2);
    const QByteArray basey = SafeFile::read(paths.drive(QStringLiteral("\\VELMARCO\\farm-5\\basey")));
    for (const DemoProduct &p : std::as_const(m_products)) {
        const std::optional<ProductFiles::Product> found = catalogue.findProduct(p.code);
        QVERIFY(found);
        // The record the slots lead to is the record at the product's number.
        QCOMPARE(found->recordNumber, p.recordNumber());
        // basey holds 128-byte records numbered from 1, so record n starts at byte (n - 1) * 128;
        // for example, record 3 starts at byte 256. Reading the file directly this way must give
        // the same bytes as findProduct.
        QCOMPARE(found->extended.bytes(), basey.mid((p.recordNumber() - 1) * 128, 128));
    }
}

void TestDemoHome::backupsExpandToTheNewestCopy()
{
    const StationPaths paths(m_home, QProcessEnvironment());
    // The newest copy is looked for in both backup folders; the demo's newest is copy 2, dated the
    // day before the home's moment.
    const BackupExpansion::Copy copy = BackupExpansion::newestCopy(
        paths, { QStringLiteral("c:\\FarLocal\\$$copias"), QStringLiteral("C:\\$$Copias") });
    QCOMPARE(copy.digit, 2);
    QCOMPARE(copy.dateText, QStringLiteral("10/06/2024"));
    GzipExpander expander;
    SafeFile::makeFolder(paths.program(QStringLiteral("\\csegur")));
    for (const char *name :
        { "NOM-BD~VELMARCO~FARM-4~", "INN-BD~VELMARCO~FARM-4~", "BASEA~VELMARCO~FARM-5~", "BASEY~VELMARCO~FARM-5~" }) {
        const QString source = paths.drive(copy.folder + u'\\' + QLatin1String(name) + QStringLiteral(".f_C"));
        // The target is named after the part of the source name before the first '~', lower-cased,
        // so NOM-BD~… is expanded to csegur/nom-bd.
        const QString target
            = paths.program(QStringLiteral("\\csegur\\") + QString::fromLatin1(name).section(u'~', 0, 0).toLower());
        // ExpandFileA is treated as successful when it returns nonzero.
        QVERIFY(expander.ExpandFileA(source, target) != 0);
    }
    Catalogue catalogue { paths };
    // After opening with 3, the lookups see the files just expanded into csegur, as the
    // re-expansion of basea below shows.
    catalogue.OpenProductFiles(3);
    QCOMPARE(catalogue.ProductNameByCode(QStringLiteral("712786")), QStringLiteral("DOLOTRAN 500 MG 20 COMP "));
    QCOMPARE(catalogue.ProductNameByCode(m_products.last().code), collapsed(m_products.last().name));
    // The older copy lacks the newest products.
    GzipExpander().ExpandFileA(paths.drive(QStringLiteral("C:\\$$Copias1\\BASEA~VELMARCO~FARM-5~.f_C")),
        paths.program(QStringLiteral("\\csegur\\basea")));
    // The product files are opened again so that the lookup reads the replaced basea rather than
    // what was opened before.
    catalogue.OpenProductFiles(3);
    QCOMPARE(catalogue.ProductNameByCode(m_products.last().code), QString());
}

void TestDemoHome::catalogueSourcesRebuildTheCatalogue()
{
    const StationPaths paths(m_home, QProcessEnvironment());
    Catalogue catalogue { paths };
    // The demo's catalogue and extract are read before they are regenerated, so the rebuilt bytes
    // can be compared with what DemoHome wrote.
    const QByteArray written = SafeFile::read(catalogue.cataloguePath());
    const QByteArray ownProducts = SafeFile::read(catalogue.ownProductsPath());
    QVERIFY(catalogue.loadTypes());
    const QByteArray prices = SafeFile::read(
        StationPaths::resolveUnder(paths.program(QStringLiteral("catalogo")), catalogue.types().fileName()));
    QVERIFY(TextCodec::splitLines(prices).size() >= 20000);

    // The pharmacy's extract is what "Generar Archivo" makes of the live files.
    catalogue.OpenProductFiles(2);
    // generateOwnProducts and buildCatalogue each return a result whose empty error text means
    // success. The extract is rewritten first, then the catalogue is rebuilt.
    QVERIFY(catalogue.generateOwnProducts().error.isEmpty());
    QCOMPARE(SafeFile::read(catalogue.ownProductsPath()), ownProducts);
    QVERIFY(catalogue.buildCatalogue().error.isEmpty());
    QCOMPARE(SafeFile::read(catalogue.cataloguePath()), written);
    QVERIFY(catalogue.loadChargeTable());
    QCOMPARE(catalogue.chargeTable().N, 5);

    // Each product of the extract carries its data into the catalogue.
    catalogue.openCatalogueFile();
    // The extract is a run of 44-byte records, each starting with a six-byte code. The bound at +
    // 44 <= size skips any partial tail. The 37 bytes after the code must equal field(7, 37) of
    // the matching catalogue record, so the record's last byte is not compared.
    for (qsizetype at = 0; at + 44 <= ownProducts.size(); at += 44) {
        const QByteArray record = ownProducts.mid(at, 44);
        const QString code = QString::fromLatin1(record.left(6));
        const qint64 n = catalogue.FindCatalogueEntry(code);
        // FindCatalogueEntry must return a positive record number, which ReadCatalogueRecord then
        // loads into record().
        QVERIFY2(n > 0, qPrintable(code));
        QVERIFY(catalogue.ReadCatalogueRecord(n));
        QCOMPARE(catalogue.record().field(7, 37), QByteArrayView(record).sliced(6, 37));
    }
}

void TestDemoHome::nameFilesAreCodePage850()
{
    const StationPaths paths(m_home, QProcessEnvironment());
    const QList<CommonNameFile::Entry> groups = CommonNameFile::parse(
        SafeFile::read(paths.program(CommonNameFile::relativePath(CommonNameFile::TherapeuticGroups))),
        CommonNameFile::TherapeuticGroups);
    QVERIFY(groups.size() > 10);
    QCOMPARE(groups.at(1).name.trimmed(), QStringLiteral("ANTIACIDOS Y ANTIULCEROSOS"));
    const QList<CommonNameFile::Entry> labs = CommonNameFile::parse(
        SafeFile::read(paths.program(CommonNameFile::relativePath(CommonNameFile::SpecialLaboratories))),
        CommonNameFile::SpecialLaboratories);
    // The laboratory code keeps its four-character width, with leading spaces, and is not trimmed.
    QCOMPARE(labs.at(1).code, QStringLiteral("  22"));
    // The Ñ only comes out right when the file's bytes are decoded as code page 850.
    QCOMPARE(labs.at(1).name.trimmed(), QStringLiteral("QUIMIFARMA ESPAÑOLA"));
}

void TestDemoHome::simulatorPatientsCoverEveryPath()
{
    const QJsonObject root
        = QJsonDocument::fromJson(SafeFile::read(QDir(m_home).filePath(QStringLiteral("recas-sim.json")))).object();
    // QJsonObject::keys returns the keys sorted, so the list is alphabetical; any missing or extra
    // section fails the comparison.
    QCOMPARE(root.keys(),
        QStringList({ QStringLiteral("alerts"), QStringLiteral("annulments"), QStringLiteral("dispensations"),
            QStringLiteral("medicines"), QStringLiteral("patients"), QStringLiteral("pharmacies") }));
    // The substitute of the demo's substitution case is a medicine the service knows.
    bool knowsTheGeneric = false;
    for (const QJsonValue &medicine : root.value(QStringLiteral("medicines")).toArray())
        knowsTheGeneric |= medicine.toObject().value(QStringLiteral("cn")).toString() == u"712794";
    QVERIFY(knowsTheGeneric);
    const QJsonObject pharmacy = root.value(QStringLiteral("pharmacies")).toArray().at(0).toObject();
    QCOMPARE(pharmacy.value(QStringLiteral("code")).toString(), DemoHome::pharmacyCode());
    QCOMPARE(pharmacy.value(QStringLiteral("user")).toString(), DemoHome::serviceUser());

    Catalogue catalogue { StationPaths(m_home, QProcessEnvironment()) };
    catalogue.OpenProductFiles(2);
    const QJsonArray patients = root.value(QStringLiteral("patients")).toArray();
    // The simulator has exactly 12 patients.
    QCOMPARE(patients.size(), 12);
    QSet<QString> regimes;
    bool twoLinesOfOneCode = false;
    bool notSubstitutable = false;
    int unknownToThePharmacy = 0;
    for (const QJsonValue &value : patients) {
        const QJsonObject patient = value.toObject();
        const QString cip = patient.value(QStringLiteral("cip")).toString();
        // Each CIP has 16 characters, and its first four must already be in upper case.
        QCOMPARE(cip.size(), 16);
        QCOMPARE(cip.left(4).toUpper(), cip.left(4));
        regimes.insert(patient.value(QStringLiteral("regime")).toString());
        QSet<QString> codes;
        for (const QJsonValue &line : patient.value(QStringLiteral("pending")).toArray()) {
            const QJsonObject pending = line.toObject();
            const QString cn = pending.value(QStringLiteral("cn")).toString();
            // The check comes before the insert, and codes is emptied for each patient, so this
            // flag turns true only when a code repeats within one patient's pending lines.
            twoLinesOfOneCode |= codes.contains(cn);
            codes.insert(cn);
            // The key the simulator reads; a missing key would allow everything.
            QVERIFY(pending.contains(QStringLiteral("substitutionAllowed")));
            notSubstitutable |= !pending.value(QStringLiteral("substitutionAllowed")).toBool();
            QVERIFY(pending.value(QStringLiteral("packs")).toInt() >= 1);
            // A pending code that has no name in the product files counts as unknown to the
            // pharmacy; exactly one such line is expected across all patients.
            if (catalogue.ProductNameByCode(cn).isEmpty())
                ++unknownToThePharmacy;
        }
    }
    QCOMPARE(regimes,
        QSet<QString>(
            { QStringLiteral("REG_PACIENTE_1"), QStringLiteral("REG_PACIENTE_2"), QStringLiteral("REG_PACIENTE_3") }));
    QVERIFY(twoLinesOfOneCode);
    QVERIFY(notSubstitutable);
    QCOMPARE(unknownToThePharmacy, 1);
}

QTEST_GUILESS_MAIN(TestDemoHome)
#include "tst_demo_home.moc"
