/*
 * Wires the views, keys, substitution and result processing to one station, and counts nested
 * calls so a view's focus request reaches the grid only when the outermost call ends.
 */
#include "DispensingProcedures.h"

DispensingProcedures::DispensingProcedures(StationLogic &station, KeyHandler::ProductName productName)
    : m_views(station)
    , m_keys(station, m_views, std::move(productName))
    , m_substitution(station)
    , m_results(station, m_views)
{
    // Each document the results confirm is passed on to the pack reader.
    m_results.setConfirmed([this](const QString &document) { m_keys.packs().confirmed(document); });
}

DispensingProcedures::Call::Call(DispensingProcedures *procedures)
    : m_procedures(procedures)
{
    if (m_procedures)
        ++m_procedures->m_depth;
}

DispensingProcedures::Call::~Call()
{
    if (m_procedures && --m_procedures->m_depth == 0)
        m_procedures->m_views.deliverFocus();
}
