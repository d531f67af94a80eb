/*
 * Runs the built catalogue command-line tool as a child process against a throwaway home, then
 * checks its exit codes, its messages and the files it writes. prepareHome fills each home with
 * the fixture's catalogue sources, a station.ini drive map and the sample product files, so every
 * test starts from the same inputs. runTool removes the drive variables from the environment, so
 * only the map in station.ini decides where the tool finds those files. The built catalogue is
 * compared byte for byte with the expected fixture, and the extract with literal records.
 */
#include "ProductFilesFixture.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace ProductFilesFixture;

namespace {

// Result of one tool run. The defaults, exit code -1 and empty texts, are what runTool returns
// when the process does not finish in time.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of names, so removing variables inside the loop does not disturb the
    // iteration. After the loop, no inherited drive variable can send the tool away from the
    // temporary home.
    for (const QString &name : env.keys()) {
        if (name.startsWith(QStringLiteral("QUALDOMINI_DRIVE_")))
            env.remove(name);
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QM_TOOL), arguments);
    // Waits up to 60 seconds. On a timeout the default Run comes back, and its -1 exit code fails
    // every comparison with 0, 1 or 2.
    if (!process.waitForFinished(60000))
        return {};
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// A home with the fixture's catalogue sources and, on a drive D mapped in
// station.ini, the management program's files.
void prepareHome(const TempHome &home)
{
    // Copies four catalogue source files from the fixture's home/catalogo folder into catalogo/
    // under the same names.
    for (const char *name : { "catalogo-tipos.txt", "tarifa.txt", "BAmini.txt", "cargos.txt" })
        home.write(QStringLiteral("catalogo/") + QLatin1String(name),
            fixture(QStringLiteral("home/catalogo/") + QLatin1String(name)));
    home.write(QStringLiteral("station.ini"), "[drives]\nC=unidad-d\n");
    const ProductSet set = sampleProducts();
    // Writes the sample product files below unidad-d, the folder the station.ini line above maps,
    // so the tool reaches them through a drive letter rather than a plain path.
    set.writeTo(home, QStringLiteral("unidad-d/VELMARCO/farm-5"), QStringLiteral("unidad-d/VELMARCO/farm-4"),
        QStringLiteral("unidad-d/VELMARCO/farm-5"));
    home.write(QStringLiteral("unidad-d/VELMARCO/BASES/LABGT"), set.labgt);
}

} // namespace

class TestCatalogueTool : public QObject
{
    Q_OBJECT

private slots:
    void buildCatalogueWritesTheLayout();
    void generateBaminiWritesTheLayout();
    void commands_data();
    void commands();
};

void TestCatalogueTool::buildCatalogueWritesTheLayout()
{
    TempHome home;
    prepareHome(home);
    const Run run = runTool({ QStringLiteral("build-catalogue"), QStringLiteral("--home"), home.path() });
    QCOMPARE(run.exitCode, 0);
    // The tool reports how many records it wrote; the fixture's sources give seven.
    QVERIFY2(run.out.contains(QStringLiteral(": 7 registros")), qPrintable(run.out));
    const QByteArray written = home.read(QStringLiteral("catalogo/catalogo.txt"));
    QCOMPARE(written, fixture(QStringLiteral("expected/catalogo.txt")));
    // Every catalogue record is 100 bytes long and ends in '#' followed by CR LF at offsets 97 to
    // 99. So the size is a multiple of 100, and the loop checks the last three bytes of each
    // record; for the second record these are offsets 197, 198 and 199.
    QCOMPARE(written.size() % 100, 0);
    for (qsizetype at = 97; at < written.size(); at += 100)
        QCOMPARE(written.mid(at, 3), QByteArray("#\r\n"));
}

void TestCatalogueTool::generateBaminiWritesTheLayout()
{
    TempHome home;
    prepareHome(home);
    const Run run = runTool({ QStringLiteral("generate-bamini"), QStringLiteral("--home"), home.path() });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.trimmed(), QStringLiteral("5 BAmini generado"));
    const QByteArray written = home.read(QStringLiteral("catalogo/BAmini.txt"));
    // Five lines, one per sample product in ascending code order, matching the "5" the tool
    // printed.
    QCOMPARE(written,
        QByteArray("000123R    11.00   0.00   0.00   N02BA   77\n"
                   "154321R    11.00   0.00   0.00   N02BA   77\n"
                   "154338R    11.00   0.00   0.00   N02BA   77\n"
                   "655550R    11.00   0.00   0.00   N02BA   77\n"
                   "712786R    11.00   2.50   0.00   N02BA   77\n"));
    // The same files give the same extract.
    QCOMPARE(runTool({ QStringLiteral("generate-bamini"), QStringLiteral("--home"), home.path() }).exitCode, 0);
    // A second run over the same files must leave identical bytes. A tool that appended instead of
    // rewriting would make the file grow and fail this check.
    QCOMPARE(home.read(QStringLiteral("catalogo/BAmini.txt")), written);
}

void TestCatalogueTool::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // a text of stdout, or of stderr on failure

    // Without --mode, a lookup reads the product files and prints the name field. With --mode 4,
    // as in the next row, it reports the catalogue record number instead.
    QTest::newRow("lookup in the product files")
        << QStringList { "lookup", "712786" } << 0 << "nombre: ASPIRINA 500 MG ";
    QTest::newRow("lookup in the catalogue")
        << QStringList { "lookup", "600000", "--mode", "4" } << 0 << "catalogo.txt registro 4: 600000R01";
    // A five-character code is not found. Like an unknown code, it ends with exit code 1 and a
    // message on stderr.
    QTest::newRow("lookup of five characters") << QStringList { "lookup", "71278" } << 1 << "no está en el catálogo";
    QTest::newRow("lookup of an unknown code") << QStringList { "lookup", "123456" } << 1 << "123456";
    QTest::newRow("name search in the index")
        << QStringList { "name-search", "aspi" } << 0 << "ASPIRINA C 400 MG                  0.00   712794";
    QTest::newRow("name search in the catalogue") << QStringList { "name-search", "crema", "--mode", "4" } << 0
                                                  << "CREMA HIDRATANTE DEMO 50 ML        7.39   154321";
    QTest::newRow("name search without products")
        << QStringList { "name-search", "xyz" } << 1 << "Ningún producto para XYZ";
    // Usage errors exit with 2, which keeps them apart from the 1 of a search that finds nothing.
    QTest::newRow("unknown command") << QStringList { "borrar" } << 2 << "Orden no válida";
    QTest::newRow("missing argument") << QStringList { "lookup" } << 2 << "Orden no válida";
    QTest::newRow("no command") << QStringList {} << 2 << "Falta la orden";
    QTest::newRow("bad mode") << QStringList { "lookup", "712786", "--mode", "x" } << 2 << "Modo no válido";
}

void TestCatalogueTool::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    TempHome home;
    prepareHome(home);
    // Each row gets a ready catalogue copied from the expected fixture rather than built by the
    // tool, so the mode 4 rows do not depend on build-catalogue.
    home.write(QStringLiteral("catalogo/catalogo.txt"), fixture(QStringLiteral("expected/catalogo.txt")));
    // --home is appended after the row's own arguments, so even the row with no command still
    // passes a home, and what the tool reports is the missing command.
    const Run run = runTool(arguments + QStringList { QStringLiteral("--home"), home.path() });
    QCOMPARE(run.exitCode, exitCode);
    // A success is judged by stdout and a failure by stderr. The failure message prints both
    // streams so a mismatch can be diagnosed.
    const QString shown = exitCode == 0 ? run.out : run.err;
    QVERIFY2(shown.contains(output), qPrintable(run.out + run.err));
}

QTEST_GUILESS_MAIN(TestCatalogueTool)
#include "tst_catalogue_tool.moc"
