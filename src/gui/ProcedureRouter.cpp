/*
 * Forwards the station's procedures to three subsystems built in attach(): RecasProcedures,
 * CatalogueProcedures and SaleProcedures. The last two share one Catalogue made from the station's
 * paths. Until attach() runs, every forward does nothing, and those that return a value give an
 * empty string or false, so a call that comes early is dropped.
 */
#include "ProcedureRouter.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueProcedures.h"
#include "recas/RecasProcedures.h"
#include "sales/SaleProcedures.h"
#include "shell/StationLogic.h"

ProcedureRouter::ProcedureRouter() = default;
ProcedureRouter::~ProcedureRouter() = default;

void ProcedureRouter::attach(StationLogic &station)
{
    m_station = &station;
    // The Catalogue is built first because the catalogue and sale procedures each take a reference
    // to it; it must live as long as they do.
    m_catalogue = std::make_unique<Catalogue>(station.paths());
    m_catalogueProcedures = std::make_unique<CatalogueProcedures>(station, *m_catalogue);
    m_recas = std::make_unique<RecasProcedures>(station);
    m_sales = std::make_unique<SaleProcedures>(station, *m_catalogue);
}

void ProcedureRouter::Option1()
{
    // Each forward checks its own subsystem, so a call before attach() is ignored.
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
    // An empty string before attach(), otherwise whatever the catalogue procedures find for the
    // text.
    return m_catalogueProcedures ? m_catalogueProcedures->buscarnombre(text) : QString();
}

void ProcedureRouter::ReCatalogo()
{
    // Until the catalogue browser arrives, catalogue-only mode still loads
    // the catalogue so that codes can be looked up in it.
    if (!m_catalogueProcedures)
        return;
    // The check above also covers m_catalogue, since attach() sets both together; the catalogue is
    // read through the procedures first and its file opened after.
    m_catalogueProcedures->LeerCatalogo();
    m_catalogue->openCatalogueFile();
}

void ProcedureRouter::Option20()
{
    if (m_sales)
        m_sales->Option20();
}

void ProcedureRouter::Option21()
{
    if (m_sales)
        m_sales->Option21();
}

void ProcedureRouter::funcionesVenta(int function)
{
    if (m_sales)
        m_sales->funcionesVenta(function);
}

bool ProcedureRouter::VENDER(const QString &code)
{
    // Short-circuits to false before attach(); after it, the sale procedures' answer for the code.
    return m_sales && m_sales->VENDER(code);
}

bool ProcedureRouter::saleKey(int key, const QString &text)
{
    // False before attach(); otherwise the sale procedures decide whether they took the key.
    return m_sales && m_sales->saleKey(key, text);
}
