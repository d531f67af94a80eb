#pragma once

#include "shell/StationLogic.h"

#include <QString>

// Small helpers shared by the files that implement RecasProcedures.
namespace RecasProceduresInternal {

inline const QString kCrLf = QStringLiteral("\r\n");

inline QString datos(const StationLogic &station, const QString &name)
{
    return station.paths().program(QStringLiteral("\\datos\\") + name);
}

// An answer file bigger than this is not an answer of the service.
inline constexpr qint64 kMaxAnswerFile = 64 * 1024 * 1024;

} // namespace RecasProceduresInternal
