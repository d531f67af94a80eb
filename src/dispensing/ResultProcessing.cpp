#include "ResultProcessing.h"

#include "AnswerLayout.h"
#include "core/BasicNumber.h"
#include "core/FaultPoint.h"
#include "core/SafeFile.h"
#include "PrescriptionViews.h"
#include "shell/ConfirmationNote.h"
#include "shell/HandOverRecord.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"

ResultProcessing::ResultProcessing(StationLogic &station, PrescriptionViews &views)
    : m_station(station)
    , m_views(views)
{
}

StationState &ResultProcessing::state()
{
    return m_station.state();
}

void ResultProcessing::fillAlerts()
{
    StationState &s = state();
    s.clearSelectedLine();
    // The pending grid and its code list stay as they are: the refused lines
    // are found on them.
    const AnswerLayout::Result laid = AnswerLayout::fill(s.Grid2, s.grid, m_views.view(), false);
    s.control(Control::Label5_0).text = laid.headers;

    m_views.showTitle();
    s.RememberedRow = 0;
    s.control(Control::logo).visible = true;
    QString &incid = s.control(Control::Incid).text;
    incid = QStringLiteral("SIN INCIDENCIAS");
    if (s.Grid2.rows() > 1) {
        s.Grid2.setRow(1);
        s.Grid2.setCol(0);
        incid = s.OperationNumber == 5 ? QStringLiteral("ANULACION RECHAZADA")
                                       : QStringLiteral("DISPENSACIONES RECHAZADAS");
        s.SSTab1 = 2;
    }
    s.control(Control::Incid).visible = true;
    s.Grid2.setVisible(true);
}

void ResultProcessing::Option8()
{
    StationState &s = state();
    fillAlerts();
    const bool refused = s.Grid2.rows() > 1;
    if (s.OperationNumber == 5) {
        if (refused)
            annulmentRefused();
        else
            moveOn(false);
        return;
    }
    if (s.OperationNumber != 3)
        return;
    if (refused)
        takeBackRefusedPacks();
    const bool handedOver = handOver();
    // The service has the dispensation even when the hand-over file could
    // not be written.
    if (m_confirmed && !s.BillingDocument.isEmpty())
        m_confirmed(s.BillingDocument);
    // Handed over and logged: the note that would do both at the next start
    // goes now, before the sale can take the packs from the file.
    if (handedOver) {
        FaultPoint::reach("confirm.logged");
        // A note left behind would hand the packs over again at the next
        // start, after the sale has taken them: the pharmacist must know
        // before the packs move on.
        if (!ConfirmationNote::remove(m_station.paths())) {
            m_station.ui().ReAlerta(QStringLiteral("Error"),
                QStringLiteral("No se puede borrar la nota de la confirmación (datos\\sistema\\confirma.int)"),
                QStringLiteral("Los envases ya están en Dispensado.txt. Borre esa nota antes de volver a abrir la "
                               "estación, o se pasarían a la venta otra vez."),
                QString());
            return;
        }
    }
    moveOn(refused);
}

void ResultProcessing::annulmentRefused()
{
    const GridTable &g = state().Grid2;
    m_station.ui().ReAlerta(
        QStringLiteral("Anulación Rechazada"), g.text(1, 0) + u'\n' + g.text(1, 1), g.text(1, 10), g.text(1, 11));
}

void ResultProcessing::takeBackRefusedPacks()
{
    StationState &s = state();
    GridTable &lines = s.Grid1;
    const GridTable &refusedLines = s.Grid2;
    s.RememberedRow = 999;
    int total = 0;
    for (int r = 1; r < refusedLines.rows(); ++r) {
        const QString code = refusedLines.text(r, 0);
        int toTake = basicInt(refusedLines.text(r, 5));
        const bool substitute = !refusedLines.text(r, 3).isEmpty();
        const QString title = substitute ? refusedLines.text(r, 3) + u'\n' + refusedLines.text(r, 4)
                                         : code + u'\n' + refusedLines.text(r, 1);
        const QString reason = refusedLines.text(r, 13) + u'\n' + refusedLines.text(r, 12);
        for (int i = 1; i < lines.rows() && toTake > 0; ++i) {
            if (s.List3.item(i) != code)
                continue;
            const int dispensed = basicInt(lines.text(i, 5));
            if (dispensed == 0)
                continue;
            // One refusal spread over two lines of a code is told line by
            // line with the packs each gives back, so that the pharmacist
            // takes back, and the summary counts, each pack once.
            const int taken = qMin(dispensed, toTake);
            m_station.ui().ReAlerta(QStringLiteral("Dispensaciones Rechazada"), title, reason,
                QStringLiteral("Retire ") + QString::number(taken) + QStringLiteral(" unidades"));
            total += taken;
            lines.setText(i, 5, QString::number(dispensed - taken));
            toTake -= taken;
            lines.setText(i, 7, QString());
            lines.setText(i, 9, QStringLiteral("Rechazo"));
        }
    }
    m_station.ui().ReAlerta(QStringLiteral("Dispensaciones Rechazadas"),
        QStringLiteral("Compruebe que ha retirado ") + QString::number(total) + QStringLiteral(" unidades"),
        QStringLiteral("Aparecen en la lista inferior"), QString());
    s.RequeryAfterProcessing = 1;
}

QByteArray ResultProcessing::handOverRecords(const QString &billingDocument)
{
    StationState &s = state();
    GridTable &g = s.Grid1;
    QByteArray records;
    for (int i = 1; i < g.rows(); ++i) {
        const int packs = basicInt(g.text(i, 5));
        if (packs < 1) {
            s.List2[1].addItem(g.text(i, 0) + u' ' + g.text(i, 1));
            continue;
        }
        if (g.text(i, 7).isEmpty())
            g.setText(i, 7, billingDocument);
        if (g.text(i, 7) != billingDocument)
            continue;
        const bool dispensedCode = !g.text(i, 3).isEmpty();
        HandOverRecord record;
        record.billingDocument = billingDocument;
        record.cip = s.CurrentCip;
        record.patientName = s.PatientName;
        record.regime = m_views.PatientRegime();
        record.nationalCode = dispensedCode ? g.text(i, 3) : g.text(i, 0);
        record.description = dispensedCode ? g.text(i, 4) : g.text(i, 1);
        record.packs = packs;
        record.zeroPaddedPacks = true;
        records += record.format();
    }
    return records;
}

bool ResultProcessing::handOver()
{
    StationState &s = state();
    // Without the document of this confirmation no line can be told apart
    // from the next one's, and each would be handed over twice.
    if (s.BillingDocument.isEmpty())
        return false;
    const QByteArray records = handOverRecords(s.BillingDocument);
    if (records.isEmpty())
        return false;
    // One write for the whole confirmation, synced before the station moves
    // on: the service has the dispensation, so the sale must get its packs.
    const QString error = SafeFile::append(m_station.paths().program(HandOverRecord::fileName()), records, true);
    if (error.isEmpty()) {
        FaultPoint::reach("confirm.handover");
        return true;
    }
    m_station.ui().ReAlerta(QStringLiteral("Error"),
        QStringLiteral("No se han podido pasar los medicamentos confirmados a ventas"), error,
        QStringLiteral("Documento ") + s.BillingDocument + QStringLiteral(": páselos a ventas a mano"));
    return false;
}

void ResultProcessing::moveOn(bool refused)
{
    StationState &s = state();
    if (s.OperationNumber == 5) {
        // The annulled line is looked for again where it was.
        const int annulledRow = s.Grid1.row();
        m_station.acc(3);
        if (s.OperationNumber == 4 && annulledRow >= 1 && annulledRow < s.Grid1.rows())
            m_views.moveTo(annulledRow);
        return;
    }
    if (refused)
        return;
    if (s.OperationNumber == 3 && !s.BillingDocument.isEmpty())
        s.hint(QStringLiteral("Dispensación confirmada: documento ") + s.BillingDocument);
    if (s.StationMode == 1) {
        m_station.handOff().write(u'2');
        s.CurrentCip.clear();
        s.control(Control::CIPX).text = QStringLiteral("Teclee un Cip o lea la Tarjeta Sanitaria");
        s.Grid1.setVisible(false);
        // The next patient must not find this one's prescriptions in the tabs.
        s.clearPatientScreen();
        m_station.Timer3().start();
        s.SSTab1 = 0;
        m_station.ui().hideMainWindow();
    } else if (s.StationMode == 2 || s.StationMode == 3) {
        m_station.acc(7);
    }
}
