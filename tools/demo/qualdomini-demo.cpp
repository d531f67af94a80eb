// qualdomini-demo DIR: writes a demo station home with invented data.

#include "core/Clock.h"
#include "core/CommandLine.h"
#include "DemoHome.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    CommandLine commandLine(QStringLiteral("qualdomini-demo"),
        QStringLiteral("Escribe en CARPETA una estación de demostración con datos inventados."));
    commandLine.setUsage(QStringLiteral("CARPETA"));
    commandLine.addArgument(
        QStringLiteral("CARPETA"), QStringLiteral("La carpeta de la estación de demostración; se crea si falta."));
    commandLine.addSection({},
        { { {},
            QStringLiteral("Escribe los archivos de productos de un puesto del programa de gestión con dos "
                           "copias de seguridad fechadas, las fuentes del catálogo, los pacientes del simulador "
                           "recas-sim (recas-sim.json) y LEEME-demo.txt con lo que se puede probar. Para usarla: "
                           "recas-sim --port N --data CARPETA/recas-sim.json y qualdomini --home CARPETA.") } });
    commandLine.addSection(QStringLiteral("Estado de salida"),
        { { QStringLiteral("0"), QStringLiteral("Escrita.") },
            { QStringLiteral("1"), QStringLiteral("No se pudo escribir.") },
            { QStringLiteral("2"), QStringLiteral("Línea de órdenes incorrecta.") } });
    // When handle returns a code, the command line alone has settled the run, and the program ends
    // with that code before any work is done.
    if (const std::optional<int> exitCode = commandLine.handle(CommandLine::arguments(argc, argv)))
        return *exitCode;

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qualdomini-demo"));
    QCoreApplication::setApplicationVersion(CommandLine::version());
    QTextStream err(stderr);
    const QStringList args = commandLine.positionalArguments();
    // Exactly one folder is required. No arguments and several arguments each get their own
    // message, and both end with the Usage code, listed as 2 in the help.
    if (args.size() != 1) {
        err << commandLine.usageError(
            args.isEmpty() ? QStringLiteral("falta la CARPETA") : QStringLiteral("sobran argumentos"));
        return CommandLine::Usage;
    }
    // write returns an empty string on success and the error text otherwise. The current Clock
    // time is passed in, so the written data is dated from it.
    const QString error = DemoHome(args.at(0)).write(Clock::now());
    if (!error.isEmpty()) {
        // Errors go to stderr, and the success message goes to stdout.
        err << error << '\n';
        return CommandLine::Failed;
    }
    QTextStream(stdout) << "Estación de demostración escrita en " << args.at(0) << '\n';
    return CommandLine::Ok;
}
