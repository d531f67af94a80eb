#pragma once

#include "KeyHandler.h"
#include "PrescriptionViews.h"
#include "ResultProcessing.h"
#include "Substitution.h"

class StationLogic;

// The dispensing workflow as the main window's procedures: the grid views,
// the key handler, the substitution tab and the processing of the service's
// results. The station reaches them through its procedure router.
class DispensingProcedures
{
public:
    DispensingProcedures(StationLogic &station, KeyHandler::ProductName productName);

    // A procedure called from outside: while one runs, the others it calls
    // run inside it, and the grid takes the focus a view asked for only when
    // the outermost one ends, as the window would once back in its event
    // loop.
    class Call
    {
    public:
        // Without procedures (not attached yet) the call does nothing.
        explicit Call(DispensingProcedures *procedures);
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        DispensingProcedures *m_procedures;
    };

    void Option7() { m_views.Option7(); }
    void Option8() { m_results.Option8(); }
    void Option11() { m_views.Option11(); }
    void Option13() { m_views.Option13(); }
    void Option14() { m_views.Option14(); }
    void Option15() { m_views.Option15(); }
    void Option16() { m_views.Option16(); }
    void keyPress(int key, const QString &text) { m_keys.keyPress(key, text); }
    void Grid1RowColChange() { m_views.Grid1RowColChange(); }
    void Grid1SelChange() { m_views.Grid1SelChange(); }
    void List2Click(int index) { m_substitution.List2Click(index); }
    void List4Click(int index) { m_substitution.List4Click(index); }
    void Command3Click() { m_substitution.Command3Click(); }

    PrescriptionViews &views() { return m_views; }
    ResultProcessing &results() { return m_results; }
    KeyHandler &keys() { return m_keys; }

private:
    PrescriptionViews m_views;
    KeyHandler m_keys;
    Substitution m_substitution;
    ResultProcessing m_results;
    int m_depth = 0;
};
