#include "core/Clock.h"
#include "core/FaultPoint.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "SaleLine.h"
#include "SaleProcedures.h"
#include "shell/NotePrinterBackend.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"
#include "TicketHeader.h"

#include <QFileInfo>

namespace {

using namespace SaleLine;

} // namespace

// ----- Totalling and charging

void SaleProcedures::forgetTotal()
{
    // A total stays on screen after charging, until the next sale changes:
    // from then on it would be another sale's.
    state().control(Control::Totales).text.clear();
}

void SaleProcedures::total()
{
    StationState &s = state();
    const int last = lastRow();
    if (last < 1) {
        s.hint(QStringLiteral("No hay nada que cobrar: pase el código de un producto"));
        return;
    }
    Money sum;
    for (int r = 1; r <= last; ++r)
        sum += Money::fromText(s.Grid1.text(r, Amount));
    s.control(Control::Totales).text = sum.toString();
    m_station.ui().refresh();
    s.DialogAnswer = m_station.ui().ReCobrar(sum.toString());
    if (s.DialogAnswer.first.isEmpty())
        return;
    writeSale(sum, s.DialogAnswer);
}

void SaleProcedures::writeSale(Money total, const DialogReply &answer)
{
    StationState &s = state();
    GridTable &g = s.Grid1;
    const QString dayName = TicketHeader::dayName(Clock::shortDateText());
    const QString header
        = TicketHeader::make(dayName, Clock::timeText(), total, Money::fromText(answer.first), answer.second);
    const QByteArray headerRecord = RecordForm::formatRecord({ RecordField::text(header) });
    QByteArray exportBytes = headerRecord;
    QByteArray ticketBytes = headerRecord;
    for (int r = 1; r <= lastRow(); ++r) {
        exportBytes += SaleFiles::colouredLineRecord(g, r);
        ticketBytes += SaleFiles::lineRecord(g, r);
    }

    // Packs taken into this sale whose step is still open are settled first.
    recoverInterruptedWork();
    // The whole sale goes to the intent record first: from there a crash
    // at any later step is finished at the next start, exactly once. When
    // even that cannot be written nothing is charged.
    const QString intentError = m_journal.beginCharge(dayName, exportBytes, ticketBytes);
    if (!intentError.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Venta sin cobrar"), QStringLiteral("No se puede guardar el cobro"),
            intentError, QStringLiteral("La venta sigue en pantalla: vuelva a cobrarla"));
        return;
    }
    FaultPoint::reach("charge.intent");

    // The export file first: it is what takes the sale to the management
    // program. When it cannot be written nothing is charged and the sale stays
    // on screen to be charged again.
    const QString exportError = SaleFiles::appendRecords(m_files.exportPath(), exportBytes);
    if (!exportError.isEmpty()) {
        m_journal.end(m_journal.chargeIntentPath());
        m_station.ui().ReAlerta(QStringLiteral("Venta sin cobrar"),
            QStringLiteral("No se puede escribir el archivo de ventas VenDido"), exportError,
            QStringLiteral("La venta sigue en pantalla: vuelva a cobrarla"));
        return;
    }
    FaultPoint::reach("charge.vendido");
    const QFileInfo ticketFile(m_files.ticketPath(dayName));
    const qint64 ticketOffset = ticketFile.exists() ? ticketFile.size() : 0;
    const QString ticketError = SaleFiles::appendRecords(m_files.ticketPath(dayName), ticketBytes);
    if (!ticketError.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Venta cobrada sin ticket"),
            QStringLiteral("No se puede escribir el archivo de tickets del día"), ticketError,
            QStringLiteral("La venta está guardada para exportar a QualdoVisual"));
    }
    FaultPoint::reach("charge.ticket");
    bool receiptReady = false;
    if (ticketError.isEmpty()) {
        // The ticket's record in the journal, chained to the one before. A
        // sale whose record is missing gets one at the next start.
        QString number;
        const QString journalError
            = m_ticketJournal.appendSale(dayName, ticketOffset, ticketBytes, total, Money(), false, &number);
        if (!journalError.isEmpty()) {
            m_station.ui().ReAlerta(QStringLiteral("Venta cobrada"),
                QStringLiteral("No se puede escribir el diario de tickets"), journalError,
                QStringLiteral("El registro se añadirá al volver a entrar en ventas"));
        }
        FaultPoint::reach("charge.journal");
        if (journalError.isEmpty()) {
            m_lastReceipt = receiptOf(number, dayName, total, answer);
            receiptReady = true;
        }
    }
    // Only now that the sale is on disk twice may the saved copy go.
    const QString savedError = SafeFile::writeWhole(m_files.savedSalePath(), QByteArray(), true);
    if (!savedError.isEmpty()) {
        // The intent stays: the next start empties VenTmp without charging
        // the sale again.
        m_station.ui().ReAlerta(QStringLiteral("Venta cobrada"), QStringLiteral("No se puede vaciar VenTmp"),
            savedError, QStringLiteral("Se vaciará al volver a entrar en ventas; no cobre esta venta otra vez"));
    } else {
        FaultPoint::reach("charge.ventmp");
        m_journal.end(m_journal.chargeIntentPath());
    }

    s.CurrentCip.clear();
    g.setVisible(true);
    g.setRows(1);
    g.setRow(0);
    showChargedToolbar();
    // The receipt comes last: a printer out of paper never holds up a sale
    // that is already on disk.
    if (receiptReady && m_receiptSettings.enabled)
        printLastReceipt();
}

Receipt::Content SaleProcedures::receiptOf(
    const QString &number, const QString &dayName, Money total, const DialogReply &answer)
{
    const GridTable &g = state().Grid1;
    Receipt::Content c;
    c.pharmacy = m_receiptSettings.pharmacy;
    c.training = m_receiptSettings.training;
    c.nif = m_ticketJournal.settings().nif;
    c.number = number;
    c.date = TicketJournal::dateOfDay(dayName);
    c.time = Clock::timeText();
    for (int r = 1; r <= lastRow(); ++r) {
        c.lines.append({ g.text(r, Description).trimmed(), g.text(r, Units).trimmed(), g.text(r, Pvp).trimmed(),
            g.text(r, Amount).trimmed() });
    }
    c.total = total;
    c.till = Money::fromText(answer.first);
    c.client = answer.second.toUpper();
    return c;
}

bool SaleProcedures::printLastReceipt()
{
    if (m_lastReceipt.number.isEmpty())
        return false;
    const QString folder = m_files.workPath(QStringLiteral("\\datos\\recibos"));
    const QString pdfPath = folder + u'/' + m_lastReceipt.number + QStringLiteral(".pdf");
    const bool pdf = m_receiptSettings.printer == NotePrinterBackend::pdfChoice();
    QString error;
    if (pdf && !SafeFile::makeFolder(folder, true))
        error = QStringLiteral("No se puede crear la carpeta ") + folder;
    if (error.isEmpty()) {
        error = m_station.printers().printReceipt(
            m_receiptSettings.printer, Receipt::lines(m_lastReceipt), Receipt::qrPayload(m_lastReceipt), pdfPath);
    }
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Problema de Impresora"),
            QStringLiteral("No se puede imprimir el recibo"), error,
            QStringLiteral("La venta está cobrada; puede reimprimir el recibo"));
        return false;
    }
    return true;
}

// ----- Entering and leaving the sale
