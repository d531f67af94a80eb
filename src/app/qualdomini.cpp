/*
 * Starts the pharmacy station from the command line. The command line is read first, and help,
 * version or a bad option end the program before any window exists. After that, the Qt application
 * is configured and the station folder is chosen and prepared. With --formacion, the training
 * session is started and its folder replaces the real one. The process then moves into the chosen
 * folder, because the station's paths are built from the current directory, and control passes to
 * StationApp until the event loop ends.
 */
#include "core/CommandLine.h"
#include "core/DataFiles.h"
#include "core/StationHome.h"
#include "core/StationPaths.h"
#include "gui/QtSpanish.h"
#include "gui/StationApp.h"
#include "training/TrainingSession.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>

namespace {

// Builds the help text: the usage line, the three station options, the optional CIP argument and
// sections on the station folder, environment variables, settings files, Qt options and exit
// codes. It only describes behaviour that is implemented elsewhere; changing it changes nothing
// but what --help prints.
void describe(CommandLine &commandLine, const QCommandLineOption &homeOption, const QCommandLineOption &trainingOption,
    const QCommandLineOption &newTrainingOption)
{
    commandLine.setUsage(QStringLiteral("[opciones] [CIP]"));
    commandLine.addOption(homeOption);
    commandLine.addOption(trainingOption);
    commandLine.addOption(newTrainingOption);
    commandLine.addArgument(QStringLiteral("CIP"),
        QStringLiteral("CIP del paciente. Con exactamente 16 caracteres, la estación consulta sus dispensaciones "
                       "pendientes al empezar; cualquier otro texto no tiene efecto."));
    commandLine.addSection(QStringLiteral("Carpeta de la estación"),
        { { {},
            QStringLiteral("Con --home, esa carpeta (se crea si falta). Sin --home, la carpeta de trabajo; "
                           "pero si la carpeta de trabajo es la del usuario o la raíz (la estación se abrió "
                           "desde el menú del escritorio), la carpeta indicada por «home=» en "
                           "~/.config/qualdomini/qualdomini.ini o, sin ella, ~/.local/share/qualdomini. "
                           "La estación la crea al empezar, legible solo por su dueño.") } });
    commandLine.addSection(QStringLiteral("Variables de entorno"),
        { { QStringLiteral("QUALDOMINI_DRIVE_C"),
              QStringLiteral("Carpeta de la unidad C: (y así cada letra); manda sobre station.ini.") },
            { QStringLiteral("QUALDOMINI_SERVICE_PASSWORD"),
                QStringLiteral("Clave del servicio de receta electrónica para estaciones desatendidas.") },
            { QStringLiteral("QUALDOMINI_CERT_PASSPHRASE"),
                QStringLiteral(
                    "Frase de paso del certificado de la farmacia, si el llavero del sistema no la tiene.") },
            { QStringLiteral("QUALDOMINI_NO_KEYRING"),
                QStringLiteral("Con cualquier valor, no usa el llavero del sistema: las claves viven solo en memoria "
                               "durante la sesión.") },
            { QStringLiteral("XDG_CONFIG_HOME, XDG_DATA_HOME"),
                QStringLiteral("Dónde están ~/.config y ~/.local/share para la carpeta de la estación.") } });
    commandLine.addSection(QStringLiteral("Ajustes"),
        { { QStringLiteral("station.ini"),
              QStringLiteral("En la carpeta de la estación: [drives] carpetas de las unidades (C=carpeta), "
                             "[sales] porcentajes de aportación, [maker] url= del fabricante.") },
            { QStringLiteral("RecasClient.ini"),
                QStringLiteral("En la carpeta de la estación: [service] url, certificate, ca y timeout del "
                               "servicio de receta electrónica.") },
            { QStringLiteral("datos\\ReConfigL"),
                QStringLiteral("La configuración que se cambia en la ventana de configuración.") },
            { QStringLiteral("~/.config/qualdomini/qualdomini.ini"),
                QStringLiteral("home= carpeta de la estación abierta desde el menú del escritorio.") } });
    commandLine.addSection(QStringLiteral("Opciones de Qt"),
        { { {}, QStringLiteral("Se aceptan también las opciones propias de Qt, como -platform o -style.") } });
    commandLine.addSection(QStringLiteral("Estado de salida"),
        { { QStringLiteral("0"), QStringLiteral("La estación terminó.") },
            { QStringLiteral("2"),
                QStringLiteral("Línea de órdenes incorrecta o carpeta de la estación inservible.") } });
}

// The options QApplication reads itself; they pass through the station's
// parser untouched so that "-platform offscreen" keeps working.
void acceptQtOptions(CommandLine &commandLine)
{
    // These Qt options take a value, so the parser must also let the following word through, as in
    // "-platform offscreen".
    for (const char *name : { "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
             "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet",
             "name", "title", "icon", "visual" })
        commandLine.acceptOption(QString::fromLatin1(name), true);
    // These Qt options are flags: the parser accepts them alone and does not consume the next
    // word.
    for (const char *name : { "reverse", "widgetcount", "nograb", "dograb", "sync", "testability" })
        commandLine.acceptOption(QString::fromLatin1(name), false);
}

// Collects each size that has a PNG among the data files into one icon. A size whose file is not
// found gives an empty path and is skipped, so the icon may hold fewer sizes or none.
QIcon stationIcon()
{
    QIcon icon;
    for (int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        const QString file = DataFiles::path(QStringLiteral("icons/qualdomini-%1.png").arg(size));
        if (!file.isEmpty())
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line is read before the application is made, so that --help
    // and --version answer where there is no screen.
    const QCommandLineOption homeOption(QStringLiteral("home"),
        QStringLiteral("Carpeta de la estación: datos, catálogo, ajustes y marca TestVent."), QStringLiteral("DIR"));
    // With this option the station works in a training folder taken from TrainingSession instead
    // of the real home.
    const QCommandLineOption trainingOption(QStringLiteral("formacion"),
        QStringLiteral("Formación: la estación trabaja en la carpeta «formacion» de la suya, con datos inventados y "
                       "su propio simulador del servicio; no escribe nada de la farmacia."));
    // This option only matters together with --formacion; it is passed to TrainingSession::begin
    // as its argument.
    const QCommandLineOption newTrainingOption(QStringLiteral("formacion-nueva"),
        QStringLiteral("Con --formacion, borra la práctica anterior y empieza con los datos de partida."));
    CommandLine commandLine(
        QStringLiteral("qualdomini"), QStringLiteral("QUALDO mini: receta electrónica y venta de mostrador."));
    describe(commandLine, homeOption, trainingOption, newTrainingOption);
    acceptQtOptions(commandLine);
    // When handle returns a value, the command line has already been answered (help, version or an
    // error) and the program ends with that code, without creating QApplication.
    if (const std::optional<int> exitCode = commandLine.handle(CommandLine::arguments(argc, argv)))
        return *exitCode;

    // The catalogue's embedded browser (Qt WebEngine, where built in) asks
    // for shared OpenGL contexts before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // QApplication is created with the original argc and argv, so it reads the Qt options that the
    // station's parser accepted and let through.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QualdoMini"));
    QApplication::setApplicationVersion(CommandLine::version());
    QApplication::setOrganizationName(QStringLiteral("velmarco"));
    QApplication::setDesktopFileName(QStringLiteral("es.velmarco.QualdoMini"));
    // Set application-wide, so every window gets the icon assembled by stationIcon.
    QApplication::setWindowIcon(stationIcon());
    QtSpanish::install(app);
    // The window hides itself while the management program works; the
    // station ends only when told to or closed.
    QApplication::setQuitOnLastWindowClosed(false);

    // The --home value is taken as given. Without it, StationHome chooses a folder from the
    // current directory, following the rules in the help text.
    const bool homeGiven = commandLine.isSet(homeOption);
    const StationHome userHome = StationHome::forThisUser();
    const QString home = homeGiven ? commandLine.value(homeOption) : userHome.choose(QDir::currentPath());
    // A --home folder is only created. A chosen folder goes through StationHome::prepare, and its
    // error is printed but does not stop start-up; a folder that still cannot be used is caught by
    // setCurrent below.
    if (homeGiven)
        QDir().mkpath(home);
    else if (const QString error = StationHome::prepare(home); !error.isEmpty())
        std::fprintf(stderr, "qualdomini: %s\n", qUtf8Printable(error));
    // The absolute form is kept as the real home, so that training can find it after the current
    // directory moves into the training folder.
    const QString realHome = QDir(home).absolutePath();
    std::unique_ptr<TrainingSession> training;
    QString stationHome = realHome;
    if (commandLine.isSet(trainingOption)) {
        training = std::make_unique<TrainingSession>(realHome);
        // begin receives whether --formacion-nueva was given. Any error is both printed and shown
        // in a message box, and start-up stops with exit code 1.
        if (const QString error = training->begin(commandLine.isSet(newTrainingOption)); !error.isEmpty()) {
            std::fprintf(stderr, "qualdomini: %s\n", qUtf8Printable(error));
            QMessageBox::critical(nullptr, QStringLiteral("Formación"), error);
            return 1;
        }
        stationHome = training->home();
    }
    // Every later relative path depends on this change of directory. If it fails, the program ends
    // with the usage exit code.
    if (!QDir::setCurrent(stationHome)) {
        std::fprintf(stderr, "qualdomini: no se puede usar la carpeta %s\n", qUtf8Printable(stationHome));
        return CommandLine::Usage;
    }

    // StationPaths is built from the directory just entered, which is the training folder when
    // training is active.
    const StationPaths paths(QDir::currentPath());
    StationApp station(paths);
    // Without training the pointer is null. The real home is passed either way.
    station.setTraining(training.get(), realHome);
    // All positional arguments are joined with single spaces, so "AB" and "CD" arrive as "AB CD".
    // Only a result of exactly 16 characters is acted on as a CIP, according to the help text.
    station.start(commandLine.positionalArguments().join(u' '));
    return app.exec();
}
