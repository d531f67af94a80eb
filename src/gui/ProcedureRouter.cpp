#include "ProcedureRouter.h"

void ProcedureRouter::attach(StationLogic &station)
{
    m_station = &station;
}
