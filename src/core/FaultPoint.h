#pragma once

#include <QString>

// Named points in the station's write paths where tests end the process as a
// crash or a power cut would: at once, with no destructor, flush or clean-up.
//
// A point does nothing unless it is armed, either by the environment variable
// QUALDOMINI_FAULT_POINT (the name of one point, read once at the first
// point reached; for tests of the real binary) or by arm() (for tests that
// fork). The points are listed where they are reached; their names read
// "<write path>.<step done>", e.g. "charge.vendido" after the sale went to
// VenDido.
namespace FaultPoint {

// Ends the process with SIGKILL when the point is armed.
void reach(const char *name);

// Arms one point (an empty name disarms). For tests only.
void arm(const QString &name);

} // namespace FaultPoint
