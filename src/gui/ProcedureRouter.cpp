#include "ProcedureRouter.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueProcedures.h"
#include "shell/StationLogic.h"

ProcedureRouter::ProcedureRouter() = default;
ProcedureRouter::~ProcedureRouter() = default;

void ProcedureRouter::attach(StationLogic &station)
{
    m_station = &station;
    m_catalogue = std::make_unique<Catalogue>(station.paths());
    m_catalogueProcedures = std::make_unique<CatalogueProcedures>(station, *m_catalogue);
}

void ProcedureRouter::OpenProductFiles()
{
    if (m_catalogueProcedures)
        m_catalogueProcedures->OpenProductFiles();
}

void ProcedureRouter::clearCatalogueLists()
{
    if (m_catalogueProcedures)
        m_catalogueProcedures->clearCatalogueLists();
}

void ProcedureRouter::gar()
{
    if (m_catalogueProcedures)
        m_catalogueProcedures->gar();
}

QString ProcedureRouter::buscarnombre(const QString &text)
{
    return m_catalogueProcedures ? m_catalogueProcedures->buscarnombre(text) : QString();
}

void ProcedureRouter::ReCatalogo()
{
    // Until the catalogue browser arrives, catalogue-only mode still loads
    // the catalogue so that codes can be looked up in it.
    if (!m_catalogueProcedures)
        return;
    m_catalogueProcedures->LeerCatalogo();
    m_catalogue->openCatalogueFile();
}
