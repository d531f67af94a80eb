/*
 * Routes function keys and toolbar clicks to the station's procedures. Both reduce to a dispatcher
 * index, which acc reads in one of two ways. In counter-sale mode, dispatchSale turns it into a
 * sale function. Otherwise it names one of the eight e-prescription buttons, which must be enabled
 * and need a patient CIP before their procedure runs. Entering sales from index 7 switches the
 * toolbar over, so the same keys then reach the sale functions.
 */
#include "core/Clock.h"
#include "StationLogic.h"
#include "StationProcedures.h"
#include "Ui.h"

namespace {

// The toolbar button of each e-prescription dispatcher index: the separators
// 4 and 8 take no index.
constexpr int kButtonOfIndex[8] = { 1, 2, 3, 5, 6, 7, 9, 10 };

} // namespace

int StationLogic::functionKeyIndex(int key)
{
    // Maps F1..F12 in key order. F4 and F8 land on 8 and 9, past the e-prescription range, so acc
    // ignores them outside sale mode. Example: F5 gives index 3, which kButtonOfIndex turns into
    // button 5.
    static constexpr int kIndexOfKey[12] = { 0, 1, 2, 8, 3, 4, 5, 9, 6, 7, 10, 11 };
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return kIndexOfKey[key - Qt::Key_F1];
    return -1;
}

int StationLogic::saleFunctionOfIndex(int index)
{
    // Undoes the key order for F1..F10, so key Fn reaches sale function n. Example: F4 gives index
    // 8 and so function 4, and F5 gives index 3 and function 5. Indexes 10 and 11 are handled in
    // dispatchSale before this is called.
    static constexpr int kFunctionOfIndex[10] = { 1, 2, 3, 5, 6, 7, 9, 10, 4, 8 };
    return index >= 0 && index <= 9 ? kFunctionOfIndex[index] : 0;
}

void StationLogic::keyDown(int key, const QString &text)
{
    const int index = functionKeyIndex(key);
    if (index < 0) {
        m_procedures.keyPress(key, text);
        refresh();
        return;
    }
    // The stamp is taken before acc runs, so it marks the key press rather than the end of the
    // procedure that F10 starts.
    if (key == Qt::Key_F10 && m_state.SaleMode != StationState::kVenta)
        m_state.F10Time = Clock::secondsSinceMidnight();
    acc(index);
}

void StationLogic::toolbarClick(int button)
{
    // Out-of-range numbers and the separators 4 and 8 are dropped here without any message.
    if (button < 1 || button > 26 || m_state.Toolbar1[button].separator)
        return;
    if (button <= 10) {
        // Skips the separators: buttons 1..3 give 0..2, 5..7 give 3..5 and 9..10 give 6..7, the
        // inverse of kButtonOfIndex.
        const int index = button <= 3 ? button - 1 : button <= 7 ? button - 2 : button - 3;
        acc(index);
        return;
    }
    if (button == 21)
        m_procedures.Option21();
    else if (button == 22)
        m_procedures.ReTickets(false);
    else if (button == 23)
        m_procedures.ReTickets(true);
    else
        m_procedures.funcionesVenta(button - 10);
    refresh();
}

void StationLogic::acc(int index)
{
    if (m_state.SaleMode == StationState::kVenta) {
        dispatchSale(index);
        refresh();
        return;
    }
    if (index < 0 || index > 7)
        return;
    StationState &s = m_state;
    // Cleared before the procedure runs, so only a procedure of this dispatch can ask for the
    // requery that starts Timer2 below.
    s.RequeryAfterProcessing = 0;
    const int button = kButtonOfIndex[index];

    if (index <= 6) {
        // A disabled button or a missing CIP returns before the final refresh; the alert is all
        // the user sees.
        if (refuseDisabledButton(button))
            return;
        if (s.CurrentCip.isEmpty()) {
            m_ui.ReAlerta(QStringLiteral("Falta CIP"), QStringLiteral("No hay paciente identificado"),
                QStringLiteral("Pulse en 'Continuar'\ny pase el CIP del paciente"), QString());
            return;
        }
        switch (index) {
        case 0:
            m_procedures.Option1();
            break;
        case 1:
            printNote();
            break;
        case 2:
            // With prepared packs still unassigned, the confirmation (Option4) goes ahead only
            // when leftoverPacks reports that the user chose to withdraw them.
            if (s.List2[2].count() > 0 && !leftoverPacks())
                break;
            m_procedures.Option4();
            break;
        case 3:
        case 5:
            consultation(index);
            break;
        case 4:
            // The dialog's answer is kept in state, and Option6 runs only when its first part is
            // not empty.
            s.DialogMode = 2;
            s.DialogAnswer = m_ui.ReMasInfo(2, QString(), QString());
            if (!s.DialogAnswer.first.isEmpty())
                m_procedures.Option6();
            break;
        case 6:
            m_procedures.Option10();
            break;
        }
    } else {
        m_procedures.OpenProductFiles();
        // Mode 1 hands control back through the flag file and empties the patient screen before
        // hiding the window, and Timer3 then runs. Modes 2..4 switch this window to counter sale.
        // Any other mode only opens the product files.
        if (s.StationMode == 1) {
            m_handOff.write(u'2');
            s.CurrentCip.clear();
            s.control(Control::CIPX).text.clear();
            s.clearPatientScreen();
            m_timer3.start();
            s.SSTab1 = 0;
            m_ui.hideMainWindow();
        } else if (s.StationMode >= 2 && s.StationMode <= 4) {
            enterSales();
        }
    }

    if (s.RequeryAfterProcessing == 1)
        m_timer2.start();
    refresh();
}

bool StationLogic::refuseDisabledButton(int button)
{
    const ToolButtonState &b = m_state.Toolbar1[button];
    if (b.enabled)
        return false;
    m_ui.ReAlerta(b.toolTip, QStringLiteral("Desde la consulta actual\nno puede acceder a esta función"),
        QStringLiteral("Utilice sólo las funciones habilitadas\nen cada momento"),
        b.caption + QStringLiteral(" (función deshabilitada)"));
    return true;
}

void StationLogic::dispatchSale(int index)
{
    if (index == 11)
        return;
    if (index == 10) {
        m_procedures.Option21();
        return;
    }
    const int function = saleFunctionOfIndex(index);
    if (function > 0)
        m_procedures.funcionesVenta(function);
}

void StationLogic::enterSales()
{
    StationState &s = m_state;
    // Buttons 1..10 are hidden and 11..21 shown. refresh comes before Option20, so the sale
    // toolbar is already on screen when it runs.
    s.SaleMode = StationState::kVenta;
    QString &cipx = s.control(Control::CIPX).text;
    if (s.StationMode == 2)
        cipx = QStringLiteral(
            "Servidor de QualdoVisual. Las operaciones pasarán a QualdoVisual al entrar a 'Dispensación'");
    else if (s.StationMode == 3)
        cipx = QStringLiteral("Puesto de QualdoVisual. Las operaciones pasarán a QualdoVisual");
    else
        cipx = QStringLiteral("Software de gestión de utilización libre. Operaciones exportables a QualdoVisual");
    s.caption = QStringLiteral(" QUALDO mini   [funciones básicas de QualdoVisual]");
    for (int b = 1; b <= 10; ++b)
        s.Toolbar1[b].visible = false;
    for (int b = 11; b <= 21; ++b)
        s.Toolbar1[b].visible = true;
    refresh();
    m_procedures.Option20();
}
