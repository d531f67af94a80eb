/*
 * Each option sets OperationNumber and the view definition for one view. Option7 then lays the
 * answer table out on Grid1 and fills List1, List2[1] and List3, except in views 3 and 5, which go
 * to procedures().Option8 instead. A RememberedRow of 999 makes the row handler return at once,
 * which covers the time while the grid is being rewritten. After the fill, row 1 is made current,
 * and the selected line's handlers run again through deliverFocus. The row handler copies the
 * visible cells of the current row into Label5_1.
 */
#include "PrescriptionViews.h"

#include "AnswerLayout.h"
#include "core/BasicNumber.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"

namespace {

const QString kRegimeElement = QStringLiteral("RECAS_RegimenPaciente");

} // namespace

PrescriptionViews::PrescriptionViews(StationLogic &station)
    : m_station(station)
{
}

StationState &PrescriptionViews::state()
{
    return m_station.state();
}

void PrescriptionViews::Option11()
{
    StationState &s = state();
    s.OperationNumber = 1;
    m_view.setPending(s.Grid1Width);

    // An answer without a regime must not leave the previous patient's in
    // place: the hand-over records would carry it.
    m_patientRegime.clear();
    // The answer names the regime in row 2, column 0, and gives its value in column 1 of the same
    // row.
    if (s.grid.rows() >= 3 && s.grid.text(2, 0) == kRegimeElement)
        m_patientRegime = s.grid.text(2, 1);
    // Only a final digit of 1 or 2 sets a picture: 1 gives "Image1(0)" and 2 gives "Image1(1)".
    // Any other regime, or none, leaves Image2 empty.
    const int digit = m_patientRegime.isEmpty() ? 0 : basicInt(m_patientRegime.right(1));
    QString &picture = s.control(Control::Image2).text;
    picture.clear();
    if (digit == 1 || digit == 2)
        picture = QStringLiteral("Image1(%1)").arg(digit - 1);
    QString &cipx = s.control(Control::CIPX).text;
    cipx = cipx.toUpper();
    s.control(Control::veo).text = QStringLiteral("Dispensaciones Pendientes ");
    Option7();
}

void PrescriptionViews::Option7()
{
    StationState &s = state();
    s.clearSelectedLine();

    // While the row handler is silenced, any row change during the fill leaves Label5_1 and the
    // toolbar untouched.
    s.RememberedRow = 999;
    const AnswerLayout::Result laid = AnswerLayout::fill(s.Grid1, s.grid, m_view, s.OperationNumber == 1);
    s.control(Control::Label5_0).text = laid.headers;
    for (const QString &item : laid.prescriptions)
        s.List2[1].addItem(item);
    s.List1.clear();
    for (const QString &item : laid.sortItems)
        s.List1.addItem(item);
    s.List3.clear();
    // Substitution and refusal handling read item i of List3 as the code of Grid1 row i, so this
    // list must follow the grid rows in order.
    for (const QString &code : laid.codes)
        s.List3.addItem(code);

    s.Grid1.setVisible(true);
    showTitle();

    // RememberedRow is set to 0 rather than a real row, so that moving to row 1 counts as a change
    // and fills Label5_1.
    s.RememberedRow = 0;
    s.control(Control::logo).visible = true;
    // Row 0 holds the headers, so the grid needs at least one data row before it gets a current
    // row.
    if (s.Grid1.rows() > 1) {
        moveTo(1);
        m_focusRequested = true;
    }
}

void PrescriptionViews::showTitle()
{
    StationState &s = state();
    const int n = s.OperationNumber;
    // If OperationNumber has no entry in the titles table, the title and the date line are left
    // blank instead of being read out of range.
    const bool known = n >= 0 && n < int(s.OperationTitles.size());
    s.control(Control::veo).text = known ? s.OperationTitles[size_t(n)][0] : QString();
    QString &dates = s.control(Control::veo2).text;
    dates.clear();
    // The second column of a title holds "fechas" for views that cover the DateFrom to DateTo
    // range.
    if (known && s.OperationTitles[size_t(n)][1] == u"fechas")
        dates = QStringLiteral("Del ") + s.DateFrom + QStringLiteral(" al ") + s.DateTo;
}

void PrescriptionViews::Option13()
{
    StationState &s = state();
    s.OperationNumber = 3;
    m_view.setConfirmationResult(s.Grid1Width);
    m_station.procedures().Option8();
    // Result and performed views leave only buttons 1 and 6 enabled.
    for (int b = 2; b <= 9; ++b)
        s.Toolbar1[b].enabled = false;
    s.Toolbar1[1].enabled = true;
    s.Toolbar1[6].enabled = true;
}

void PrescriptionViews::Option14()
{
    StationState &s = state();
    s.OperationNumber = 4;
    m_view.setPerformed(s.Grid1Width);
    Option7();
    for (int b = 2; b <= 9; ++b)
        s.Toolbar1[b].enabled = false;
    s.Toolbar1[1].enabled = true;
    s.Toolbar1[6].enabled = true;
}

void PrescriptionViews::Option15()
{
    StationState &s = state();
    s.OperationNumber = 5;
    m_view.setAnnulmentResult(s.Grid1Width);
    m_station.procedures().Option8();
}

void PrescriptionViews::Option16()
{
    StationState &s = state();
    s.OperationNumber = 6;
    m_view.setAnnulments(s.Grid1Width);
    Option7();
}

void PrescriptionViews::moveTo(int row)
{
    StationState &s = state();
    s.Grid1.setRow(row);
    s.Grid1.setCol(0);
    Grid1RowColChange();
}

void PrescriptionViews::deliverFocus()
{
    // The handlers run once for each request made by Option7.
    if (!m_focusRequested)
        return;
    m_focusRequested = false;
    const StationState &s = state();
    // The row must still be a data row of a visible grid, because the procedure may have refilled
    // or hidden Grid1 in the meantime.
    if (s.Grid1.visible() && s.Grid1.row() >= 1 && s.Grid1.row() < s.Grid1.rows())
        Grid1RowColChange();
}

void PrescriptionViews::Grid1RowColChange()
{
    StationState &s = state();
    if (s.RememberedRow == 999)
        return;
    if (s.Grid1.visible())
        Grid1SelChange();
    const int row = s.Grid1.row();
    // In the performed view (4), rows from 2 on enable button 6 even while sale mode blocks
    // Grid1SelChange.
    if (row >= 2 && s.OperationNumber == 4)
        s.Toolbar1[6].enabled = true;
    // Staying on the same row keeps the current Label5_1. The toolbar checks above still run.
    if (row == s.RememberedRow)
        return;

    // The 999 marker stops the setCol call below from running this handler again while it is
    // working.
    s.RememberedRow = 999;
    QString values;
    for (int c = 0; c < s.Grid1.columns(); ++c) {
        // Columns one unit wide or narrower count as hidden and are skipped. Each visible cell
        // takes one line.
        if (s.Grid1.columnWidth(c) > 1)
            values += s.Grid1.text(row, c) + u'\n';
    }
    s.control(Control::Label5_1).text = values;
    s.Grid1.setCol(0);
    s.RememberedRow = row;
    s.SSTab1 = 0;
}

void PrescriptionViews::Grid1SelChange()
{
    StationState &s = state();
    // Sale mode and the header row enable nothing.
    if (!s.SaleMode.isEmpty() || s.Grid1.row() <= 0)
        return;
    if (s.OperationNumber == 4)
        s.Toolbar1[6].enabled = true;
    else if (s.OperationNumber == 1)
        s.Toolbar1[9].enabled = true;
}
