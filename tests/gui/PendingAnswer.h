/*
 * Test helpers that fill a StationState grid the way a pending query's answer would. header gives
 * the result-code and patient-regime rows, addLine appends the five rows of one medicine, and set
 * writes the pairs into the grid.
 */
#pragma once

#include "shell/StationState.h"

#include <QList>
#include <QPair>
#include <QString>

// The answer table of a pending query, as the service's answer fills it.
namespace PendingAnswer {

using Rows = QList<QPair<QString, QString>>;

inline void set(StationState &s, const Rows &rows)
{
    // The grid gets two more rows than there are pairs, and the pairs go to rows 1 onward.
    // Example: 7 pairs give 9 rows, with rows 1 to 7 written and rows 0 and 8 left as they are.
    s.grid.setRows(int(rows.size()) + 2);
    for (int r = 0; r < rows.size(); ++r) {
        s.grid.setText(r + 1, 0, rows.at(r).first);
        s.grid.setText(r + 1, 1, rows.at(r).second);
    }
}

inline Rows header(const QString &regime)
{
    return { { QStringLiteral("RECAS_CodigoResultado"), QStringLiteral("SESCAM_EXE_000") },
        { QStringLiteral("RECAS_RegimenPaciente"), regime } };
}

inline void addLine(
    Rows &rows, const QString &cn, const QString &description, const QString &packs, const QString &instructions)
{
    rows.append({ QStringLiteral("RECAS_CNMedicamento"), cn });
    rows.append({ QStringLiteral("RECAS_DescripMedicamento"), description });
    rows.append({ QStringLiteral("RECAS_EnvasesDispensar"), packs });
    rows.append({ QStringLiteral("RECAS_TipoPrescripcion"), QStringLiteral("NORMAL") });
    rows.append({ QStringLiteral("RECAS_Instrucciones"), instructions });
}

} // namespace PendingAnswer
