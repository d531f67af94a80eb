/*
 * Holds the result codes, operation names and refusal texts that the simulated service answers
 * with, plus small readers for pack counts and dates that its operations share. The readers turn
 * bad input into 0 or nullopt instead of failing, so callers can treat an unusable value as a
 * refused line. The refusals are constexpr pairs of UTF-16 literals, and str turns either part
 * into a QString when an answer is written.
 */
#pragma once

// The simulator's texts and small readers shared by its operations.

#include "SimData.h"

#include <QDate>
#include <QString>

#include <optional>

namespace SimServiceText {

inline const QString kExecuted = QStringLiteral("SESCAM_EXE_000");
inline const QString kBadUser = QStringLiteral("CCFCAM_USR_001");
inline const QString kBadRequest = QStringLiteral("CCFCAM_USR_007");
inline const QString kUnknownCip = QStringLiteral("SESCAM_GLOBAL_001");
inline const QString kResultElement = QStringLiteral("RECAS_CodigoResultado");

inline const QString kPendingQuery = QStringLiteral("WS_RECAS_ConsultaDispensacionesPendientes");
inline const QString kConfirmation = QStringLiteral("WS_RECAS_ConfirmacionDispensacionesPendientes");
inline const QString kPerformedQuery = QStringLiteral("WS_RECAS_ConsultaDispensacionesRealizadas");
inline const QString kAnnulment = QStringLiteral("WS_RECAS_AnularDispensacionesRealizadas");
inline const QString kAnnulmentsQuery = QStringLiteral("WS_RECAS_ConsultaAnulacionesRealizadas");
inline const QString kAlert = QStringLiteral("WS_RECAS_EnvioAlertaDispensacion");

// A refused line's code and text, kept as char16_t literals so each refusal can be a constexpr
// constant.
struct Refusal
{
    const char16_t *code;
    const char16_t *text;
};

// The service's own texts for refused lines.
constexpr Refusal kNoPending { u"DISP_NOVALIDA_001", u"No existen dispensaciones pendientes del medicamento" };
constexpr Refusal kTooMany { u"DISP_NOVALIDA_002",
    u"Número de envases a dispensar mayor que el número de envases pendientes de dispensación" };
constexpr Refusal kNoSubstitution { u"DISP_NOVALIDA_003", u"Sustitucion de medicamentos no permitida" };
constexpr Refusal kUnknownMedicine { u"DISP_NOVALIDA_004", u"Medicamento dispensado inexistente" };
constexpr Refusal kTooManyAnnulled { u"ANU_NOVALIDA_001",
    u"Número de envases a anular mayor que el número de envases dispensados" };
constexpr Refusal kNoSuchDispensation { u"ANU_NOVALIDA_002", u"Dispensacion inexistente" };

inline QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

inline QString answerRoot(const QString &operation)
{
    // For example, answerRoot(kAlert) gives "WS_RECAS_EnvioAlertaDispensacionRespuesta", the root
    // element name of that operation's answer.
    return operation + QStringLiteral("Respuesta");
}

// A count of packs as the station sends it: a whole number above 0.
inline int packsOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // 0 marks any unusable count, so callers need only test for 0. " 3 " gives 3, while "0", "-2",
    // "3.5" or an empty text all give 0.
    return ok && n > 0 ? n : 0;
}

inline std::optional<QDate> dateOf(const QString &text)
{
    // Only the four-digit-year, month, day layout with dashes is accepted. A day that does not
    // exist, or any other layout, gives an invalid date and so nullopt.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

inline bool inRange(const QString &dateTime, const QDate &from, const QDate &to)
{
    // Only the first ten characters, the day part of a date-time text, are read. Both ends of the
    // range count as inside, and an unreadable day is never in range.
    const std::optional<QDate> day = dateOf(dateTime.left(10));
    return day && *day >= from && *day <= to;
}

inline bool samePharmacy(const QString &recorded, const SimData::Pharmacy &pharmacy)
{
    // An empty recorded pharmacy matches every pharmacy.
    return recorded.isEmpty() || recorded == pharmacy.code;
}

} // namespace SimServiceText
