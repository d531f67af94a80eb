#pragma once

#include "core/FaultPoint.h"

#include <QString>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Runs the step in a child process that dies by SIGKILL at the fault point,
// as a station killed there would; the files are left as the kill left them.
// True when the child died at the point.
template <class Step> bool killedAt(const QString &point, Step step)
{
    const pid_t child = ::fork();
    if (child == 0) {
        FaultPoint::arm(point);
        step();
        ::_exit(0); // the point was never reached
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
