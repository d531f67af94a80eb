// The service's answer from the wire to the grid: the SOAP envelope, the
// stored answer (xmlout), the answer table and the layout of every view.
#include "core/TextCodec.h"
#include "dispensing/AnswerLayout.h"
#include "dispensing/ViewDefinition.h"
#include "FuzzSupport.h"
#include "recas/AnswerTable.h"
#include "recas/ServiceText.h"
#include "recas/SoapEnvelope.h"
#include "shell/GridTable.h"

namespace {

void layOut(const QByteArray &stored)
{
    QString error;
    const std::optional<QList<AnswerTable::Node>> nodes = AnswerTable::parse(stored, &error);
    if (!nodes)
        return;
    GridTable answer;
    AnswerTable::fill(answer, *nodes);
    using Setter = void (ViewDefinition::*)(int);
    for (Setter set : { &ViewDefinition::setPending, &ViewDefinition::setConfirmationResult,
             &ViewDefinition::setPerformed, &ViewDefinition::setAnnulmentResult, &ViewDefinition::setAnnulments }) {
        ViewDefinition view;
        (view.*set)(9000);
        GridTable target;
        AnswerLayout::fill(target, answer, view, set == &ViewDefinition::setPending);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    // As stored in xmlout, and as it comes in a SOAP envelope.
    layOut(bytes);
    const SoapEnvelope::Answer answer
        = SoapEnvelope::parseResponse(bytes, QStringLiteral("WS_RECAS_ConsultaDispensacionesPendientes"));
    if (answer.kind == SoapEnvelope::Answer::Message) {
        layOut(TextCodec::toCp1252(ServiceText::xmlOutText(answer.text)));
        ServiceText::textos(answer.text);
        ServiceText::hasInvalidXmlCharacter(answer.text);
    }
    return 0;
}
