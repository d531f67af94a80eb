#pragma once

#include <QString>

// Texts shared by the files that implement StationLogic.
namespace StationLogicInternal {

inline const QString kPrescriptionCaption = QStringLiteral("Receta electrónica SESCAM Castilla-La Mancha");
inline const QString kMiniCaption = QStringLiteral(" QUALDO mini");
inline const QString kCipPrompt = QStringLiteral("Teclee un CIP o lea la Tarjeta Sanitaria");

} // namespace StationLogicInternal
