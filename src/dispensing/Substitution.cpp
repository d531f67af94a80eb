/*
 * Pairs a selected prescription (List2[1]) with a waiting pack (List2[2]) and a reason (List4[1]).
 * Command3 appears only while all three lists have a selection. Its click writes the substitute
 * onto the Grid1 rows of the prescribed code, one pack at a time, until each row reaches its
 * prescribed count. It warns about any packs left over, then drops both paired items and clears
 * all three selections.
 */
#include "Substitution.h"

#include "core/BasicNumber.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"
#include "shell/WaitingPack.h"

Substitution::Substitution(StationLogic &station)
    : m_station(station)
{
    StationState &s = state();
    s.control(Control::Label6).text
        = QStringLiteral("Selecione una PRESCRIPCION y su SUSTITUTO. Indique el motivo y pulse en Sustituir");
    s.control(Control::Label4_0).text = QStringLiteral(" Preparado");
    // Command3 stays hidden until updateCommand3 finds a selection in all three lists.
    s.control(Control::Label4_0).visible = false;
    s.control(Control::Label4_1).text = QStringLiteral(" Prescripción");
    s.control(Control::Label4_2).text = QStringLiteral(" Sustituir por:");
    s.control(Control::Label7).text = noReasonText();
    s.control(Control::Command3).visible = false;
}

StationState &Substitution::state()
{
    return m_station.state();
}

void Substitution::updateCommand3()
{
    StationState &s = state();
    const bool ready = s.List2[1].listIndex() >= 0 && s.List2[2].listIndex() >= 0 && s.List4[1].listIndex() >= 0;
    s.control(Control::Command3).visible = ready;
}

void Substitution::List2Click(int index)
{
    Q_UNUSED(index);
    updateCommand3();
}

void Substitution::List4Click(int index)
{
    StationState &s = state();
    // Both reason lists share one index, so the index is clamped to 0 or 1. The label comes from
    // column 1 of ReasonCodes[0], and a selection outside that table leaves Label7 as it was.
    const int selected = s.List4[size_t(qBound(0, index, 1))].listIndex();
    if (selected >= 0 && selected < int(s.ReasonCodes[0].size()))
        s.control(Control::Label7).text = s.ReasonCodes[0][size_t(selected)][1];
    updateCommand3();
}

void Substitution::Command3Click()
{
    StationState &s = state();
    ListBox &prescriptions = s.List2[1];
    ListBox &waitingList = s.List2[2];
    ListBox &reasons = s.List4[1];
    // A click that arrives after a selection was lost only hides the button.
    if (prescriptions.listIndex() < 0 || waitingList.listIndex() < 0 || reasons.listIndex() < 0) {
        s.control(Control::Command3).visible = false;
        return;
    }

    const QString prescription = prescriptions.selectedText();
    const WaitingPack waiting = WaitingPack::fromItem(waitingList.selectedText());
    // The first six characters of a prescription item are its code, which is matched against
    // List3.
    const QString prescribedCode = prescription.left(6);
    const QString &substituteCode = waiting.code;
    const QString &substituteDescription = waiting.description;
    const QString reasonLabel = reasons.selectedText();
    // List4[0] holds the reason codes in the same order as the labels in List4[1].
    const QString reasonCode = s.List4[0].item(reasons.listIndex());
    int remaining = waiting.count;
    const int waitingPacks = remaining;

    const int remembered = s.RememberedRow;
    GridTable &g = s.Grid1;
    if (g.rows() > 1) {
        // The row handler is silenced while the cells change.
        s.RememberedRow = 999;
        for (int i = 1; i < g.rows() && remaining > 0; ++i) {
            if (s.List3.item(i) != prescribedCode)
                continue;
            const int prescribed = basicInt(g.text(i, 2));
            int dispensed = basicInt(g.text(i, 5));
            int used = 0;
            // Example: a row with 3 prescribed and 1 dispensed, and 4 waiting packs, takes 2 packs
            // and moves to 3 dispensed. The other 2 packs go to the next row with the same code. A
            // row that is already full is left unchanged.
            for (int n = 0; n < remaining; ++n) {
                if (prescribed <= dispensed)
                    break;
                ++used;
                ++dispensed;
                g.setText(i, 3, substituteCode);
                g.setText(i, 4, substituteDescription);
                g.setText(i, 5, QString::number(dispensed));
                g.setText(i, 9, reasonLabel);
                g.setText(i, 15, reasonCode);
            }
            remaining -= used;
        }
    }

    // Example: 4 waiting packs with only 2 placed shows "Quite 2 envase(s)" and "TIENE QUE
    // DISPENSAR 2".
    if (remaining > 0) {
        m_station.ui().ReAlerta(QStringLiteral("Demasiados envases"), substituteCode + u'\n' + substituteDescription,
            QStringLiteral("en sustitución de:\n") + prescription,
            QStringLiteral("Quite ") + QString::number(remaining) + QStringLiteral(" envase(s)\nTIENE QUE DISPENSAR ")
                + QString::number(waitingPacks - remaining));
    }

    // Both items go away even when no pack could be placed.
    prescriptions.removeItem(prescriptions.listIndex());
    waitingList.removeItem(waitingList.listIndex());
    reasons.setListIndex(-1);
    prescriptions.setListIndex(-1);
    waitingList.setListIndex(-1);

    // If 999 were restored, the row handler would stay silenced, so 0 takes its place.
    s.RememberedRow = remembered == 999 ? 0 : remembered;
    s.control(Control::Command3).visible = false;
    // The preparation note needs a printer; without one its button stays off.
    if (!s.NotePrinter.isEmpty())
        s.Toolbar1[2].enabled = true;
    // Packs placed by substitution alone must be confirmable too.
    if (remaining < waitingPacks)
        s.Toolbar1[3].enabled = true;
}
