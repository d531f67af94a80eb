/*
 * Tests the argument parser, help text and manual page that a program builds from one description,
 * then the choice and creation of the station home folder and the lookup of data files. describe()
 * registers a home option, two options accepted for another layer, a CIP argument and two free
 * sections, and each parse, help and manual-page test applies it to a new CommandLine. parse
 * returns an Outcome: an empty exitCode means the program goes on, 0 follows help or version, and
 * 2 is a usage error, with the texts in out or err. StationHome and DataFiles are tested with
 * folders made under temporary homes, so the real user folders are not touched.
 */
#include "core/CommandLine.h"
#include "core/DataFiles.h"
#include "core/StationHome.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// The option takes a value named DIR, which help shows as "--home DIR".
const QCommandLineOption kHome(
    QStringLiteral("home"), QStringLiteral("Carpeta de la estación."), QStringLiteral("DIR"));

// A program described the way the station describes itself.
void describe(CommandLine &commandLine)
{
    commandLine.setUsage(QStringLiteral("[opciones] [CIP]"));
    commandLine.addOption(kHome);
    // Accepted but not offered. The bool says whether the option takes a value: -platform consumes
    // "offscreen" in the parse rows, while -reverse takes none.
    commandLine.acceptOption(QStringLiteral("platform"), true);
    commandLine.acceptOption(QStringLiteral("reverse"), false);
    commandLine.addArgument(QStringLiteral("CIP"), QStringLiteral("CIP del paciente."));
    commandLine.addSection(QStringLiteral("Variables de entorno"),
        { { QStringLiteral("QUALDOMINI_SERVICE_PASSWORD"),
              QStringLiteral("Clave del servicio para estaciones desatendidas, un texto largo que no cabe en una "
                             "sola línea de la ayuda y se parte en varias.") },
            { QStringLiteral("datos\\ReConfigL"), QStringLiteral("La configuración.") } });
    // An entry with no name whose text starts with '.'. The manual page must escape that dot as
    // \&. so it is not read as a request.
    commandLine.addSection(QStringLiteral("Notas"), { { {}, QStringLiteral(".empieza con punto") } });
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void helpShowsEverySectionWithinTheWidth();
    void manPageEscapesTheFormatter();
    void homeForTheWorkingFolder_data();
    void homeForTheWorkingFolder();
    void homeIsCreatedOwnerOnly();
    void dataFilesBesideTheProgramFirst();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: the program goes on
    QTest::addColumn<QString>("shown"); // a text of stdout, or of stderr on failure
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("positional");

    const QStringList none;
    QTest::newRow("nothing") << none << -1 << ""
                             << "" << none;
    QTest::newRow("home and CIP") << QStringList { "--home", "/h", "ABCD123456789012" } << -1 << ""
                                  << "/h" << QStringList { "ABCD123456789012" };
    // A long option with one dash and an '=' value is accepted too.
    QTest::newRow("home with one dash") << QStringList { "-home=/h" } << -1 << ""
                                        << "/h" << none;
    // The two pieces stay two positional arguments; the parser does not join them.
    QTest::newRow("CIP in two pieces") << QStringList { "ABCD", "123456789012" } << -1 << ""
                                       << "" << QStringList { "ABCD", "123456789012" };
    QTest::newRow("Qt's options pass with their values")
        << QStringList { "-platform", "offscreen", "-reverse", "ABCD123456789012" } << -1 << ""
        << "" << QStringList { "ABCD123456789012" };
    QTest::newRow("help") << QStringList { "--help" } << 0 << "Uso: prueba [opciones] [CIP]"
                          << "" << none;
    QTest::newRow("short help") << QStringList { "-h" } << 0 << "Uso: prueba"
                                << "" << none;
    // Help wins even when it comes after a positional argument.
    QTest::newRow("help wins over a CIP") << QStringList { "ABCD123456789012", "--help" } << 0 << "Opciones:"
                                          << "" << none;
    // --version prints the name, a space, the version and a newline.
    QTest::newRow("version") << QStringList { "--version" } << 0 << "prueba " + CommandLine::version() + "\n"
                             << "" << none;
    QTest::newRow("short version") << QStringList { "-v" } << 0 << "prueba " + CommandLine::version() << "" << none;
    QTest::newRow("unknown option")
        << QStringList { "--borrar" } << 2
        << "prueba: opción desconocida: --borrar\nUse «prueba --help» para ver las opciones.\n"
        << "" << none;
    // Unknown short options are gathered into one message and end in exit 2, even though --help
    // appears between them.
    QTest::newRow("unknown short options")
        << QStringList { "-x", "--help", "-y" } << 2 << "opciones desconocidas: -x, -y"
        << "" << none;
    QTest::newRow("home without its folder")
        << QStringList { "--home" } << 2 << "prueba: falta el valor de la opción --home"
        << "" << none;
    QTest::newRow("value on a switch") << QStringList { "--help=si" } << 2 << "la opción --help no lleva valor"
                                       << "" << none;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);
    QFETCH(QString, home);
    QFETCH(QStringList, positional);

    CommandLine commandLine(QStringLiteral("prueba"), QStringLiteral("Programa de prueba."));
    describe(commandLine);
    // The program name is prepended as the first argument, the place parse reads the name from.
    const CommandLine::Outcome outcome = commandLine.parse(QStringList { QStringLiteral("prueba") } + arguments);
    // An empty exitCode is mapped to -1 so it can be compared with the table's "goes on" value.
    QCOMPARE(outcome.exitCode.value_or(-1), exitCode);
    if (exitCode == -1) {
        // A run that goes on prints nothing at all.
        QVERIFY(outcome.out.isEmpty() && outcome.err.isEmpty());
        QCOMPARE(commandLine.value(kHome), home);
        QCOMPARE(commandLine.positionalArguments(), positional);
    } else if (exitCode == 0) {
        QVERIFY2(outcome.out.contains(shown), qPrintable(outcome.out));
        QVERIFY(outcome.err.isEmpty());
    } else {
        QVERIFY2(outcome.err.contains(shown), qPrintable(outcome.err));
        QVERIFY(outcome.out.isEmpty());
    }
}

void TestCommandLine::helpShowsEverySectionWithinTheWidth()
{
    CommandLine commandLine(QStringLiteral("prueba"), QStringLiteral("Programa de prueba."));
    describe(commandLine);
    const QString help = commandLine.helpText();
    for (const char *text : { "Opciones:\n  --home DIR", "  -h, --help", "  -v, --version", "Argumentos:\n  CIP",
             "Variables de entorno:\n  QUALDOMINI_SERVICE_PASSWORD\n", "datos\\ReConfigL", "Notas:\n  .empieza" })
        QVERIFY2(help.contains(QString::fromUtf8(text)), text);
    // Options another layer reads are accepted but not offered.
    QVERIFY(!help.contains(QStringLiteral("platform")));
    // Long texts are folded, in their column.
    QVERIFY(help.contains(QRegularExpression(QStringLiteral("\n {26}[a-z]+ [a-z]+ [a-z]+"))));
    // No line of the help may be longer than 79 characters.
    for (const QString &line : help.split(u'\n'))
        QVERIFY2(line.size() <= 79, qPrintable(line));
}

void TestCommandLine::manPageEscapesTheFormatter()
{
    CommandLine commandLine(QStringLiteral("prueba"), QStringLiteral("Programa de prueba."));
    describe(commandLine);
    const QString page = commandLine.manPage();
    // The title request gives the name in upper case and section 1.
    QVERIFY(page.startsWith(QStringLiteral(".TH PRUEBA 1 ")));
    // In the manual page a dash becomes \-, a backslash becomes \e, and bold runs are wrapped in
    // \fB and \fR.
    for (const char *text : { ".SH NOMBRE\nprueba \\- Programa de prueba.\n", ".SH SINOPSIS\n\\fBprueba\\fR",
             ".SH OPCIONES\n.TP\n\\fB\\-\\-home DIR\\fR\nCarpeta", ".SH VARIABLES DE ENTORNO\n",
             "\\fBdatos\\eReConfigL\\fR", ".PP\n\\&.empieza con punto" })
        QVERIFY2(page.contains(QString::fromUtf8(text)), text);
    // Every line is text or one of the few requests the page uses.
    for (const QString &line : page.split(u'\n', Qt::SkipEmptyParts)) {
        // Only TH, nh, SH, TP, PP and br requests are allowed, each followed by a space or the end
        // of the line.
        if (line.startsWith(u'.'))
            QVERIFY2(QRegularExpression(QStringLiteral("^\\.(TH|nh|SH|TP|PP|br)( |$)")).match(line).hasMatch(),
                qPrintable(line));
    }
}

void TestCommandLine::homeForTheWorkingFolder_data()
{
    QTest::addColumn<QString>("working"); // relative to the user's folder; "/" is the root
    QTest::addColumn<QByteArray>("config"); // qualdomini.ini; empty: none
    QTest::addColumn<QString>("home"); // relative to the user's folder

    // Starting in the user's own folder, "", or the root falls back to the setting or the data
    // folder. Any other working folder, here farmacia, becomes the home and ignores the setting.
    QTest::newRow("a station folder stays the home") << "farmacia" << QByteArray() << "farmacia";
    QTest::newRow("a station folder ignores the user's setting")
        << "farmacia" << QByteArray("home=/otra\n") << "farmacia";
    QTest::newRow("from the menu: the data folder") << "" << QByteArray() << "datos-usuario/qualdomini";
    QTest::newRow("from the root: the data folder") << "/" << QByteArray() << "datos-usuario/qualdomini";
    QTest::newRow("named in the settings, relative") << "" << QByteArray("home=puesto1\n") << "puesto1";
    // "~/" stands for the user's folder, and a [General] header is read the same as no header.
    QTest::newRow("named in the settings, from ~") << "" << QByteArray("[General]\nhome=~/puesto2\n") << "puesto2";
    QTest::newRow("named in the settings, absolute") << "" << QByteArray("home=/srv/qualdomini\n") << "/srv/qualdomini";
    // An empty setting counts as no setting.
    QTest::newRow("an empty setting") << "" << QByteArray("home=\n") << "datos-usuario/qualdomini";
}

void TestCommandLine::homeForTheWorkingFolder()
{
    QFETCH(QString, working);
    QFETCH(QByteArray, config);
    QFETCH(QString, home);

    TempHome user;
    QDir(user.path()).mkpath(QStringLiteral("farmacia"));
    if (!config.isEmpty())
        user.write(QStringLiteral("ajustes/qualdomini/qualdomini.ini"), config);
    // StationHome is given the user folder, the settings folder and the data folder explicitly,
    // all under the temporary user.
    const StationHome homes(
        user.path(), user.path() + QStringLiteral("/ajustes"), user.path() + QStringLiteral("/datos-usuario"));
    // Relative paths are resolved under the user folder. cleanPath drops the trailing slash, so ""
    // gives the user folder itself.
    const auto underUser = [&](const QString &path) {
        return path.startsWith(u'/') ? path : QDir::cleanPath(user.path() + u'/' + path);
    };
    QCOMPARE(homes.choose(underUser(working)), underUser(home));
}

void TestCommandLine::homeIsCreatedOwnerOnly()
{
    TempHome user;
    const QString home = user.path() + QStringLiteral("/datos-usuario/qualdomini");
    // prepare returns an empty text on success and creates missing parent folders along the way.
    QCOMPARE(StationHome::prepare(home), QString());
    constexpr QFile::Permissions kOwner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The mask keeps Qt's owner, group and other permission bits and drops its user bits, which
    // describe the current user rather than the folder's mode.
    const auto ownerGroupOther = [](const QString &path) { return QFileInfo(path).permissions() & 0x7077; };
    QCOMPARE(ownerGroupOther(home), kOwner);
    // The parent folder created along the way is also owner-only.
    QCOMPARE(ownerGroupOther(user.path() + QStringLiteral("/datos-usuario")), kOwner);

    // A folder that exists keeps what its owner gave it.
    const QString shared = user.path() + QStringLiteral("/compartida");
    QVERIFY(QDir().mkdir(shared));
    QVERIFY(QFile::setPermissions(shared, kOwner | QFile::ReadGroup | QFile::ExeGroup));
    // An existing folder keeps its group read permission after prepare.
    QCOMPARE(StationHome::prepare(shared), QString());
    QVERIFY(QFileInfo(shared).permissions() & QFile::ReadGroup);

    QVERIFY(user.write(QStringLiteral("archivo"), "x").size() > 0);
    // A folder cannot be created under a regular file, so prepare returns a message instead of an
    // empty text.
    QVERIFY(StationHome::prepare(user.path() + QStringLiteral("/archivo/estacion")).contains(u"No se puede crear"));
}

void TestCommandLine::dataFilesBesideTheProgramFirst()
{
    const QStringList folders = DataFiles::folders();
    // The first folder searched is share/qualdomini next to the program's folder.
    QCOMPARE(folders.value(0),
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/qualdomini")));
    // From the build tree the icons come from the source tree.
    QCOMPARE(folders.value(1), QDir::cleanPath(QStringLiteral(QM_TEST_DATA "/../../data")));
    QVERIFY(!DataFiles::path(QStringLiteral("icons/qualdomini-64.png")).isEmpty());

    TempHome installed;
    TempHome source;
    source.write(QStringLiteral("icons/a.png"), "fuente");
    source.write(QStringLiteral("icons/b.png"), "fuente");
    installed.write(QStringLiteral("icons/b.png"), "instalado");
    // In the installed folder, icons/a.png is made a directory, so findIn passes over it and takes
    // the source folder's file.
    QDir(installed.path()).mkpath(QStringLiteral("icons/a.png"));
    const QStringList both { installed.path(), source.path() };
    // When both folders hold the file, the first folder in the list wins.
    QCOMPARE(DataFiles::findIn(both, QStringLiteral("icons/b.png")), installed.path() + QStringLiteral("/icons/b.png"));
    // A folder of that name is not the file.
    QCOMPARE(DataFiles::findIn(both, QStringLiteral("icons/a.png")), source.path() + QStringLiteral("/icons/a.png"));
    // A name found in no folder gives an empty string.
    QCOMPARE(DataFiles::findIn(both, QStringLiteral("icons/c.png")), QString());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
