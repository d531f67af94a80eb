/*
 * Fixes the dialog's title and text from the mode when it is built, reading the current row of
 * Grid1 and, for mode 2, the reason codes; the caption, the hint and the answer on accept then
 * depend on the mode alone. Modes 35 to 37 show the row's product, mode 14 a fixed request, and
 * mode 2 the row's nonempty cells with a list of reasons. Any other mode shows the caller's
 * heading and text.
 */
#include "MasInfoForm.h"

MasInfoForm::MasInfoForm(const StationState &state, int dialogMode, const QString &heading, const QString &text)
    : m_mode(dialogMode)
{
    const GridTable &g = state.Grid1;
    const int row = g.row();
    // Columns 0 and 1 of the current row, one on each line.
    const QString codeAndName = g.text(row, 0) + u'\n' + g.text(row, 1);
    switch (dialogMode) {
    case 37:
        m_titulo = QStringLiteral("Anotar encargos");
        m_texto = codeAndName;
        break;
    case 36:
        m_titulo = QStringLiteral("Indique el PVP");
        m_texto = codeAndName;
        break;
    case 35:
        m_titulo = QStringLiteral("Aportación especial");
        // Mode 35 shows the text of column 1, then the rules for the amount, then the text of
        // column 4 after "P.V.P.".
        m_texto = g.text(row, 1) + QStringLiteral("\nCant     = Aportación en %\nCant K = Aportacion fija\n\n\nP.V.P. ")
                  + g.text(row, 4);
        break;
    case 14:
        m_titulo = QStringLiteral("Documento de Facturación");
        m_texto = QStringLiteral("Indique el documento de facturación");
        break;
    case 2: {
        m_titulo = QStringLiteral("Motivo de la anulación");
        QStringList cells;
        for (int c = 0; c < g.columns(); ++c) {
            const QString cell = g.text(row, c).trimmed();
            if (!cell.isEmpty())
                cells.append(cell);
        }
        m_texto = cells.join(QStringLiteral("  "));
        // Only reasons 0 to 9 of ReasonCodes[2] are offered, and those with an empty code are
        // skipped, so a list index need not equal the reason number: with reason 3 empty, the
        // fourth entry is reason 4.
        for (int r = 0; r <= 9; ++r) {
            const auto &reason = state.ReasonCodes[2][r];
            if (reason[0].isEmpty())
                continue;
            m_codes.append(reason[0]);
            m_texts.append(reason[1]);
        }
        break;
    }
    default:
        m_titulo = heading;
        m_texto = text;
        break;
    }
}

QString MasInfoForm::acceptCaption() const
{
    // Mode 24 gets "Con&Tinuar" too, although its texts come from the caller.
    return m_mode == 35 || m_mode == 24 ? QStringLiteral("Con&Tinuar") : QStringLiteral("&Aceptar");
}

QString MasInfoForm::missingHint() const
{
    switch (m_mode) {
    case 2:
        return QStringLiteral("Elija un motivo de la lista");
    case 14:
        return QStringLiteral("Teclee el número del documento de facturación, o pulse Cancelar");
    default:
        return QStringLiteral("Teclee un valor, o pulse Cancelar");
    }
}

std::optional<DialogReply> MasInfoForm::accept(const QString &entry, int selectedReason) const
{
    // Mode 24 has no entry, so accepting always answers "1".
    if (m_mode == 24)
        return DialogReply{QStringLiteral("1"), QString()};
    if (m_mode == 2) {
        // A list index outside the offered reasons, -1 for none, keeps the dialog open.
        if (selectedReason < 0 || selectedReason >= m_codes.size())
            return std::nullopt;
        return DialogReply{m_codes.at(selectedReason), m_texts.at(selectedReason)};
    }
    // An empty entry keeps the dialog open; any other entry is passed on as typed, without
    // trimming.
    if (entry.isEmpty())
        return std::nullopt;
    return DialogReply{entry, QString()};
}
