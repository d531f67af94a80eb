#pragma once

#include "ConfirmationNote.h"

#include <QString>

// The numbered procedures and windows of the main window that the other
// subsystems provide. The shell calls them here; each subsystem overrides the
// ones it brings. Until then they do nothing.
class StationProcedures
{
public:
    virtual ~StationProcedures() = default;

    // E-prescription requests and views.
    virtual void Option1() {}
    virtual void Option2() {}
    virtual void Option4() {}
    virtual void Option5() {}
    virtual void Option6() {}
    virtual void Option7() {}
    virtual void Option8() {}
    virtual void Option9() {}
    virtual void Option10() {}
    virtual void Option11() {}
    virtual void Option13() {}
    virtual void Option14() {}
    virtual void Option15() {}
    virtual void Option16() {}
    // The regime of the patient on the pending view, as its answer gave it.
    virtual QString PatientRegime() const { return {}; }
    // The packs of the visit read from their 2D code and not yet confirmed,
    // for the note of a confirmation about to be sent.
    virtual QList<ConfirmationNote::Pack> visitPacks() const { return {}; }
    // At start, a confirmation that the service accepted before a crash:
    // its packs handed over (per national code) go to the traceability log
    // as the confirmation would have written them, those written already
    // excepted.
    virtual void confirmationRecovered(const ConfirmationNote &note, const QHash<QString, int> &handedOver)
    {
        Q_UNUSED(note);
        Q_UNUSED(handedOver);
    }

    // Counter sale.
    // At start: finishes or rolls back what a crash interrupted.
    virtual void recoverInterruptedWork() {}
    virtual void Option20() {}
    virtual void Option21() {}
    // Prints the receipt of the last sale charged again.
    virtual void reprintReceipt() {}
    virtual void funcionesVenta(int function) { Q_UNUSED(function); }
    // Adds a sale line for a national code; false when it added none.
    virtual bool VENDER(const QString &code)
    {
        Q_UNUSED(code);
        return false;
    }
    // The sale keys on the grid: "+" and "-" add and take a unit of the
    // current line, Escape removes the last line. False when the key is not a
    // sale key now (no line to act on), so that it is typed as usual.
    virtual bool saleKey(int key, const QString &text)
    {
        Q_UNUSED(key);
        Q_UNUSED(text);
        return false;
    }

    // Product data.
    virtual void OpenProductFiles() {}
    virtual void clearCatalogueLists() {}
    // Menu item "Generar Archivo": the pharmacy's own product extract.
    virtual void gar() {}
    // Search by the first letters of a name; the chosen code, or empty.
    virtual QString buscarnombre(const QString &text)
    {
        Q_UNUSED(text);
        return {};
    }

    // Keys that are not function keys: CIPs, card tracks, pack codes, names.
    virtual void keyPress(int key, const QString &text)
    {
        Q_UNUSED(key);
        Q_UNUSED(text);
    }

    // The main window's grid and the "&Sustituciones" tab, as the user works
    // them: the current cell moved, a row was selected, a list entry was
    // clicked (List2 and List4 by their index), "Sustituir" was pressed.
    virtual void Grid1RowColChange() {}
    virtual void Grid1SelChange() {}
    virtual void List2Click(int index) { Q_UNUSED(index); }
    virtual void List4Click(int index) { Q_UNUSED(index); }
    virtual void Command3Click() {}

    // Windows of other subsystems.
    virtual void ReCatalogo() {}
    virtual void ReExportar() {}
    virtual void ReTickets(bool ordersOnly) { Q_UNUSED(ordersOnly); }
};
