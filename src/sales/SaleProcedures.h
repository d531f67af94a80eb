#pragma once

#include "core/Money.h"
#include "Receipt.h"
#include "SaleFiles.h"
#include "SaleJournal.h"
#include "SaleProduct.h"
#include "SaleSettings.h"
#include "shell/StationState.h"
#include "TicketJournal.h"

#include <QString>

#include <optional>

class Catalogue;
class StationLogic;

// The counter sale on the main window's grid: adding a line for a national
// code (VENDER), the numbered sale functions (funcionesVenta: prescription
// types and their contributions, orders, changes of contribution and price,
// totalling and charging), the sale keys, and the passage between the
// e-prescription view and the sale (Option20, Option21) with the work files
// that carry lines across.
class SaleProcedures
{
public:
    SaleProcedures(StationLogic &station, Catalogue &catalogue);

    // Adds one line for a 6-character national code; false when it added none.
    bool VENDER(const QString &code);
    // In catalogue-only mode: the product of a code as the catalogue gives it,
    // priced by the price rule when its PVP is 0.
    std::optional<SaleProduct> asignar(const QString &code);

    void funcionesVenta(int function);
    // Recomputes the amount of the current line.
    void cantidad();
    // "+" and "-" on the current line, Escape on the last one. False when the
    // key is not a sale key now (no line to act on), so that it is typed.
    bool saleKey(int key, const QString &text);

    // Entering the counter sale: the saved sale and the dispensed packs.
    void Option20();
    // Leaving it for the e-prescription view: the sale is saved.
    void Option21();
    // Finishes or rolls back a charge or a taking of packs that a crash
    // interrupted, and tells the pharmacist about a sale it finished.
    void recoverInterruptedWork();

    const SaleSettings &settings() const { return m_settings; }
    SaleFiles &files() { return m_files; }
    const TicketJournal &ticketJournal() const { return m_ticketJournal; }
    // Prints (again) the receipt of the last sale charged since the station
    // started; false when there is none or it could not be printed.
    bool printLastReceipt();
    bool hasLastReceipt() const { return !m_lastReceipt.number.isEmpty(); }

private:
    StationState &state();
    int lastRow();
    // The current line as the grid's fixed header row allows it: the last
    // line when the current row is not a line.
    int currentLine();

    std::optional<SaleProduct> lookUp(const QString &code);
    void storePrice(const SaleProduct &product, Money price);

    bool refuseDisabled(int function);
    void applyType(int function);
    Money typeContribution(int function, int row);
    Money specialContribution(const QString &answer, Money pvp) const;
    void order();
    void changeContribution();
    void changePrice();
    void total();
    void forgetTotal();
    void writeSale(Money total, const DialogReply &answer);
    void passDispensations();
    Receipt::Content receiptOf(const QString &number, const QString &dayName, Money total, const DialogReply &answer);
    void lineAmount(int row);
    QString askLine(int dialogMode, int row);

    void showInSaleToolbar();
    void showTypedToolbar();
    void showNoLineToolbar();
    void showChargedToolbar();

    StationLogic &m_station;
    Catalogue &m_catalogue;
    SaleFiles m_files;
    SaleJournal m_journal;
    SaleSettings m_settings;
    TicketJournal m_ticketJournal;
    bool m_journalChecked = false;
    Receipt::Settings m_receiptSettings;
    Receipt::Content m_lastReceipt;
};
