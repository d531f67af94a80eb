/*
 * Filters the LAB list by a text and shapes each matching entry into picker rows and the returned
 * choice.
 */
#include "LabPicker.h"

namespace LabPicker {

QList<Row> search(const QStringList &lab, const QString &text)
{
    const QString wanted = text.toUpper();
    QList<Row> rows;
    for (const QString &entry : lab) {
        if (!entry.contains(wanted))
            continue;
        // The first character marks the products: < gives Parafarm and > gives Especial. An empty
        // search text matches every entry.
        const QString marker = entry.left(1);
        rows.append(Row { entry.left(6), entry.right(20),
            marker == u"<"       ? QStringLiteral("Parafarm")
                : marker == u">" ? QStringLiteral("Especial")
                                 : QString() });
    }
    return rows;
}

QString choice(const Row &row)
{
    return row.code + u' ' + row.name;
}

} // namespace LabPicker
