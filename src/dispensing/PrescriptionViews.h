#pragma once

#include "ViewDefinition.h"

#include <QString>

class StationLogic;
class StationState;

// The views of the prescription grid Grid1: the pending dispensations of a
// patient, and the performed dispensations, annulments and the results of a
// confirmation or an annulment, each laid out from the service's answer by
// its own view definition; and the grid's row handlers, which show the
// selected line in "&Información".
class PrescriptionViews
{
public:
    explicit PrescriptionViews(StationLogic &station);

    // Fills Grid1 from the answer table by the view definition in force.
    void Option7();
    // The pending view of the patient (view 1).
    void Option11();
    // The confirmation result (view 3), processed at once.
    void Option13();
    // The performed dispensations (view 4).
    void Option14();
    // The annulment result (view 5), processed at once.
    void Option15();
    // The annulments (view 6).
    void Option16();

    // The current cell of Grid1 moved.
    void Grid1RowColChange();
    // A line of Grid1 was selected.
    void Grid1SelChange();

    // Makes a row of Grid1 current as the station does when it moves the
    // grid itself: the row handlers run as for a move by the user.
    void moveTo(int row);

    // Grid1 gets the focus that Option7 asked for once the procedure that
    // showed the view has finished: the selected line's handlers run then,
    // after the caller has set its toolbar.
    void deliverFocus();

    const ViewDefinition &view() const { return m_view; }
    // The patient's regime code as the pending query's answer carried it;
    // empty when it carried none.
    QString PatientRegime() const { return m_patientRegime; }
    void setPatientRegime(const QString &regime) { m_patientRegime = regime; }

    // The title and date line of the view on screen (veo, veo2).
    void showTitle();

private:
    StationState &state();

    StationLogic &m_station;
    ViewDefinition m_view;
    QString m_patientRegime;
    bool m_focusRequested = false;
};
