/*
 * Builds the sale's file, journal and settings objects and holds the helpers the other sale files
 * share: the last and current line of Grid1, the dispatch of the numbered sale functions, and the
 * toolbar states for a sale with lines, with typed lines, with none, and charged. Each function
 * call runs with RememberedRow set aside and restores it on every way out.
 */
#include "SaleProcedures.h"

#include "catalogue/Catalogue.h"
#include "SaleLine.h"
#include "SaleProceduresInternal.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

#include <QScopeGuard>

namespace {

using namespace SaleLine;
using SaleProceduresInternal::buttonOf;

} // namespace

// m_journal keeps a reference to m_files, which is declared before it and so is built first; both
// settings objects are read from station.ini.
SaleProcedures::SaleProcedures(StationLogic &station, Catalogue &catalogue)
    : m_station(station)
    , m_catalogue(catalogue)
    , m_files(station.paths())
    , m_journal(m_files)
    , m_settings(SaleSettings::load(station.paths().program(QStringLiteral("station.ini"))))
    , m_ticketJournal(m_files, TicketJournal::Settings::load(station.paths().program(QStringLiteral("station.ini"))))
{
}

StationState &SaleProcedures::state()
{
    return m_station.state();
}

int SaleProcedures::lastRow()
{
    // Row 0 is the header, so 0 means a sale with no lines.
    return state().Grid1.rows() - 1;
}

int SaleProcedures::currentLine()
{
    const int row = state().Grid1.row();
    // With the header row current, or a row past the end, the last line is used.
    return row >= 1 && row <= lastRow() ? row : lastRow();
}

// ----- Sale functions

bool SaleProcedures::refuseDisabled(int function)
{
    const int button = buttonOf(function);
    // Only the sale buttons 11 to 26 can refuse; other functions are never refused here.
    if (button < 11 || button > 26)
        return false;
    return m_station.refuseDisabledButton(button);
}

void SaleProcedures::funcionesVenta(int function)
{
    if (function < 1 || function > 16 || refuseDisabled(function))
        return;
    StationState &s = state();
    const int remembered = s.RememberedRow;
    s.RememberedRow = 999;
    const auto restore = qScopeGuard([&s, remembered] { s.RememberedRow = remembered; });

    // Function 10 is the total itself; every other function can change the lines, so the total
    // shown is forgotten first.
    if (function != 10)
        forgetTotal();
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        applyType(function);
        break;
    case 6:
        order();
        break;
    case 7:
        changeContribution();
        break;
    case 8:
        changePrice();
        break;
    case 10:
        total();
        break;
    case 9:
        m_station.ui().ReManual();
        break;
    case 11:
        Option21();
        break;
    default:
        // "&Etiquetas", "&Actualizar" and "&Catálogo" do nothing in the sale
        // itself.
        break;
    }
}

// ----- Toolbar states

void SaleProcedures::showInSaleToolbar()
{
    auto &t = state().Toolbar1;
    for (int b = 11; b <= 18; ++b)
        t[b].visible = t[b].enabled = true;
    // Button 20 shows but stays disabled until the lines are typed.
    t[20].visible = true;
    t[20].enabled = false;
    // F11 always answers in the sale (it leaves, or says which lines still
    // need their contribution): its button shows it.
    t[21].visible = t[21].enabled = true;
    for (int b : { 19, 22, 23, 24, 25, 26 })
        t[b].visible = false;
}

void SaleProcedures::showTypedToolbar()
{
    auto &t = state().Toolbar1;
    for (int b : { 11, 12, 13, 14, 15, 16, 17, 18, 20, 21 })
        t[b].visible = t[b].enabled = true;
    for (int b : { 19, 22, 23, 24, 25, 26 })
        t[b].visible = false;
}

void SaleProcedures::showNoLineToolbar()
{
    auto &t = state().Toolbar1;
    for (int b : { 19, 22, 23, 24, 25, 26 })
        t[b].visible = t[b].enabled = true;
    for (int b = 11; b <= 18; ++b)
        t[b].visible = t[b].enabled = false;
    t[20].visible = false;
}

void SaleProcedures::showChargedToolbar()
{
    auto &t = state().Toolbar1;
    for (int b = 22; b <= 26; ++b)
        t[b].visible = t[b].enabled = true;
    // Everything from 11 to 21 hides; 19 and 20 keep their enabled state.
    for (int b = 11; b <= 21; ++b) {
        t[b].visible = false;
        // F9 keeps opening the manual.
        if (b != 20 && b != 19)
            t[b].enabled = false;
    }
}
