/*
 * Forwards each StationProcedures call to the subsystem that owns it: recas for the service
 * options; dispensing for views, keys and grid or list events; catalogue procedures for product
 * files and name search; and sales for the counter sale. attach builds every subsystem over the
 * station. Before attach, each forwarded call does nothing and returns an empty or false result,
 * but the reference getters dereference null. Calls that can show a dispensing view hold a
 * DispensingProcedures::Call for their whole run.
 */
#include "ProcedureRouter.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CatalogueProcedures.h"
#include "dispensing/DispensingProcedures.h"
#include "recas/RecasProcedures.h"
#include "sales/SaleProcedures.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

ProcedureRouter::ProcedureRouter(Outside outside)
    : m_outside(std::move(outside))
{
}

ProcedureRouter::~ProcedureRouter() = default;

// The catalogue is made first because the catalogue and sale procedures take it by reference. The
// default product-name lookup also captures its raw pointer. Members are declared so that
// m_dispensing, which may hold that lookup, is destroyed before m_catalogue. Calling attach again
// replaces every subsystem.
void ProcedureRouter::attach(StationLogic &station)
{
    m_station = &station;
    m_catalogue = std::make_unique<Catalogue>(station.paths());
    m_catalogueProcedures = std::make_unique<CatalogueProcedures>(station, *m_catalogue);
    m_recas = std::make_unique<RecasProcedures>(station, m_outside.service);
    m_sales = std::make_unique<SaleProcedures>(station, *m_catalogue);
    Catalogue *catalogue = m_catalogue.get();
    KeyHandler::ProductName productName = m_outside.productName;
    // A lookup scripted through Outside wins; otherwise names are read from the catalogue.
    if (!productName)
        productName = [catalogue](const QString &code) { return catalogue->ProductNameByCode(code); };
    m_dispensing = std::make_unique<DispensingProcedures>(station, std::move(productName));
}

// Every procedure that may show a dispensing view runs inside a dispensing
// call, so that the grid gets its focus once the outermost one is done.
void ProcedureRouter::Option1()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_recas)
        m_recas->Option1();
}

void ProcedureRouter::Option2()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_recas)
        m_recas->Option2();
}

void ProcedureRouter::Option4()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_recas)
        m_recas->Option4();
}

void ProcedureRouter::Option5()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_recas)
        m_recas->Option5();
}

void ProcedureRouter::Option6()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_recas)
        m_recas->Option6();
}

void ProcedureRouter::Option9()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_recas)
        m_recas->Option9();
}

void ProcedureRouter::Option10()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_recas)
        m_recas->Option10();
}

// Each dispensing option checks m_dispensing, the same pointer the Call was given, so before
// attach nothing runs.
void ProcedureRouter::Option7()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_dispensing)
        m_dispensing->Option7();
}

void ProcedureRouter::Option8()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_dispensing)
        m_dispensing->Option8();
}

void ProcedureRouter::Option11()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_dispensing)
        m_dispensing->Option11();
}

void ProcedureRouter::Option13()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_dispensing)
        m_dispensing->Option13();
}

void ProcedureRouter::Option14()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_dispensing)
        m_dispensing->Option14();
}

void ProcedureRouter::Option15()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_dispensing)
        m_dispensing->Option15();
}

void ProcedureRouter::Option16()
{
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_dispensing)
        m_dispensing->Option16();
}

QString ProcedureRouter::PatientRegime() const
{
    return m_dispensing ? m_dispensing->views().PatientRegime() : QString();
}

QList<ConfirmationNote::Pack> ProcedureRouter::visitPacks() const
{
    return m_dispensing ? m_dispensing->keys().packs().visitPacks() : QList<ConfirmationNote::Pack>();
}

// Hands the recovered confirmation and its handed-over counts to the pack record kept by the
// dispensing keys; nothing happens before attach.
void ProcedureRouter::confirmationRecovered(const ConfirmationNote &note, const QHash<QString, int> &handedOver)
{
    if (m_dispensing)
        m_dispensing->keys().packs().recovered(note, handedOver);
}

void ProcedureRouter::keyPress(int key, const QString &text)
{
    // A key may open a view, so it runs inside a Call, unlike the grid and list events below.
    const DispensingProcedures::Call call(m_dispensing.get());
    if (m_dispensing)
        m_dispensing->keyPress(key, text);
}

void ProcedureRouter::Grid1RowColChange()
{
    if (m_dispensing)
        m_dispensing->Grid1RowColChange();
}

void ProcedureRouter::Grid1SelChange()
{
    if (m_dispensing)
        m_dispensing->Grid1SelChange();
}

void ProcedureRouter::List2Click(int index)
{
    if (m_dispensing)
        m_dispensing->List2Click(index);
}

void ProcedureRouter::List4Click(int index)
{
    if (m_dispensing)
        m_dispensing->List4Click(index);
}

void ProcedureRouter::Command3Click()
{
    if (m_dispensing)
        m_dispensing->Command3Click();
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

// The browser exists only while the modal window runs: close is called once the window returns,
// and the browser is then destroyed on leaving this scope.
void ProcedureRouter::ReCatalogo()
{
    if (!m_catalogueProcedures)
        return;
    CatalogueBrowser browser(*m_station, *m_catalogue, *m_catalogueProcedures);
    m_station->ui().ReCatalogo(browser);
    browser.close();
}

void ProcedureRouter::recoverInterruptedWork()
{
    // A confirmation first: what it tells may be packs for the sale.
    if (m_recas)
        m_recas->reconcileConfirmation();
    if (m_sales)
        m_sales->recoverInterruptedWork();
}

void ProcedureRouter::reprintReceipt()
{
    // Before attach nothing is shown. With no sale charged since the program opened, an alert says
    // so instead of printing.
    if (!m_sales || !m_station)
        return;
    if (m_sales->hasLastReceipt())
        m_sales->printLastReceipt();
    else
        m_station->ui().ReAlerta(QStringLiteral("Recibo"), QStringLiteral("No hay recibo que reimprimir"),
            QStringLiteral("Todavía no se ha cobrado ninguna venta desde que se abrió el programa"), QString());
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

// False before attach; otherwise the answer of the sale procedures.
bool ProcedureRouter::VENDER(const QString &code)
{
    return m_sales && m_sales->VENDER(code);
}

bool ProcedureRouter::saleKey(int key, const QString &text)
{
    return m_sales && m_sales->saleKey(key, text);
}

// The tickets and export windows read and write only the sale files; the
// window is all there is to them.
void ProcedureRouter::ReTickets(bool ordersOnly)
{
    if (m_station)
        m_station->ui().ReTickets(ordersOnly);
}

void ProcedureRouter::ReExportar()
{
    if (m_station)
        m_station->ui().ReExportar();
}
