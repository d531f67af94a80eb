#include "SimService.h"

#include "XmlTree.h"
#include "XmlWriter.h"

#include <QDate>

namespace {

const QString kExecuted = QStringLiteral("SESCAM_EXE_000");
const QString kBadUser = QStringLiteral("CCFCAM_USR_001");
const QString kBadRequest = QStringLiteral("CCFCAM_USR_007");
const QString kUnknownCip = QStringLiteral("SESCAM_GLOBAL_001");
const QString kResultElement = QStringLiteral("RECAS_CodigoResultado");

const QString kPendingQuery = QStringLiteral("WS_RECAS_ConsultaDispensacionesPendientes");
const QString kConfirmation = QStringLiteral("WS_RECAS_ConfirmacionDispensacionesPendientes");
const QString kPerformedQuery = QStringLiteral("WS_RECAS_ConsultaDispensacionesRealizadas");
const QString kAnnulment = QStringLiteral("WS_RECAS_AnularDispensacionesRealizadas");
const QString kAnnulmentsQuery = QStringLiteral("WS_RECAS_ConsultaAnulacionesRealizadas");
const QString kAlert = QStringLiteral("WS_RECAS_EnvioAlertaDispensacion");

struct Refusal
{
    const char16_t *code;
    const char16_t *text;
};

// The service's own texts for refused lines.
constexpr Refusal kNoPending{u"DISP_NOVALIDA_001", u"No existen dispensaciones pendientes del medicamento"};
constexpr Refusal kTooMany{
    u"DISP_NOVALIDA_002",
    u"Número de envases a dispensar mayor que el número de envases pendientes de dispensación"};
constexpr Refusal kNoSubstitution{u"DISP_NOVALIDA_003", u"Sustitucion de medicamentos no permitida"};
constexpr Refusal kUnknownMedicine{u"DISP_NOVALIDA_004", u"Medicamento dispensado inexistente"};
constexpr Refusal kTooManyAnnulled{u"ANU_NOVALIDA_001",
                                   u"Número de envases a anular mayor que el número de envases dispensados"};
constexpr Refusal kNoSuchDispensation{u"ANU_NOVALIDA_002", u"Dispensacion inexistente"};

QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QString answerRoot(const QString &operation)
{
    return operation + QStringLiteral("Respuesta");
}

// A count of packs as the station sends it: a whole number above 0.
int packsOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

std::optional<QDate> dateOf(const QString &text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool inRange(const QString &dateTime, const QDate &from, const QDate &to)
{
    const std::optional<QDate> day = dateOf(dateTime.left(10));
    return day && *day >= from && *day <= to;
}

bool samePharmacy(const QString &recorded, const SimData::Pharmacy &pharmacy)
{
    return recorded.isEmpty() || recorded == pharmacy.code;
}

} // namespace

SimService::SimService(SimData data, Now now)
    : m_data(std::move(data))
    , m_now(std::move(now))
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTime(); };
}

bool SimService::isOperation(const QString &operation)
{
    for (const QString &known :
         {kPendingQuery, kConfirmation, kPerformedQuery, kAnnulment, kAnnulmentsQuery, kAlert}) {
        if (operation == known)
            return true;
    }
    return false;
}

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
    return m_now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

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
    auto only = [&](const QString &code) {
        w.element(kResultElement, code);
        w.close(root);
        return Outcome{w.text(), code, false};
    };

    const SimData::Pharmacy *pharmacy = nullptr;
    for (const SimData::Pharmacy &p : m_data.pharmacies) {
        if (!user.isEmpty() && p.user == user && p.password == password)
            pharmacy = &p;
    }
    if (!pharmacy)
        return only(kBadUser);

    QString parseError;
    const std::optional<XmlTree> request = XmlTree::parse(xmlInput, &parseError);
    if (!isOperation(operation) || !request || request->name != operation)
        return only(kBadRequest);
    if (request->childText(QStringLiteral("RECAS_CodigoFarmacia")) != pharmacy->code)
        return only(kBadUser);

    const QString cip = request->childText(QStringLiteral("RECAS_CIPPaciente"));
    SimData::Patient *patient = nullptr;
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
        const bool substituted = group && dispensedCn != cn;
        const int packs = packsOf(line->childText(QStringLiteral("RECAS_EnvasesDispensados")));
        const QString document = line->childText(QStringLiteral("RECAS_IdDocFacturacion"));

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
        if (pendingPacks == 0)
            refusal = &kNoPending;
        else if (substituted && !first->substitutionAllowed)
            refusal = &kNoSubstitution;
        else if (substituted && !knownMedicine(dispensedCn))
            refusal = &kUnknownMedicine;
        else if (packs > pendingPacks)
            refusal = &kTooMany;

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
        record.type = first->type;
        record.instructions = first->instructions;
        record.substitutionAllowed = first->substitutionAllowed;
        int left = packs;
        for (qsizetype i = 0; i < patient.pending.size() && left > 0; ++i) {
            SimData::Prescription &p = patient.pending[i];
            if (p.cn != cn || p.packs <= 0)
                continue;
            const int taken = qMin(left, p.packs);
            p.packs -= taken;
            left -= taken;
        }
        patient.pending.removeIf([](const SimData::Prescription &p) { return p.packs <= 0; });
        m_data.dispensations.append(record);
        changed = true;
    }
    return {{}, kExecuted, changed};
}

SimService::Outcome SimService::performed(const SimData::Pharmacy &pharmacy, const SimData::Patient &patient,
                                          const XmlTree &request, XmlWriter &w)
{
    const std::optional<QDate> from = dateOf(request.childText(QStringLiteral("RECAS_FechaInicio")));
    const std::optional<QDate> to = dateOf(request.childText(QStringLiteral("RECAS_FechaFin")));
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

SimService::Outcome SimService::annul(const SimData::Pharmacy &pharmacy, SimData::Patient &patient,
                                      const XmlTree &request, XmlWriter &w)
{
    const XmlTree *line = request.child(QStringLiteral("RECAS_DispensacionAnular"));
    if (!line)
        return {{}, kBadRequest, false};
    const QString cn = line->childText(QStringLiteral("RECAS_CNMedicamentoPrescrito"));
    const int packs = packsOf(line->childText(QStringLiteral("RECAS_EnvasesDispensadosAnular")));
    const QString document = line->childText(QStringLiteral("RECAS_IdDocFacturacion"));
    const QString at = line->childText(QStringLiteral("RECAS_FechaHoraDispensacion"));
    const QString reasonCode = line->childText(QStringLiteral("RECAS_IdMotivoAnulacion"));
    const QString reasonText = line->childText(QStringLiteral("RECAS_MotivoAnulacion"));
    if (cn.isEmpty() || packs == 0 || reasonCode.isEmpty())
        return {{}, kBadRequest, false};

    w.element(kResultElement, kExecuted);
    qsizetype found = -1;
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
        return {{}, kExecuted, false};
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
    record.annulledAt = nowText();
    m_data.annulments.append(record);

    // The annulled packs may be dispensed again.
    bool restored = false;
    for (SimData::Prescription &p : patient.pending) {
        if (p.cn == d.cn) {
            p.packs += packs;
            restored = true;
            break;
        }
    }
    if (!restored)
        patient.pending.append({d.cn, d.description, packs, d.type, d.instructions, d.substitutionAllowed});
    d.packs -= packs;
    if (d.packs <= 0)
        m_data.dispensations.removeAt(found);
    return {{}, kExecuted, true};
}

SimService::Outcome SimService::annulments(const SimData::Pharmacy &pharmacy, const SimData::Patient &patient,
                                           const XmlTree &request, XmlWriter &w)
{
    const std::optional<QDate> from = dateOf(request.childText(QStringLiteral("RECAS_FechaInicio")));
    const std::optional<QDate> to = dateOf(request.childText(QStringLiteral("RECAS_FechaFin")));
    if (!from || !to)
        return {{}, kBadRequest, false};
    w.element(kResultElement, kExecuted);
    for (const SimData::Annulment &a : m_data.annulments) {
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
    return {{}, kExecuted, false};
}

SimService::Outcome SimService::alert(const SimData::Pharmacy &pharmacy, const SimData::Patient &patient,
                                      const XmlTree &request, XmlWriter &w)
{
    const QString cn = request.childText(QStringLiteral("RECAS_CNMedicamentoPrescrito"));
    const QString grade = request.childText(QStringLiteral("RECAS_GradoAlerta"));
    const QString message = request.childText(QStringLiteral("RECAS_MensajeAlerta"));
    if (cn.isEmpty() || message.isEmpty() || (grade != u"0" && grade != u"1"))
        return {{}, kBadRequest, false};
    m_data.alerts.append({patient.cip, pharmacy.code, cn,
                          request.childText(QStringLiteral("RECAS_DescripMedicamentoPrescrito")), grade, message,
                          nowText()});
    w.element(kResultElement, kExecuted);
    return {{}, kExecuted, true};
}
