#pragma once

#include "dispensing/KeyHandler.h"
#include "recas/RecasProcedures.h"
#include "shell/StationProcedures.h"

#include <memory>

class Catalogue;
class SaleProcedures;
class DispensingProcedures;
class CatalogueProcedures;
class StationLogic;

// Routes the main window's numbered procedures to the subsystems that bring
// them. Created before the station's logic, attached to it once it exists.
class ProcedureRouter : public StationProcedures
{
public:
    // What stands for the world outside the station. Left empty, the service
    // is reached through the RecasClient that RecasClient.ini describes and
    // product names are read from the product files; tests script them.
    struct Outside
    {
        RecasProcedures::ComponentFactory service;
        KeyHandler::ProductName productName;
    };

    explicit ProcedureRouter(Outside outside = {});
    ~ProcedureRouter() override;

    void attach(StationLogic &station);

    // The e-prescription service.
    void Option1() override;
    void Option2() override;
    void Option4() override;
    void Option5() override;
    void Option6() override;
    void Option9() override;
    void Option10() override;

    // The dispensing workflow: views, keys, substitution, results.
    void Option7() override;
    void Option8() override;
    void Option11() override;
    void Option13() override;
    void Option14() override;
    void Option15() override;
    void Option16() override;
    QString PatientRegime() const override;
    QList<ConfirmationNote::Pack> visitPacks() const override;
    void confirmationRecovered(const ConfirmationNote &note, const QHash<QString, int> &handedOver) override;
    void keyPress(int key, const QString &text) override;
    void Grid1RowColChange() override;
    void Grid1SelChange() override;
    void List2Click(int index) override;
    void List4Click(int index) override;
    void Command3Click() override;
    DispensingProcedures &dispensing() { return *m_dispensing; }
    RecasProcedures &recas() { return *m_recas; }

    // The station's product data, for the subsystems that look products up.
    Catalogue &catalogue() { return *m_catalogue; }
    CatalogueProcedures &catalogueProcedures() { return *m_catalogueProcedures; }

    void OpenProductFiles() override;
    void clearCatalogueLists() override;
    void gar() override;
    QString buscarnombre(const QString &text) override;
    void ReCatalogo() override;

    // The counter sale.
    SaleProcedures &sales() { return *m_sales; }
    void recoverInterruptedWork() override;
    void reprintReceipt() override;
    void Option20() override;
    void Option21() override;
    void funcionesVenta(int function) override;
    bool VENDER(const QString &code) override;
    bool saleKey(int key, const QString &text) override;
    void ReTickets(bool ordersOnly) override;
    void ReExportar() override;

private:
    Outside m_outside;
    StationLogic *m_station = nullptr;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<CatalogueProcedures> m_catalogueProcedures;
    std::unique_ptr<RecasProcedures> m_recas;
    std::unique_ptr<SaleProcedures> m_sales;
    std::unique_ptr<DispensingProcedures> m_dispensing;
};
