/*
 * Produces the two notes of the e-prescription flow. Before a confirmation, leftoverPacks warns
 * about prepared packs that no prescription took. printNote prints the products listed in Grid1 on
 * the configured note printer.
 */
#include "core/BasicNumber.h"
#include "NotePrinterBackend.h"
#include "StationLogic.h"
#include "Ui.h"
#include "WaitingPack.h"

bool StationLogic::leftoverPacks()
{
    StationState &s = m_state;
    const QStringList &items = s.List2[2].items();
    // The substitutions tab is shown before the dialog, so the user can see the list it refers to.
    s.SSTab1 = 1;
    refresh();
    int count = 0;
    // Example: items of 2 packs and 1 pack give n = 3.
    for (const QString &item : items)
        count += WaitingPack::fromItem(item).count;
    const QString n = QString::number(count);

    s.DialogMode = 24;
    s.DialogAnswer = m_ui.ReMasInfo(24, QStringLiteral("Sustituciónes no asignadas"),
        QStringLiteral("Hay ") + n + QStringLiteral(" envases preparados que no se han asignado a ninguna receta")
            + QStringLiteral("\n\nPulse en CANCELAR si quiere asignarlos \n")
            + QStringLiteral("o Retirelos y pulse en CONTINUAR")
            + QStringLiteral("\n\nVealos en la lista 'Sustituir por:'"));
    // An empty answer means the user kept the packs to assign them; returning false then stops the
    // confirmation in acc.
    if (s.DialogAnswer.first.isEmpty())
        return false;

    QString list;
    // Only the first three packs are listed, each description cut to 20 characters; any further
    // items add a closing "y otros...".
    for (qsizetype i = 0; i < items.size() && i < 3; ++i) {
        const WaitingPack pack = WaitingPack::fromItem(items.at(i));
        list += QString::number(pack.count) + QStringLiteral(" Envase(s)\n");
        list += pack.description.left(20) + u'\n';
    }
    if (items.size() > 3)
        list += QStringLiteral("y otros...");
    m_ui.ReAlerta(QStringLiteral("Retire medicamentos"), list, QString(),
        QStringLiteral("Tiene que retirar ") + n + QStringLiteral(" Envases"));
    return true;
}

void StationLogic::printNote()
{
    StationState &s = m_state;
    if (!m_printers.printers().contains(s.NotePrinter)) {
        m_ui.ReAlerta(QStringLiteral("Problema de Impresora"),
            QStringLiteral("La impresora ") + s.NotePrinter + QStringLiteral(" no está disponible"),
            QStringLiteral("Seleecione otra impresora en configurar o instale esta"), QString());
        return;
    }
    // Row 0 is never read as a product, so fewer than two rows leaves nothing to print.
    if (s.Grid1.rows() < 2)
        return;

    // Lines of one national code print as one product with their packs added.
    QStringList codes;
    QHash<QString, QString> descriptions;
    QHash<QString, int> packs;
    // Example: rows A 1, B 2, A 3 print A with 4 packs under its first description, then B with 2,
    // in first-seen order.
    for (int r = 1; r < s.Grid1.rows(); ++r) {
        const QString code = s.Grid1.text(r, 0);
        if (!packs.contains(code)) {
            codes.append(code);
            descriptions.insert(code, s.Grid1.text(r, 1));
        }
        packs[code] += basicInt(s.Grid1.text(r, 2));
    }

    QStringList lines { QStringLiteral("CIP ") + s.CurrentCip.toUpper(), QString() };
    for (const QString &code : codes) {
        lines.append(descriptions.value(code).left(39));
        lines.append(QString::number(packs.value(code)) + QStringLiteral(" Envase(s)   C.N. ") + code);
        lines.append(QString());
    }
    // An empty return means success; any returned text is shown as the printer problem.
    const QString error = m_printers.print(
        s.NotePrinter, s.NoteFont, lines, m_paths.program(QStringLiteral("\\datos\\NotaPreparacion.pdf")));
    if (!error.isEmpty())
        m_ui.ReAlerta(QStringLiteral("Problema de Impresora"), error, QString(), QString());
}
