/*
 * Holds one armed point name in a function-local static and kills the process when reach() is
 * given that name.
 */
#include "FaultPoint.h"

#include <csignal>
#include <optional>
#include <unistd.h>

namespace {

std::optional<QString> &armed()
{
    static std::optional<QString> name;
    return name;
}

} // namespace

namespace FaultPoint {

void reach(const char *name)
{
    std::optional<QString> &point = armed();
    // The environment is read only while no name is held, so any earlier arm(), even an empty one,
    // wins.
    if (!point)
        point = qEnvironmentVariable("QUALDOMINI_FAULT_POINT");
    if (point->isEmpty() || *point != QLatin1String(name))
        return;
    ::kill(::getpid(), SIGKILL);
    ::_exit(137); // not reached: SIGKILL cannot be caught
}

void arm(const QString &name)
{
    armed() = name;
}

} // namespace FaultPoint
