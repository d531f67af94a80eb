/*
 * Sets the per-unit contribution of sale lines from the prescription-type buttons and lets the
 * pharmacist override one line's contribution or price. applyType picks a block of lines, writes
 * the pressed button's caption into each, asks typeContribution for the amount and its mark, then
 * calls cantidad() with that row current. Function numbers select the rule: 1 the full PVP, 2 and
 * 3 percentages from settings, 4 nothing, 5 an amount asked for.
 */
#include "core/BasicNumber.h"
#include "SaleLine.h"
#include "SaleNumbers.h"
#include "SaleProcedures.h"
#include "SaleProceduresInternal.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

namespace {

using namespace SaleLine;
using SaleProceduresInternal::buttonOf;

} // namespace

void SaleProcedures::applyType(int function)
{
    StationState &s = state();
    GridTable &g = s.Grid1;
    const int last = lastRow();
    if (last < 1)
        return;

    // The open block: the trailing run of lines without a type. When the last
    // line is typed already, the previous block is typed again.
    int desde = last + 1;
    // Walks up from the last line while the type is empty; with rows 1–2 typed and 3–5 empty,
    // desde ends at 3.
    for (int r = last; r >= 1 && g.text(r, PrescriptionType).isEmpty(); --r)
        desde = r;
    // No untyped line: the block starts where the Desde control says, clamped to 1..last, so "7"
    // with five lines gives 5.
    if (desde > last) {
        desde = basicInt(s.control(Control::Desde).text);
        if (desde < 1)
            desde = 1;
        if (desde > last)
            desde = last;
    }
    // Stored back so that pressing another type retypes the same block.
    s.control(Control::Desde).text = QString::number(desde);

    const QString caption = s.Toolbar1[buttonOf(function)].caption;
    for (int r = desde; r <= last; ++r) {
        // Each row is made current before cantidad() runs for it.
        g.setRow(r);
        g.setText(r, PrescriptionType, caption);
        // Mark is cleared first because typeContribution may write a new one.
        g.setText(r, Mark, QString());
        g.setForeColor(r, Mark, kMagenta);
        const Money contribution = typeContribution(function, r);
        g.setText(r, ContributionPerUnit, contribution.toString());
        cantidad();
    }
    showTypedToolbar();
}

Money SaleProcedures::typeContribution(int function, int row)
{
    GridTable &g = state().Grid1;
    const Money pvp = Money::fromText(g.text(row, Pvp));
    if (function == 1)
        return pvp;
    if (function == 5) {
        const Money c = specialContribution(askLine(35, row), pvp);
        g.setText(row, Mark, QStringLiteral("A/E"));
        return c;
    }

    const QString code = g.text(row, ContributionCode);
    // Checks run in order and the first match returns: a condition holding "S/APO" zeroes
    // functions 2 and 3 before the exemption code is looked at.
    if ((function == 2 || function == 3) && g.text(row, Condition).toUpper().contains(QStringLiteral("S/APO"))) {
        g.setText(row, Mark, QStringLiteral("s/a"));
        return Money();
    }
    // Code "01" pays the full PVP for functions 2, 3 and 4.
    if (code == u"01") {
        g.setText(row, Mark, QStringLiteral("Exo"));
        return pvp;
    }

    Money c;
    if (function == 2)
        c = pvp.percent(m_settings.activePercent);
    else if (function == 3)
        c = pvp.percent(m_settings.mutualPercent);
    // Codes starting with '1' replace the percentage with the reduced one, capped at reducedCap;
    // function 4 below still zeroes them.
    if (code.startsWith(u'1')) {
        g.setText(row, Mark, QStringLiteral("Red"));
        c = std::min(pvp.percent(m_settings.reducedPercent), m_settings.reducedCap);
    }
    if (function == 4)
        c = Money();
    // Because applyType wrote the caption before calling this, the "F5" written here replaces it;
    // the warning shows the amount that is still returned.
    if (g.foreColor(row, PrescriptionType) == kRed) {
        g.setText(row, PrescriptionType, QStringLiteral("F5"));
        g.setText(row, Mark, QStringLiteral("A/E"));
        m_station.ui().refresh();
        m_station.ui().ReAlerta(QStringLiteral("PVP superior al de Referencia"),
            g.text(row, Code) + u'\n' + g.text(row, Description),
            QStringLiteral("Si no toma ninguna acción lo vende con aportación especial de ") + SaleNumbers::plainText(c)
                + QStringLiteral(" €"),
            QStringLiteral("NO FINACIADO"));
    }
    return c;
}

Money SaleProcedures::specialContribution(const QString &answer, Money pvp) const
{
    // "K" marks a fixed amount per unit; otherwise the answer is a percentage.
    if (answer.contains(u'K', Qt::CaseInsensitive))
        return Money::fromText(answer);
    return pvp.percent(Percent::fromText(answer));
}

void SaleProcedures::changeContribution()
{
    if (lastRow() < 1)
        return;
    StationState &s = state();
    GridTable &g = s.Grid1;
    const int row = currentLine();
    const QString answer = askLine(35, row);
    // An empty answer leaves the line untouched.
    if (answer.isEmpty())
        return;
    const Money c = specialContribution(answer, Money::fromText(g.text(row, Pvp)));
    g.setText(row, Mark, QStringLiteral("A/E"));
    // The line gets button 5's caption, as applyType with function 5 would give it.
    g.setText(row, PrescriptionType, s.Toolbar1[buttonOf(5)].caption);
    g.setText(row, ContributionPerUnit, c.toString());
    g.setRow(row);
    cantidad();
}

void SaleProcedures::changePrice()
{
    if (lastRow() < 1)
        return;
    GridTable &g = state().Grid1;
    const int row = currentLine();
    // Contributions were derived from the old PVP, so the price can change only on untyped lines.
    if (!g.text(row, PrescriptionType).isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Advertencia"),
            QStringLiteral("Sólo puede modificar PVP si no ha indicado la aportación"),
            QStringLiteral("Elimine la línea, pase el código de nuevo y modifique el PVP"), QString());
        return;
    }
    const Money price = Money::fromText(askLine(36, row));
    // Only a price above zero replaces the old one.
    if (price > Money())
        g.setText(row, Pvp, price.toString());
}
