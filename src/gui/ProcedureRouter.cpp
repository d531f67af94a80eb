#include "ProcedureRouter.h"

#include "recas/RecasProcedures.h"

ProcedureRouter::ProcedureRouter() = default;

ProcedureRouter::~ProcedureRouter() = default;

void ProcedureRouter::attach(StationLogic &station)
{
    m_station = &station;
    m_recas = std::make_unique<RecasProcedures>(station);
}

void ProcedureRouter::Option1()
{
    if (m_recas)
        m_recas->Option1();
}

void ProcedureRouter::Option2()
{
    if (m_recas)
        m_recas->Option2();
}

void ProcedureRouter::Option4()
{
    if (m_recas)
        m_recas->Option4();
}

void ProcedureRouter::Option5()
{
    if (m_recas)
        m_recas->Option5();
}

void ProcedureRouter::Option6()
{
    if (m_recas)
        m_recas->Option6();
}

void ProcedureRouter::Option9()
{
    if (m_recas)
        m_recas->Option9();
}

void ProcedureRouter::Option10()
{
    if (m_recas)
        m_recas->Option10();
}
