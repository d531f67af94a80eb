/*
 * Drives the service-facing options of RecasProcedures. Each builds a request with RequestMessages
 * and sends it through send, which sets RequestXml and OperationNumber before Peticion. On
 * success, Option2 reads the answer and the option hands over to a StationProcedures view and sets
 * the buttons. Option2 looks up the answer's first value in ResultCodes: row 0 is success, rows 1
 * to 9 are shown as errors, and 10 means no match. Option4 writes a confirmation note before
 * sending and removes it on every outcome after the send.
 */
#include "RecasProcedures.h"

#include "core/BasicNumber.h"
#include "core/FaultPoint.h"
#include "RecasProceduresInternal.h"
#include "RequestMessages.h"
#include "ServiceText.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"

namespace {

using RecasProceduresInternal::datos;

} // namespace

QString RecasProcedures::textos(const QString &text)
{
    // Kept as a member so callers on RecasProcedures reach the same folding the prescriber-alert
    // form uses.
    return ServiceText::textos(text);
}

void RecasProcedures::Option2()
{
    StationState &s = m_station.state();
    MuestraNodos(datos(m_station, QStringLiteral("xmlout")));

    // After MuestraNodos fills the grid, cell (1, 1) holds the first node's text. Example: if it
    // equals ResultCodes[3][0], ResultIndex becomes 3 and ResultCodes[3][1] is shown.
    const QString first = s.grid.text(1, 1);
    s.ResultIndex = 10;
    for (int row = 0; row <= 9; ++row) {
        if (s.ResultCodes[row][0] == first) {
            s.ResultIndex = row;
            break;
        }
    }
    // Success (0) and no match (10) both pass without an alert.
    if (s.ResultIndex > 0 && s.ResultIndex < 10) {
        const QString text = s.ResultCodes[s.ResultIndex][1];
        m_station.ui().ReAlerta(
            QStringLiteral("Error"), text, QStringLiteral("Error ") + s.ResultCodes[s.ResultIndex][0], QString());
        // A pending query that names an unknown CIP also clears the patient and the patient
        // screen.
        if (text.contains(u"CIP inexistente") && s.OperationNumber == 1) {
            s.CurrentCip.clear();
            s.clearPatientScreen();
        }
    }
    if (s.OperationNumber == 7 && s.ResultIndex == 0)
        s.control(Control::veo2).text = QStringLiteral("Alerta: ") + s.Grid1.text(s.Grid1.row(), 0);
    s.control(Control::espera).visible = false;
    s.control(Control::logo).visible = true;
    refresh();
}

bool RecasProcedures::send(int operation, const QString &request)
{
    StationState &s = m_station.state();
    // On failure the number goes back to the one on screen, so the current view keeps its
    // operation.
    const int onScreen = s.OperationNumber;
    s.RequestXml = request;
    s.OperationNumber = operation;
    if (Peticion() == 0)
        return true;
    s.OperationNumber = onScreen;
    refresh();
    return false;
}

void RecasProcedures::Option1()
{
    StationState &s = m_station.state();
    s.BillingDocument.clear();
    // The buttons are cleared before the call and only set again after a successful answer.
    setButtons({});
    refresh();
    if (!send(1, RequestMessages::pendingQuery(s.PharmacyCode, s.CurrentCip)))
        return;
    Option2();
    m_station.procedures().Option11();
    setButtons({ 5, 7 });
    if (!s.CurrentCip.isEmpty())
        s.Toolbar1[1].enabled = true;
    if (!s.NotePrinter.isEmpty())
        s.Toolbar1[2].enabled = true;
    refresh();
}

void RecasProcedures::Option4()
{
    StationState &s = m_station.state();
    const GridTable &grid = s.Grid1;
    QString document = s.BillingDocument;
    QList<RequestMessages::ConfirmationLine> lines;
    for (int r = 1; r < grid.rows(); ++r) {
        // Rows that already carry a billing document in column 7, or have zero packs in column 5,
        // are not sent.
        if (!grid.text(r, 7).isEmpty() || basicVal(grid.text(r, 5)) == 0)
            continue;
        // The document is asked for once, at the first row to send, and only when none is set.
        // Cancelling alerts and ends before any note or request exists.
        if (lines.isEmpty() && document.isEmpty()) {
            s.DialogMode = 14;
            s.DialogAnswer = m_station.ui().ReMasInfo(14, QString(), QString());
            document = s.DialogAnswer.first;
            if (document.isEmpty()) {
                m_station.ui().ReAlerta(QString(), QStringLiteral("Dispensación cancelada"), QString(), QString());
                refresh();
                return;
            }
        }
        lines.append(
            { grid.text(r, 0), grid.text(r, 1), grid.text(r, 3), grid.text(r, 4), grid.text(r, 15), grid.text(r, 5) });
    }
    if (lines.isEmpty())
        return;

    const int onScreen = s.OperationNumber;
    const QString request = RequestMessages::confirmation(s.PharmacyCode, s.CurrentCip, lines, document);
    // The note is written before anything is sent. If it cannot be saved, the option stops with
    // nothing sent.
    const QString noteError = writeConfirmationNote(document, lines);
    if (!noteError.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Error"), QStringLiteral("No se puede guardar la confirmación"),
            noteError, QStringLiteral("No se ha enviado nada al Servicio de Salud"));
        return;
    }
    FaultPoint::reach("confirm.note");
    // A failed send removes the note, since the service took nothing.
    if (!send(3, request)) {
        endConfirmation();
        return;
    }
    FaultPoint::reach("confirm.answer");
    Option2();
    if (s.ResultIndex != 0) {
        // Refused as a whole: the pending view stays, and so does its number.
        endConfirmation();
        s.OperationNumber = onScreen;
        refresh();
        return;
    }
    // The document is kept only after the service accepts the confirmation.
    s.BillingDocument = document;
    m_station.procedures().Option13();
    endConfirmation();
    s.Toolbar1[1].enabled = true;
    if (!s.NotePrinter.isEmpty())
        s.Toolbar1[2].enabled = true;
    s.Toolbar1[5].enabled = true;
    refresh();
}

void RecasProcedures::consultation(int operation, const QString &request)
{
    if (!send(operation, request))
        return;
    Option2();
    // Operation 4 (performed dispensations) goes to Option14, and any other operation goes to
    // Option16.
    if (operation == 4)
        m_station.procedures().Option14();
    else
        m_station.procedures().Option16();
    setButtons({ 1, 5, 7 });
    refresh();
}

void RecasProcedures::Option5()
{
    const StationState &s = m_station.state();
    consultation(4, RequestMessages::performedQuery(s.PharmacyCode, s.CurrentCip, s.DateFrom, s.DateTo));
}

void RecasProcedures::Option9()
{
    const StationState &s = m_station.state();
    consultation(6, RequestMessages::annulmentsQuery(s.PharmacyCode, s.CurrentCip, s.DateFrom, s.DateTo));
}

void RecasProcedures::Option6()
{
    StationState &s = m_station.state();
    const int row = selectedLine();
    // selectedLine returns 0 when no line is selected, and then nothing is sent.
    if (row == 0) {
        m_station.ui().ReAlerta(QStringLiteral("Anular Dispensaciones"),
            QStringLiteral("No hay ninguna dispensación seleccionada"), QString(), QString());
        return;
    }
    const GridTable &grid = s.Grid1;
    RequestMessages::AnnulmentLine line;
    line.prescribedCode = grid.text(row, 0);
    line.prescribedDescription = grid.text(row, 1);
    line.dispensedCode = grid.text(row, 3);
    line.dispensedDescription = grid.text(row, 4);
    line.substitutionReason = grid.text(row, 9);
    line.packs = grid.text(row, 5);
    line.billingDocument = grid.text(row, 7);
    line.dispensedAt = grid.text(row, 10);
    // The reason code and text are taken from DialogAnswer as it stands.
    line.reasonCode = s.DialogAnswer.first;
    line.reasonText = s.DialogAnswer.second;
    if (!send(5, RequestMessages::annulment(s.PharmacyCode, s.CurrentCip, line)))
        return;
    Option2();
    m_station.procedures().Option15();
    refresh();
}

void RecasProcedures::Option10()
{
    StationState &s = m_station.state();
    const int row = selectedLine();
    if (row == 0) {
        m_station.ui().ReAlerta(QStringLiteral("Enviar Alerta"),
            QStringLiteral("No hay ninguna prescripción seleccionada"), QString(), QString());
        return;
    }
    const QString code = s.Grid1.text(row, 0);
    const QString description = s.Grid1.text(row, 1);
    s.DialogAnswer = m_station.ui().ReMedico(code, description);
    // An empty message string ends the option without sending.
    if (s.DialogAnswer.second.isEmpty())
        return;
    if (!send(7,
            RequestMessages::alert(
                s.PharmacyCode, s.CurrentCip, code, description, s.DialogAnswer.first, s.DialogAnswer.second)))
        return;
    Option2();
    setButtons({ 1, 5, 7 });
    // After an alert, the operation number goes back to 1 and the view is labelled as pending
    // dispensations.
    s.OperationNumber = 1;
    s.control(Control::veo).text = QStringLiteral("Dispensaciones Pendientes");
    refresh();
}
