// qualdomini-tool: the station's product data work without the station's
// windows, for administrators and tests. Paths resolve exactly as in the
// station (home, drive map).

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueRecord.h"
#include "core/CommandLine.h"
#include "core/StationHome.h"
#include "core/StationPaths.h"
#include "core/TextCodec.h"
#include "sales/SaleFiles.h"
#include "sales/TicketJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Exit statuses as the help lists them: 1 for failed work or nothing found, 2 for a bad command
// line.
enum ExitCode { Ok = 0, Failed = 1, Usage = 2 };

QTextStream &out()
{
    // Built once on first use and then shared, so every function writes through the same stream
    // and buffer.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int fail(const QString &message, int code = Failed)
{
    // Qt::endl flushes the stream, so the message is out before the caller returns the exit
    // status.
    err() << message << Qt::endl;
    return code;
}

// Bytes of a record shown as text; the binary prices of basey show as dots.
QString printable(const QByteArray &bytes)
{
    QByteArray shown = bytes;
    // Control bytes and DEL become dots so that a record prints on one line. Bytes from 128 up are
    // kept and read as Windows-1252 text.
    for (char &c : shown) {
        if (uchar(c) < 32 || uchar(c) == 127)
            c = '.';
    }
    return TextCodec::fromCp1252(shown);
}

int buildCatalogue(Catalogue &catalogue)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const Catalogue::Outcome outcome = catalogue.buildCatalogue();
    // An error stops the command with status 1. A warning is printed, but the build still counts
    // as done.
    if (!outcome.error.isEmpty())
        return fail(outcome.error);
    if (!outcome.warning.isEmpty())
        err() << outcome.warning << Qt::endl;
    out() << QDir::toNativeSeparators(catalogue.cataloguePath()) << ": " << outcome.records << " registros" << Qt::endl;
    // Elapsed milliseconds are shown as seconds with two decimals: 1534 ms prints "TIEMPO 1.53".
    out() << "TIEMPO " << QString::number(double(elapsed.elapsed()) / 1000.0, 'f', 2) << Qt::endl;
    return Ok;
}

int generateOwnProducts(Catalogue &catalogue, int mode)
{
    catalogue.OpenProductFiles(mode);
    const Catalogue::Outcome outcome = catalogue.generateOwnProducts();
    if (!outcome.error.isEmpty())
        return fail(outcome.error);
    out() << outcome.records << " BAmini generado" << Qt::endl;
    return Ok;
}

int lookUp(Catalogue &catalogue, const QString &code, int mode)
{
    bool found = false;
    // A missing catalogue file is not an error here, because the product files may still hold the
    // code.
    if (QFileInfo::exists(catalogue.cataloguePath())) {
        catalogue.loadCatalogue();
        catalogue.loadChargeTable();
        catalogue.openCatalogueFile();
        // FindCatalogueEntry gives 0 when the code is absent, so any nonzero value is a record
        // number to read.
        if (const qint64 n = catalogue.FindCatalogueEntry(code)) {
            catalogue.ReadCatalogueRecord(n);
            out() << "catalogo.txt registro " << n << ": " << printable(catalogue.record().bytes()) << Qt::endl;
            // EffectivePrice runs before pvp is read, so the printed price is the one it leaves in
            // the loaded record.
            catalogue.EffectivePrice();
            out() << "  PVP: " << catalogue.record().pvp().trimmed() << Qt::endl;
            found = true;
        }
    }
    // Mode 4 skips the product files, so only the catalogue is searched.
    if (mode != 4) {
        catalogue.OpenProductFiles(mode);
        if (const std::optional<ProductFiles::Product> product = catalogue.findProduct(code)) {
            out() << "baseA registro " << product->recordNumber << ": " << printable(product->product.bytes())
                  << Qt::endl;
            out() << "basey: " << printable(product->extended.bytes()) << Qt::endl;
            out() << "  nombre: " << catalogue.ProductNameByCode(code) << Qt::endl;
            out() << "  precios: " << product->extended.firstNumber() << " " << product->extended.secondNumber()
                  << Qt::endl;
            found = true;
        }
    }
    // Status 1 is returned only when neither the catalogue nor the product files had the code.
    if (!found)
        return fail(QStringLiteral("El código %1 no está en el catálogo ni en los archivos de productos").arg(code));
    return Ok;
}

int searchName(Catalogue &catalogue, const QString &text, int mode)
{
    // Mode 4 also loads the catalogue and its charge table before the search. Every mode opens the
    // product files.
    if (mode == 4) {
        catalogue.loadCatalogue();
        catalogue.loadChargeTable();
    }
    catalogue.OpenProductFiles(mode);
    const QStringList entries = catalogue.searchByName(text, mode);
    if (entries.isEmpty())
        return fail(QStringLiteral("Ningún producto para %1").arg(text.toUpper()));
    for (const QString &entry : entries)
        out() << entry << Qt::endl;
    return Ok;
}

int verifyJournal(const StationPaths &paths)
{
    const SaleFiles files(paths);
    // The journal's settings come from station.ini in the station's program folder.
    const TicketJournal journal(files, TicketJournal::Settings::load(paths.program(QStringLiteral("station.ini"))));
    const TicketJournal::Check check = journal.verify();
    if (!check.ok)
        return fail(QStringLiteral("%1: diario roto en %2: %3")
                        .arg(QDir::toNativeSeparators(journal.path()), check.number, check.problem));
    out() << QDir::toNativeSeparators(journal.path()) << ": " << check.records << " registros correctos" << Qt::endl;
    return Ok;
}

} // namespace

int main(int argc, char *argv[])
{
    CommandLine parser(QStringLiteral("qualdomini-tool"),
        QStringLiteral("Datos de productos de QUALDO mini, sin ventanas, en las rutas que usaría la estación."));
    parser.setUsage(QStringLiteral("ORDEN [ARGUMENTO] [opciones]"));
    const QCommandLineOption homeOption(QStringLiteral("home"),
        QStringLiteral("Carpeta de la estación. Sin ella, la carpeta de trabajo, salvo que sea la del usuario o la "
                       "raíz: entonces la misma que usa la estación abierta desde el menú."),
        QStringLiteral("DIR"));
    const QCommandLineOption modeOption(QStringLiteral("mode"),
        QStringLiteral("Modo de la estación para abrir los archivos de productos (0-2 en vivo, 3 copias, 4 catálogo)."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(homeOption);
    parser.addOption(modeOption);
    parser.addSection(QStringLiteral("Órdenes"),
        { { QStringLiteral("build-catalogue"), QStringLiteral("Construye catalogo\\catalogo.txt (\"Sumar\").") },
            { QStringLiteral("generate-bamini"),
                QStringLiteral("Genera catalogo\\BAmini.txt desde los archivos de productos.") },
            { QStringLiteral("lookup CN"), QStringLiteral("Muestra el registro de un código nacional.") },
            { QStringLiteral("name-search TEXTO"), QStringLiteral("Busca productos por el comienzo del nombre.") },
            { QStringLiteral("verify-journal"),
                QStringLiteral("Comprueba la cadena del diario de tickets y los ficheros de tickets; dice el primer "
                               "registro roto.") } });
    parser.addSection(QStringLiteral("Variables de entorno"),
        { { QStringLiteral("QUALDOMINI_DRIVE_C"),
            QStringLiteral("Carpeta de la unidad C: (y así cada letra); manda sobre station.ini.") } });
    parser.addSection(QStringLiteral("Ajustes"),
        { { QStringLiteral("station.ini"),
            QStringLiteral("En la carpeta de la estación: [drives] carpetas de las unidades (C=carpeta).") } });
    parser.addSection(QStringLiteral("Estado de salida"),
        { { QStringLiteral("0"), QStringLiteral("Hecho.") },
            { QStringLiteral("1"), QStringLiteral("El trabajo falló o no se encontró nada.") },
            { QStringLiteral("2"), QStringLiteral("Línea de órdenes incorrecta.") } });
    if (const std::optional<int> exitCode = parser.handle(CommandLine::arguments(argc, argv)))
        return *exitCode;

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qualdomini-tool"));
    QCoreApplication::setApplicationVersion(CommandLine::version());

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return fail(QStringLiteral("Falta la orden. Use --help para ver las órdenes."), Usage);
    bool modeOk = false;
    const int mode = parser.value(modeOption).toInt(&modeOk);
    // The mode must be a whole number from 0 to 9. Anything else ends with status 2 before any
    // file is touched.
    if (!modeOk || mode < 0 || mode > 9)
        return fail(QStringLiteral("Modo no válido: %1").arg(parser.value(modeOption)), Usage);
    const QString home
        = parser.isSet(homeOption) ? parser.value(homeOption) : StationHome::forThisUser().choose(QDir::currentPath());
    if (!QFileInfo(home).isDir())
        return fail(QStringLiteral("No existe la carpeta de la estación: %1").arg(home), Usage);

    Catalogue catalogue { StationPaths(home) };
    const QString command = args.at(0);
    // A command that takes an argument needs exactly one. Missing or extra words fall through to
    // the invalid-command message.
    const auto needsArgument = [&]() { return args.size() == 2; };
    if (command == u"build-catalogue" && args.size() == 1)
        return buildCatalogue(catalogue);
    if (command == u"generate-bamini" && args.size() == 1)
        return generateOwnProducts(catalogue, mode);
    if (command == u"lookup" && needsArgument())
        return lookUp(catalogue, args.at(1), mode);
    // verify-journal uses only the station paths and never touches the catalogue built above.
    if (command == u"verify-journal" && args.size() == 1)
        return verifyJournal(StationPaths(home));
    if (command == u"name-search" && needsArgument())
        return searchName(catalogue, args.at(1), mode);
    // Any unknown command, or a known one with the wrong number of words, ends with status 2 and
    // echoes every word given.
    return fail(QStringLiteral("Orden no válida: %1. Use --help para ver las órdenes.").arg(args.join(u' ')), Usage);
}
