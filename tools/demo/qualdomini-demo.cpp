// qualdomini-demo DIR: writes a demo station home with invented data.

#include "core/Clock.h"
#include "DemoHome.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args.at(1).startsWith(u'-')) {
        err << "Uso: qualdomini-demo CARPETA\n"
               "Escribe en CARPETA una estación de demostración con datos inventados.\n";
        return 2;
    }
    const QString error = DemoHome(args.at(1)).write(Clock::now());
    if (!error.isEmpty()) {
        err << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "Estación de demostración escrita en " << args.at(1) << '\n';
    return 0;
}
