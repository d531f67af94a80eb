// Starts the training service as the station does, prints the simulator's
// process id and waits to be killed: the test checks that the simulator
// does not outlive it.
#include "training/TrainingService.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    TrainingService service;
    const QString error = service.start(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(service.processId()));
    std::fflush(stdout);
    return app.exec();
}
