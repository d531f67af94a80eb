/*
 * Simulates the e-prescription service over an in-memory SimData. handle checks the user and
 * password against the pharmacies, parses the request, checks the pharmacy code and the patient's
 * CIP, then passes one shared XmlWriter to the handler for the operation. Each handler writes the
 * result code and its groups into that writer and returns an Outcome with an empty answer. handle
 * then closes the root and fills in the answer, or, for any code other than executed, builds a
 * bare answer holding only that code. Every timestamp comes from the injected Now function.
 */
#include "SimService.h"

#include "SimServiceText.h"
#include "XmlTree.h"
#include "XmlWriter.h"

#include <QDate>

using namespace SimServiceText;

SimService::SimService(SimData data, Now now)
    : m_data(std::move(data))
    , m_now(std::move(now))
{
    // With no clock supplied, the wall clock is used. Every time that nowText writes into a record
    // goes through m_now.
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTime(); };
}

// A linear comparison against the six operation names. handle refuses any other name as a bad
// request before dispatching, which lets the final else of its dispatch stand for the alert
// operation.
bool SimService::isOperation(const QString &operation)
{
    for (const QString &known :
         {kPendingQuery, kConfirmation, kPerformedQuery, kAnnulment, kAnnulmentsQuery, kAlert}) {
        if (operation == known)
            return true;
    }
    return false;
}

// A well-formed answer whose result code is not one of the codes in SimServiceText.
QString SimService::unknownCodeAnswer(const QString &operation)
{
    XmlWriter w;
    w.open(answerRoot(operation));
    w.element(kResultElement, QStringLiteral("SESCAM_EXE_999"));
    w.close(answerRoot(operation));
    return w.text();
}

QString SimService::malformedAnswer(const QString &operation)
{
    // The root is never closed and an inner tag is left open.
    return u'<' + answerRoot(operation) + QStringLiteral("><") + kResultElement + u'>' + kExecuted
        + QStringLiteral("</") + kResultElement + QStringLiteral("><RECAS_RegimenPaciente>");
}

QString SimService::nowText() const
{
    // Records keep their times in this text form, and annul finds a dispensation by comparing this
    // text exactly, so the format must stay the same for both.
    return m_now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A code counts as known if it is in the medicine catalogue or is the prescribed code of any
// patient's pending line. An empty code is never known.
bool SimService::knownMedicine(const QString &cn) const
{
    if (cn.isEmpty())
        return false;
    for (const SimData::Medicine &m : m_data.medicines) {
        if (m.cn == cn)
            return true;
    }
    for (const SimData::Patient &p : m_data.patients) {
        for (const SimData::Prescription &line : p.pending) {
            if (line.cn == cn)
                return true;
        }
    }
    return false;
}

SimService::Outcome SimService::handle(const QString &operation, const QString &user, const QString &password,
                                       const QString &xmlInput)
{
    const QString root = answerRoot(operation);
    XmlWriter w;
    w.open(root);
    // Ends the shared writer with only the result code. It is used for failures found before any
    // handler has written into w.
    auto only = [&](const QString &code) {
        w.element(kResultElement, code);
        w.close(root);
        return Outcome{w.text(), code, false};
    };

    // If several pharmacies share a user and password, the last one in the list wins. An empty
    // user never matches, even when the password is empty.
    const SimData::Pharmacy *pharmacy = nullptr;
    for (const SimData::Pharmacy &p : m_data.pharmacies) {
        if (!user.isEmpty() && p.user == user && p.password == password)
            pharmacy = &p;
    }
    if (!pharmacy)
        return only(kBadUser);

    QString parseError;
    const std::optional<XmlTree> request = XmlTree::parse(xmlInput, &parseError);
    // The request's root element must also name the same operation, so a confirmation body sent as
    // a pending query is refused as a bad request.
    if (!isOperation(operation) || !request || request->name != operation)
        return only(kBadRequest);
    // The pharmacy code inside the message must be the authenticated pharmacy's own code. A
    // mismatch is reported as bad user, not bad request.
    if (request->childText(QStringLiteral("RECAS_CodigoFarmacia")) != pharmacy->code)
        return only(kBadUser);

    const QString cip = request->childText(QStringLiteral("RECAS_CIPPaciente"));
    SimData::Patient *patient = nullptr;
    // As with pharmacies, the last match wins. The pointer into m_data.patients stays valid
    // because the handlers change a patient's pending lines but never add or remove patients.
    for (SimData::Patient &p : m_data.patients) {
        if (!cip.isEmpty() && p.cip == cip)
            patient = &p;
    }
    if (!patient)
        return only(kUnknownCip);

    Outcome outcome;
    if (operation == kPendingQuery)
        outcome = pending(*patient, w);
    else if (operation == kConfirmation)
        outcome = confirm(*pharmacy, *patient, *request, w);
    else if (operation == kPerformedQuery)
        outcome = performed(*pharmacy, *patient, *request, w);
    else if (operation == kAnnulment)
        outcome = annul(*pharmacy, *patient, *request, w);
    else if (operation == kAnnulmentsQuery)
        outcome = annulments(*pharmacy, *patient, *request, w);
    else
        outcome = alert(*pharmacy, *patient, *request, w);

    // A handler that refuses may already have written into w, so the answer is built again from a
    // fresh writer and holds only the code. Every handler refuses before it touches the data, so
    // changed is false here.
    if (outcome.resultCode != kExecuted) {
        XmlWriter refused;
        refused.open(root);
        refused.element(kResultElement, outcome.resultCode);
        refused.close(root);
        return Outcome{refused.text(), outcome.resultCode, false};
    }
    w.close(root);
    outcome.answer = w.text();
    return outcome;
}

SimService::Outcome SimService::pending(const SimData::Patient &patient, XmlWriter &w)
{
    w.element(kResultElement, kExecuted);
    w.element(QStringLiteral("RECAS_RegimenPaciente"), patient.regime);
    // Only lines with packs left are listed; a line at zero or below is skipped.
    for (const SimData::Prescription &line : patient.pending) {
        if (line.packs <= 0)
            continue;
        const QString group = QStringLiteral("RECAS_DispensacionPendiente");
        w.open(group);
        w.element(QStringLiteral("RECAS_CNMedicamento"), line.cn);
        w.element(QStringLiteral("RECAS_DescripMedicamento"), line.description);
        w.element(QStringLiteral("RECAS_EnvasesDispensar"), QString::number(line.packs));
        w.element(QStringLiteral("RECAS_TipoPrescripcion"), line.type);
        w.element(QStringLiteral("RECAS_Instrucciones"), line.instructions);
        w.close(group);
    }
    return {{}, kExecuted, false};
}

SimService::Outcome SimService::confirm(const SimData::Pharmacy &pharmacy, SimData::Patient &patient,
                                        const XmlTree &request, XmlWriter &w)
{
    // Validation covers every line before anything is dispensed. One line with no prescribed code,
    // no billing document or a pack count that packsOf reads as zero makes the whole request a bad
    // request.
    const QList<const XmlTree *> lines = request.all(QStringLiteral("RECAS_Dispensacion"));
    if (lines.isEmpty())
        return {{}, kBadRequest, false};
    for (const XmlTree *line : lines) {
        if (line->childText(QStringLiteral("RECAS_CNMedicamentoPrescrito")).isEmpty()
            || packsOf(line->childText(QStringLiteral("RECAS_EnvasesDispensados"))) == 0
            || line->childText(QStringLiteral("RECAS_IdDocFacturacion")).isEmpty())
            return {{}, kBadRequest, false};
    }

    w.element(kResultElement, kExecuted);
    // All lines of one request share the same dispensing time.
    const QString at = nowText();
    bool changed = false;
    for (const XmlTree *line : lines) {
        const QString cn = line->childText(QStringLiteral("RECAS_CNMedicamentoPrescrito"));
        const QString description = line->childText(QStringLiteral("RECAS_DescripMedicamentoPrescrito"));
        const XmlTree *group = line->child(QStringLiteral("RECAS_MedicamentoDispensado"));
        const QString dispensedCn = group ? group->childText(QStringLiteral("RECAS_CNMedicamentoDispensado")) : QString();
        const QString dispensedDescription
            = group ? group->childText(QStringLiteral("RECAS_DescripMedicamentoDispensado")) : QString();
        const QString reason = group ? group->childText(QStringLiteral("RECAS_IdMotivoSustitucion")) : QString();
        // A dispensed group that repeats the prescribed code is not a substitution. Only a
        // different code makes one.
        const bool substituted = group && dispensedCn != cn;
        const int packs = packsOf(line->childText(QStringLiteral("RECAS_EnvasesDispensados")));
        const QString document = line->childText(QStringLiteral("RECAS_IdDocFacturacion"));

        // Packs are summed over every pending line with the code, and the first such line decides
        // type, instructions and whether substitution is allowed. Example: lines of 2 and 3 packs
        // give pendingPacks 5, so 4 packs pass and 6 are refused as too many.
        int pendingPacks = 0;
        const SimData::Prescription *first = nullptr;
        for (const SimData::Prescription &p : patient.pending) {
            if (p.cn == cn && p.packs > 0) {
                pendingPacks += p.packs;
                if (!first)
                    first = &p;
            }
        }
        const Refusal *refusal = nullptr;
        // The checks run in this order and only the first that applies is reported. first is
        // non-null whenever pendingPacks is above zero.
        if (pendingPacks == 0)
            refusal = &kNoPending;
        else if (substituted && !first->substitutionAllowed)
            refusal = &kNoSubstitution;
        else if (substituted && !knownMedicine(dispensedCn))
            refusal = &kUnknownMedicine;
        else if (packs > pendingPacks)
            refusal = &kTooMany;

        // A refused line is reported in its own group. It leaves the data and the other lines
        // untouched, and the overall result stays executed.
        if (refusal) {
            const QString refused = QStringLiteral("RECAS_DispensacionNoValida");
            w.open(refused);
            w.element(QStringLiteral("RECAS_CNMedicamentoPrescrito"), cn);
            w.element(QStringLiteral("RECAS_DescripMedicamentoPrescrito"), description);
            if (substituted) {
                w.element(QStringLiteral("RECAS_CNMedicamentoDispensado"), dispensedCn);
                w.element(QStringLiteral("RECAS_DescripMedicamentoDispensado"), dispensedDescription);
                w.element(QStringLiteral("RECAS_IdMotivoSustitucion"), reason);
            }
            w.element(QStringLiteral("RECAS_EnvasesDispensados"), QString::number(packs));
            w.element(QStringLiteral("RECAS_IdDocFacturacion"), document);
            w.element(QStringLiteral("RECAS_IdMotivoNoValida"), str(refusal->code));
            w.element(QStringLiteral("RECAS_DescripcionMotivoNoValida"), str(refusal->text));
            w.close(refused);
            continue;
        }

        SimData::Dispensation record;
        record.cip = patient.cip;
        record.pharmacy = pharmacy.code;
        record.cn = cn;
        record.description = description;
        if (substituted) {
            record.dispensedCn = dispensedCn;
            record.dispensedDescription = dispensedDescription;
            record.substitutionReason = reason;
        }
        record.packs = packs;
        record.billingDocument = document;
        record.dispensedAt = at;
        // These fields are copied before the loop below because removeIf can remove the line that
        // first points to.
        record.type = first->type;
        record.instructions = first->instructions;
        record.substitutionAllowed = first->substitutionAllowed;
        int left = packs;
        // Packs are taken from the matching lines in list order. Example: lines of 2 and 3 packs
        // with 4 dispensed: the first line drops to 0 and the second to 1.
        for (qsizetype i = 0; i < patient.pending.size() && left > 0; ++i) {
            SimData::Prescription &p = patient.pending[i];
            if (p.cn != cn || p.packs <= 0)
                continue;
            const int taken = qMin(left, p.packs);
            p.packs -= taken;
            left -= taken;
        }
        // Removes every exhausted line, including lines for other codes.
        patient.pending.removeIf([](const SimData::Prescription &p) { return p.packs <= 0; });
        m_data.dispensations.append(record);
        changed = true;
    }
    // changed is true only if at least one line was dispensed.
    return {{}, kExecuted, changed};
}

SimService::Outcome SimService::performed(const SimData::Pharmacy &pharmacy, const SimData::Patient &patient,
                                          const XmlTree &request, XmlWriter &w)
{
    const std::optional<QDate> from = dateOf(request.childText(QStringLiteral("RECAS_FechaInicio")));
    const std::optional<QDate> to = dateOf(request.childText(QStringLiteral("RECAS_FechaFin")));
    // Both dates are required. Dispensations are then filtered to this patient, a pharmacy that
    // samePharmacy matches, packs left, and a dispensing time within the range.
    if (!from || !to)
        return {{}, kBadRequest, false};
    w.element(kResultElement, kExecuted);
    for (const SimData::Dispensation &d : m_data.dispensations) {
        if (d.cip != patient.cip || !samePharmacy(d.pharmacy, pharmacy) || d.packs <= 0
            || !inRange(d.dispensedAt, *from, *to))
            continue;
        const QString group = QStringLiteral("RECAS_DispensacionRealizada");
        w.open(group);
        w.element(QStringLiteral("RECAS_CNMedicamentoPrescrito"), d.cn);
        w.element(QStringLiteral("RECAS_DescripMedicamentoPrescrito"), d.description);
        w.element(QStringLiteral("RECAS_IdDocFacturacion"), d.billingDocument);
        w.element(QStringLiteral("RECAS_EnvasesDispensados"), QString::number(d.packs));
        w.optional(QStringLiteral("RECAS_IdMotivoSustitucion"), d.substitutionReason);
        w.element(QStringLiteral("RECAS_FechaHoraDispensacion"), d.dispensedAt);
        w.optional(QStringLiteral("RECAS_CNMedicamentoDispensado"), d.dispensedCn);
        w.optional(QStringLiteral("RECAS_DescripMedicamentoDispensado"), d.dispensedDescription);
        w.close(group);
    }
    return {{}, kExecuted, false};
}
