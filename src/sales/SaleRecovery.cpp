/*
 * Finishes, in one call, what a closed program left half done and tells the user about each part:
 * the charged sale the sale journal completes, sales added to the ticket journal, errors from
 * either, and an interrupted export. Both settings are loaded first, so records the ticket journal
 * adds carry the configured NIF and series. Journal verification comes last, after recovery has
 * added what it could, and is guarded by m_journalChecked so it runs once.
 */
#include "ExportForm.h"
#include "SaleLine.h"
#include "SaleProcedures.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

namespace {

using namespace SaleLine;

} // namespace

void SaleProcedures::recoverInterruptedWork()
{
    m_receiptSettings = Receipt::Settings::load(m_station.paths().program(QStringLiteral("station.ini")));
    m_ticketJournal.setSettings(
        TicketJournal::Settings::load(m_station.paths().program(QStringLiteral("station.ini"))));
    const SaleJournal::Recovery done = m_journal.recover();
    // A sale the crash kept out of the ticket journal gets its record now.
    QString journalError;
    const QStringList recovered = m_ticketJournal.recover(&journalError);
    const QString recoveredText = recovered.join(QStringLiteral(", "));
    if (!done.chargedSale.isEmpty()) {
        // The header holds the day, the time and the total in fixed places.
        // The journal's recovered records go in the same message.
        const QString time = done.chargedSale.mid(20, 10).trimmed();
        const QString total = done.chargedSale.mid(30, 10).trimmed();
        QString sale = QStringLiteral("Venta de las %1, total %2 €").arg(time, total);
        if (!recovered.isEmpty())
            sale += QStringLiteral("; en el diario como %1 (recuperada)").arg(recoveredText);
        m_station.ui().ReAlerta(QStringLiteral("Venta cobrada"),
            QStringLiteral("Se ha completado el cobro que se interrumpió al cerrarse el programa"), sale,
            QStringLiteral("Está en VenDido y en el ticket del día: no la cobre otra vez"));
    } else if (!recovered.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Diario de tickets"),
            QStringLiteral("Se han añadido al diario ventas que quedaron sin registro al cerrarse el programa"),
            recoveredText, QStringLiteral("Quedan marcadas como recuperadas"));
    }
    // Recovery errors get their own alert, apart from the completed sale, so both can appear in
    // one call.
    if (!done.errors.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Ventas"),
            QStringLiteral("No se puede completar una operación interrumpida"), done.errors.join(u'\n'),
            QStringLiteral("Se intentará de nuevo al entrar en ventas"));
    }
    // A journal error can come with some sales already added, so this alert and the one about
    // recovered sales can both appear.
    if (!journalError.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Diario de tickets"),
            QStringLiteral("No se pueden añadir al diario las ventas sin registro"), journalError,
            QStringLiteral("Se intentará de nuevo al entrar en ventas"));
    }
    const QString exported = ExportForm::finishInterruptedExport(m_station.paths());
    if (!exported.isEmpty())
        m_station.ui().ReAlerta(QStringLiteral("Exportación"),
            QStringLiteral("La exportación a QualdoVisual se interrumpió"), exported, QString());
    if (!m_journalChecked) {
        // Once per start: a broken chain is told, not repeated at every sale.
        m_journalChecked = true;
        // Running after recover means the sales just added count as recorded rather than as
        // missing.
        const TicketJournal::Check check = m_ticketJournal.verify();
        if (!check.ok) {
            m_station.ui().ReAlerta(QStringLiteral("Diario de tickets"),
                QStringLiteral("El diario de tickets no cuadra: se ha cambiado un ticket o un registro"),
                QStringLiteral("Primer registro roto: %1 (%2)").arg(check.number, check.problem),
                QStringLiteral("Avise al responsable; compruébelo con qualdomini-tool verify-journal"));
        }
    }
}
