/*
 * Assembles the service's request messages as flat XML strings by concatenation. Small helpers
 * make an escaped element, an opening tag or a closing tag. Every message starts with the same
 * head of pharmacy and patient code, inside a root named after its operation. The queries add
 * nothing or a date range, the confirmation repeats one dispensation group per line, the annulment
 * carries one group, and the alert carries a single medicine with its grade and message.
 * operationOf gives every root name, keyed by the operation numbers the station sends.
 */
#include "RequestMessages.h"

#include "ServiceText.h"
#include "core/BasicNumber.h"

namespace {

// Only the value is escaped; every tag name passed here is a literal from this file.
QString element(const QString &name, const QString &value)
{
    return u'<' + name + u'>' + ServiceText::escapeValue(value) + QStringLiteral("</") + name + u'>';
}

QString open(const QString &name)
{
    return u'<' + name + u'>';
}

QString close(const QString &name)
{
    return QStringLiteral("</") + name + u'>';
}

// The root is left open so each message can append its own elements before closing it; root X
// gives <X><RECAS_CodigoFarmacia>…</RECAS_CodigoFarmacia><RECAS_CIPPaciente>…</RECAS_CIPPaciente>.
QString head(const QString &root, const QString &pharmacy, const QString &cip)
{
    return open(root) + element(QStringLiteral("RECAS_CodigoFarmacia"), pharmacy)
        + element(QStringLiteral("RECAS_CIPPaciente"), cip);
}

QString dateRange(const QString &root, const QString &pharmacy, const QString &cip, const QString &from,
                  const QString &to)
{
    return head(root, pharmacy, cip) + element(QStringLiteral("RECAS_FechaInicio"), from)
        + element(QStringLiteral("RECAS_FechaFin"), to) + close(root);
}

const QString kDispensed = QStringLiteral("RECAS_MedicamentoDispensado");

// The substitute medicine, nested inside a dispensation group, used by both the confirmation and
// the annulment.
QString dispensedGroup(const QString &code, const QString &description, const QString &reason)
{
    return open(kDispensed) + element(QStringLiteral("RECAS_CNMedicamentoDispensado"), code)
        + element(QStringLiteral("RECAS_DescripMedicamentoDispensado"), description)
        + element(QStringLiteral("RECAS_IdMotivoSustitucion"), reason) + close(kDispensed);
}

} // namespace

namespace RequestMessages {

// Operation 2 has no message; it and any other unlisted number give an empty string.
QString operationOf(int operationNumber)
{
    switch (operationNumber) {
    case 1:
        return QStringLiteral("WS_RECAS_ConsultaDispensacionesPendientes");
    case 3:
        return QStringLiteral("WS_RECAS_ConfirmacionDispensacionesPendientes");
    case 4:
        return QStringLiteral("WS_RECAS_ConsultaDispensacionesRealizadas");
    case 5:
        return QStringLiteral("WS_RECAS_AnularDispensacionesRealizadas");
    case 6:
        return QStringLiteral("WS_RECAS_ConsultaAnulacionesRealizadas");
    case 7:
        return QStringLiteral("WS_RECAS_EnvioAlertaDispensacion");
    default:
        return {};
    }
}

QString pendingQuery(const QString &pharmacy, const QString &cip)
{
    const QString root = operationOf(1);
    return head(root, pharmacy, cip) + close(root);
}

QString performedQuery(const QString &pharmacy, const QString &cip, const QString &from, const QString &to)
{
    return dateRange(operationOf(4), pharmacy, cip, from, to);
}

QString annulmentsQuery(const QString &pharmacy, const QString &cip, const QString &from, const QString &to)
{
    return dateRange(operationOf(6), pharmacy, cip, from, to);
}

// An empty list yields just the head and the closing root. Each group carries the same billing
// document.
QString confirmation(const QString &pharmacy, const QString &cip, const QList<ConfirmationLine> &lines,
                     const QString &billingDocument)
{
    const QString root = operationOf(3);
    const QString group = QStringLiteral("RECAS_Dispensacion");
    QString xml = head(root, pharmacy, cip);
    for (const ConfirmationLine &line : lines) {
        xml += open(group) + element(QStringLiteral("RECAS_CNMedicamentoPrescrito"), line.prescribedCode)
            + element(QStringLiteral("RECAS_DescripMedicamentoPrescrito"), line.prescribedDescription);
        // The codes are compared as text, so "123" against "0123" still sends a substitute group.
        if (line.dispensedCode != line.prescribedCode)
            xml += dispensedGroup(line.dispensedCode, line.dispensedDescription, line.substitutionReason);
        xml += element(QStringLiteral("RECAS_EnvasesDispensados"), line.packs)
            + element(QStringLiteral("RECAS_IdDocFacturacion"), billingDocument) + close(group);
    }
    return xml + close(root);
}

QString annulment(const QString &pharmacy, const QString &cip, const AnnulmentLine &line)
{
    const QString root = operationOf(5);
    const QString group = QStringLiteral("RECAS_DispensacionAnular");
    QString xml = head(root, pharmacy, cip) + open(group)
        + element(QStringLiteral("RECAS_CNMedicamentoPrescrito"), line.prescribedCode)
        + element(QStringLiteral("RECAS_DescripMedicamentoPrescrito"), line.prescribedDescription);
    // Unlike the confirmation, the test here is numeric: a dispensed code of "0" sends no
    // substitute group even when it differs from the prescribed code.
    if (basicVal(line.dispensedCode) > 0)
        xml += dispensedGroup(line.dispensedCode, line.dispensedDescription, line.substitutionReason);
    xml += element(QStringLiteral("RECAS_EnvasesDispensadosAnular"), line.packs)
        + element(QStringLiteral("RECAS_IdDocFacturacion"), line.billingDocument)
        + element(QStringLiteral("RECAS_FechaHoraDispensacion"), line.dispensedAt)
        + element(QStringLiteral("RECAS_IdMotivoAnulacion"), line.reasonCode)
        + element(QStringLiteral("RECAS_MotivoAnulacion"), line.reasonText) + close(group);
    return xml + close(root);
}

// The alert has no dispensation group; medicine, grade and message sit directly under the root
// after the head.
QString alert(const QString &pharmacy, const QString &cip, const QString &code, const QString &description,
              const QString &grade, const QString &message)
{
    const QString root = operationOf(7);
    return head(root, pharmacy, cip) + element(QStringLiteral("RECAS_CNMedicamentoPrescrito"), code)
        + element(QStringLiteral("RECAS_DescripMedicamentoPrescrito"), description)
        + element(QStringLiteral("RECAS_GradoAlerta"), grade) + element(QStringLiteral("RECAS_MensajeAlerta"), message)
        + close(root);
}

} // namespace RequestMessages
