#pragma once

#include "shell/StationProcedures.h"

class StationLogic;

// Routes the main window's numbered procedures to the subsystems that bring
// them. Created before the station's logic, attached to it once it exists.
class ProcedureRouter : public StationProcedures
{
public:
    void attach(StationLogic &station);

private:
    StationLogic *m_station = nullptr;
};
