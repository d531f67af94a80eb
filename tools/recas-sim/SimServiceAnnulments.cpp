// The simulator's annulments, their consultation and the alerts to the
// prescriber.
#include "SimService.h"

#include "SimServiceText.h"
#include "XmlTree.h"
#include "XmlWriter.h"

#include <QDate>

using namespace SimServiceText;

SimService::Outcome SimService::annul(
    const SimData::Pharmacy &pharmacy, SimData::Patient &patient, const XmlTree &request, XmlWriter &w)
{
    // Only a single RECAS_DispensacionAnular element is read per request.
    const XmlTree *line = request.child(QStringLiteral("RECAS_DispensacionAnular"));
    if (!line)
        return { {}, kBadRequest, false };
    const QString cn = line->childText(QStringLiteral("RECAS_CNMedicamentoPrescrito"));
    const int packs = packsOf(line->childText(QStringLiteral("RECAS_EnvasesDispensadosAnular")));
    const QString document = line->childText(QStringLiteral("RECAS_IdDocFacturacion"));
    const QString at = line->childText(QStringLiteral("RECAS_FechaHoraDispensacion"));
    const QString reasonCode = line->childText(QStringLiteral("RECAS_IdMotivoAnulacion"));
    const QString reasonText = line->childText(QStringLiteral("RECAS_MotivoAnulacion"));
    // The billing document and the time may be empty here, but they must still equal the stored
    // record's values exactly to match.
    if (cn.isEmpty() || packs == 0 || reasonCode.isEmpty())
        return { {}, kBadRequest, false };

    // The result is written as executed before the lookup, so a refused annulment still answers
    // executed, with a RECAS_AnulacionNoValida group.
    w.element(kResultElement, kExecuted);
    qsizetype found = -1;
    // Takes the first dispensation with packs left that matches the patient, pharmacy, prescribed
    // code, billing document and exact time text.
    for (qsizetype i = 0; i < m_data.dispensations.size(); ++i) {
        const SimData::Dispensation &d = m_data.dispensations.at(i);
        if (d.cip == patient.cip && samePharmacy(d.pharmacy, pharmacy) && d.cn == cn && d.billingDocument == document
            && d.dispensedAt == at && d.packs > 0) {
            found = i;
            break;
        }
    }
    const Refusal *refusal = nullptr;
    if (found < 0)
        refusal = &kNoSuchDispensation;
    else if (packs > m_data.dispensations.at(found).packs)
        refusal = &kTooManyAnnulled;
    if (refusal) {
        const QString refused = QStringLiteral("RECAS_AnulacionNoValida");
        w.open(refused);
        w.element(QStringLiteral("RECAS_CNMedicamentoPrescrito"), cn);
        w.element(QStringLiteral("RECAS_DescripMedicamentoPrescrito"),
            line->childText(QStringLiteral("RECAS_DescripMedicamentoPrescrito")));
        w.element(QStringLiteral("RECAS_EnvasesDispensadosAnular"), QString::number(packs));
        w.element(QStringLiteral("RECAS_IdDocFacturacion"), document);
        w.element(QStringLiteral("RECAS_IdMotivoAnulacion"), reasonCode);
        w.element(QStringLiteral("RECAS_MotivoAnulacion"), reasonText);
        // The service spells this element so; the station reads it by that name.
        w.element(QStringLiteral("RECAS_IdModivoNoAnulacion"), str(refusal->code));
        w.element(QStringLiteral("RECAS_MotivoNoAnulacion"), str(refusal->text));
        w.element(QStringLiteral("RECAS_FechaHoraDispensacion"), at);
        w.close(refused);
        return { {}, kExecuted, false };
    }

    SimData::Dispensation &d = m_data.dispensations[found];
    SimData::Annulment record;
    record.cip = d.cip;
    record.pharmacy = pharmacy.code;
    record.cn = d.cn;
    record.description = d.description;
    record.dispensedCn = d.dispensedCn;
    record.dispensedDescription = d.dispensedDescription;
    record.substitutionReason = d.substitutionReason;
    record.packs = packs;
    record.billingDocument = d.billingDocument;
    record.dispensedAt = d.dispensedAt;
    record.reasonCode = reasonCode;
    record.reasonText = reasonText;
    // The annulment keeps its own time. The consultation filters on this time, not on the
    // dispensing time.
    record.annulledAt = nowText();
    m_data.annulments.append(record);

    // The annulled packs may be dispensed again.
    bool restored = false;
    // Packs go back to the first pending line with the same code. If there is none, a new line is
    // built from the dispensation's type, instructions and substitution flag.
    for (SimData::Prescription &p : patient.pending) {
        if (p.cn == d.cn) {
            p.packs += packs;
            restored = true;
            break;
        }
    }
    if (!restored)
        patient.pending.append({ d.cn, d.description, packs, d.type, d.instructions, d.substitutionAllowed });
    // Once every pack is annulled, the dispensation is removed, so a later annulment of it is
    // refused as no such dispensation. The annulment record keeps its data. d is not used after
    // removeAt.
    d.packs -= packs;
    if (d.packs <= 0)
        m_data.dispensations.removeAt(found);
    return { {}, kExecuted, true };
}

SimService::Outcome SimService::annulments(
    const SimData::Pharmacy &pharmacy, const SimData::Patient &patient, const XmlTree &request, XmlWriter &w)
{
    const std::optional<QDate> from = dateOf(request.childText(QStringLiteral("RECAS_FechaInicio")));
    const std::optional<QDate> to = dateOf(request.childText(QStringLiteral("RECAS_FechaFin")));
    if (!from || !to)
        return { {}, kBadRequest, false };
    w.element(kResultElement, kExecuted);
    for (const SimData::Annulment &a : m_data.annulments) {
        // Lists this patient's annulments at a pharmacy that samePharmacy matches, filtered by
        // annulment time.
        if (a.cip != patient.cip || !samePharmacy(a.pharmacy, pharmacy) || !inRange(a.annulledAt, *from, *to))
            continue;
        const QString group = QStringLiteral("RECAS_AnulacionRealizada");
        w.open(group);
        w.element(QStringLiteral("RECAS_CNMedicamentoPrescrito"), a.cn);
        w.element(QStringLiteral("RECAS_DescripMedicamentoPrescrito"), a.description);
        w.optional(QStringLiteral("RECAS_CNMedicamentoDispensado"), a.dispensedCn);
        w.optional(QStringLiteral("RECAS_DescripMedicamentoDispensado"), a.dispensedDescription);
        w.optional(QStringLiteral("RECAS_IdMotivoSustitucion"), a.substitutionReason);
        w.element(QStringLiteral("RECAS_EnvasesDispensadosAnular"), QString::number(a.packs));
        w.element(QStringLiteral("RECAS_IdDocFacturacion"), a.billingDocument);
        w.element(QStringLiteral("RECAS_FechaHoraDispensacion"), a.dispensedAt);
        w.element(QStringLiteral("RECAS_IdMotivoAnulacion"), a.reasonCode);
        w.element(QStringLiteral("RECAS_MotivoAnulacion"), a.reasonText);
        w.element(QStringLiteral("RECAS_FechaHoraAnulacion"), a.annulledAt);
        w.close(group);
    }
    return { {}, kExecuted, false };
}

SimService::Outcome SimService::alert(
    const SimData::Pharmacy &pharmacy, const SimData::Patient &patient, const XmlTree &request, XmlWriter &w)
{
    const QString cn = request.childText(QStringLiteral("RECAS_CNMedicamentoPrescrito"));
    const QString grade = request.childText(QStringLiteral("RECAS_GradoAlerta"));
    const QString message = request.childText(QStringLiteral("RECAS_MensajeAlerta"));
    // The grade must be exactly "0" or "1", and the description is optional. A valid alert is
    // stored and answered with only the executed code.
    if (cn.isEmpty() || message.isEmpty() || (grade != u"0" && grade != u"1"))
        return { {}, kBadRequest, false };
    m_data.alerts.append({ patient.cip, pharmacy.code, cn,
        request.childText(QStringLiteral("RECAS_DescripMedicamentoPrescrito")), grade, message, nowText() });
    w.element(kResultElement, kExecuted);
    return { {}, kExecuted, true };
}
