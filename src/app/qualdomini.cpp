#include "core/StationPaths.h"
#include "gui/QtSpanish.h"
#include "gui/StationApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QualdoMini"));
    QApplication::setOrganizationName(QStringLiteral("velmarco"));
    QtSpanish::install(app);
    // The window hides itself while the management program works; the
    // station ends only when told to or closed.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("QUALDO mini: receta electrónica y venta de mostrador"));
    parser.addHelpOption();
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Carpeta de la estación."),
                                        QStringLiteral("DIR"));
    parser.addOption(homeOption);
    parser.addPositionalArgument(QStringLiteral("CIP"), QStringLiteral("CIP del paciente (16 caracteres)."), QStringLiteral("[CIP]"));
    parser.process(app);

    if (parser.isSet(homeOption)) {
        const QString home = parser.value(homeOption);
        QDir().mkpath(home);
        if (!QDir::setCurrent(home)) {
            qCritical("No se puede usar la carpeta %s", qPrintable(home));
            return 2;
        }
    }

    const StationPaths paths(QDir::currentPath());
    StationApp station(paths);
    station.start(parser.positionalArguments().join(u' '));
    return app.exec();
}
