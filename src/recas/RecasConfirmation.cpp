#include "RecasProcedures.h"

#include "AnswerTable.h"
#include "core/BasicNumber.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "RequestMessages.h"
#include "ServiceText.h"
#include "shell/ConfirmationNote.h"
#include "shell/HandOverRecord.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"

#include "RecasProceduresInternal.h"
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using RecasProceduresInternal::datos;
using RecasProceduresInternal::kCrLf;
using RecasProceduresInternal::kMaxAnswerFile;

} // namespace

QString RecasProcedures::confirmationNotePath() const
{
    return ConfirmationNote::path(m_station.paths());
}

void RecasProcedures::endConfirmation()
{
    ConfirmationNote::remove(m_station.paths());
}

QString RecasProcedures::writeConfirmationNote(
    const QString &document, const QList<RequestMessages::ConfirmationLine> &lines)
{
    const StationState &s = m_station.state();
    ConfirmationNote note;
    note.document = document;
    for (const RequestMessages::ConfirmationLine &line : lines) {
        const int packs = basicInt(line.packs);
        if (packs < 1)
            continue;
        // The record the hand-over writes for the line once the service
        // accepts it, so that a start after a crash can write it instead.
        const bool dispensedCode = !line.dispensedCode.isEmpty();
        HandOverRecord record;
        record.billingDocument = document;
        record.cip = s.CurrentCip;
        record.patientName = s.PatientName;
        record.regime = m_station.procedures().PatientRegime();
        record.nationalCode = dispensedCode ? line.dispensedCode : line.prescribedCode;
        record.description = dispensedCode ? line.dispensedDescription : line.prescribedDescription;
        record.packs = packs;
        record.zeroPaddedPacks = true;
        note.lines.append({ line.prescribedCode, packs, record.format().chopped(2) });
    }
    note.packs = m_station.procedures().visitPacks();
    const QString path = confirmationNotePath();
    SafeFile::makeFolder(QFileInfo(path).path(), true);
    return SafeFile::writeWhole(path, note.format(), true);
}

QString RecasProcedures::loggedAnswer(const QString &document) const
{
    // The last exchange that carried this document: its answer, or the error
    // the call ended with, follows the request after a blank line and runs
    // to the next exchange, which starts with a blank line and the date.
    const QString log = TextCodec::fromCp1252(
        SafeFile::read(datos(m_station, QStringLiteral("RSeslog.txt")), nullptr, kMaxAnswerFile));
    const QString marker = QStringLiteral("<RECAS_IdDocFacturacion>") + ServiceText::escapeValue(document)
        + QStringLiteral("</RECAS_IdDocFacturacion>");
    // The answer may name the document too (a refused line carries it): the
    // exchange wanted is the last one whose request does.
    static const QRegularExpression exchangeStart(QStringLiteral("\r\n\\d\\d/\\d\\d/\\d{4}\\d\\d:\\d\\d:\\d\\d\r\n"));
    qsizetype blank = -1;
    for (qsizetype from = log.size(); blank < 0 && from >= 0;) {
        const qsizetype sent = log.lastIndexOf(marker, from);
        if (sent < 0)
            return QString();
        QRegularExpressionMatch start;
        const qsizetype requestAt = log.lastIndexOf(exchangeStart, sent, &start) < 0 ? 0 : start.capturedEnd();
        const qsizetype requestEnd = log.indexOf(kCrLf + kCrLf, requestAt);
        if (requestEnd < 0)
            return QString();
        if (sent < requestEnd)
            blank = requestEnd;
        from = sent - 1;
    }
    if (blank < 0)
        return QString();
    static const QRegularExpression nextExchange(
        QStringLiteral("\r\n\r\n\\d\\d/\\d\\d/\\d{4}\\d\\d:\\d\\d:\\d\\d\r\n"));
    const QRegularExpressionMatch next = nextExchange.match(log, blank + 4);
    const qsizetype end = next.hasMatch() ? next.capturedStart() : log.size();
    QString answer = log.mid(blank + 4, end - blank - 4);
    if (answer.endsWith(kCrLf))
        answer.chop(2);
    return answer;
}

void RecasProcedures::reconcileConfirmation()
{
    bool ok = false;
    const QByteArray bytes = SafeFile::read(confirmationNotePath(), &ok, 1024 * 1024);
    if (!ok)
        return;
    const std::optional<ConfirmationNote> note = ConfirmationNote::parse(bytes);
    if (!note) {
        endConfirmation();
        return;
    }
    const QString &document = note->document;
    // Handed over already: the crash came after the packs reached the sale,
    // and perhaps before they reached the traceability log.
    const QByteArray handOver = SafeFile::read(m_station.paths().program(HandOverRecord::fileName()));
    QHash<QString, int> inHandOver;
    bool handedOverAlready = false;
    for (const QByteArray &line : TextCodec::splitLines(handOver)) {
        if (TextCodec::fromCp1252(line.mid(3, 10)).trimmed() == document.trimmed()) {
            handedOverAlready = true;
            const HandOverRecord record = HandOverRecord::parse(line);
            inHandOver[record.nationalCode.trimmed()] += qMax(record.packs, 0);
        }
    }
    if (handedOverAlready) {
        m_station.procedures().confirmationRecovered(*note, inHandOver);
        endConfirmation();
        return;
    }

    const QString answer = loggedAnswer(document);
    if (answer.startsWith(QStringLiteral("Error "))) {
        // The call failed and the pharmacist saw it: nothing was accepted.
        endConfirmation();
        return;
    }
    Ui &ui = m_station.ui();
    std::optional<QList<AnswerTable::Node>> nodes;
    if (!answer.isEmpty()) {
        QString error;
        nodes = AnswerTable::parse(TextCodec::toCp1252(ServiceText::xmlOutText(answer)), &error);
    }
    const bool accepted = nodes && !nodes->isEmpty() && nodes->first().text == m_station.state().ResultCodes[0][0];
    if (!accepted) {
        ui.ReAlerta(QStringLiteral("Confirmación interrumpida"),
            QStringLiteral("El programa se cerró mientras confirmaba el documento ") + document,
            note->packsText.join(u'\n'),
            QStringLiteral("Compruebe en Consulta Dispensaciones si el Servicio de Salud la recibió"));
        endConfirmation();
        return;
    }
    if (!note->hasRecords()) {
        ui.ReAlerta(QStringLiteral("Confirmación sin pasar a ventas"),
            QStringLiteral("El Servicio de Salud aceptó la dispensación del documento ") + document
                + QStringLiteral(", pero el programa se cerró antes de pasarla a ventas"),
            note->packsText.join(u'\n'),
            QStringLiteral("Compruébela en Consulta Dispensaciones y pase estos envases a ventas"));
        endConfirmation();
        return;
    }

    // The lines the service refused, as the answer lists them: each starts
    // with its prescribed code and carries the packs refused.
    QList<std::pair<QString, int>> refused;
    for (const AnswerTable::Node &node : *nodes) {
        if (node.element == QLatin1String("RECAS_CNMedicamentoPrescrito"))
            refused.append({ node.text, 0 });
        else if (node.element == QLatin1String("RECAS_EnvasesDispensados") && !refused.isEmpty())
            refused.last().second = basicInt(node.text);
    }
    QStringList handedOver;
    const QByteArray records = note->handOverRecords(refused, &handedOver);
    if (records.isEmpty()) {
        ui.ReAlerta(QStringLiteral("Confirmación recuperada"),
            QStringLiteral("El Servicio de Salud rechazó todos los envases del documento ") + document,
            note->packsText.join(u'\n'), QStringLiteral("No hay nada que pasar a ventas: retire estos envases"));
        endConfirmation();
        return;
    }
    // The log first: a crash after it finds the packs logged and does not
    // log them again.
    m_station.procedures().confirmationRecovered(*note, note->handedOverPacks(refused));
    const QString error = SafeFile::append(m_station.paths().program(HandOverRecord::fileName()), records, true);
    if (!error.isEmpty()) {
        // The note stays: the next start tries again.
        ui.ReAlerta(QStringLiteral("Confirmación sin pasar a ventas"),
            QStringLiteral("El Servicio de Salud aceptó la dispensación del documento ") + document
                + QStringLiteral(", pero no se han podido pasar sus envases a ventas"),
            error, QStringLiteral("Se intentará otra vez al volver a abrir el programa. No los pase a mano"));
        return;
    }
    endConfirmation();
    ui.ReAlerta(QStringLiteral("Confirmación pasada a ventas"),
        QStringLiteral("El Servicio de Salud aceptó la dispensación del documento ") + document
            + QStringLiteral(" y el programa se cerró antes de pasarla a ventas"),
        handedOver.join(u'\n'), QStringLiteral("Se han pasado ahora a ventas: no los pase a mano"));
}
