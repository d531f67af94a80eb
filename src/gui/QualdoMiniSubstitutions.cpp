/*
 * Keyboard handling for the substitution tab, SSTab1 index 1. substitutionKey takes the keys of
 * the substitution lists and Command3. Tab and Backtab walk the stops that substitutionStops
 * lists. The arrows, Home, End and Enter move the station's ListBox selection through
 * chooseInList, which runs the choice's handler and redraws from the state. Escape hands the focus
 * back to the window, and unhandled keys go to the window's keyPressEvent.
 */
#include "QualdoMini.h"

#include "shell/GridTable.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

// The stops are the choice lists in m_substitutionChoices order, then Command3, but only while it
// is visible.
QList<QWidget *> QualdoMini::substitutionStops() const
{
    QList<QWidget *> stops;
    for (const SubstitutionChoice &choice : m_substitutionChoices)
        stops.append(choice.list);
    if (m_command3->isVisible())
        stops.append(m_command3);
    return stops;
}

bool QualdoMini::substitutionFocus(QWidget *from, bool backwards)
{
    // Returns false when the substitution tab is not the one shown, so Tab then does nothing here.
    if (m_ssTab1->currentIndex() != 1 || !m_ssTab1->isVisible())
        return false;
    const QList<QWidget *> stops = substitutionStops();
    // A null widget starts at the first stop, or at the last when going backwards. With three
    // stops, Tab from the last gives index 3, which is out of range. A widget not in the list
    // gives indexOf -1, so forward lands on 0 and backwards on -2.
    qsizetype next = from ? stops.indexOf(from) + (backwards ? -1 : 1) : (backwards ? stops.size() - 1 : 0);
    if (next < 0 || next >= stops.size()) {
        // Past either end the keys go back to the station.
        setFocus();
        return true;
    }
    stops.at(next)->setFocus();
    return true;
}

void QualdoMini::chooseInList(const SubstitutionChoice &choice, int row)
{
    // A row outside the list is ignored; this is what keeps Up, Down and End safe on an empty
    // list.
    if (row < 0 || row >= choice.list->count())
        return;
    // The state's index is set before the view's row and before the handler runs, so the handler
    // sees the new choice.
    choice.box->setListIndex(row);
    choice.list->setCurrentRow(row);
    choice.handler();
    refreshFromState();
}

bool QualdoMini::substitutionKey(QWidget *widget, QKeyEvent *key)
{
    const int code = key->key();
    const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
    if (code == Qt::Key_Tab || code == Qt::Key_Backtab)
        return substitutionFocus(widget, code == Qt::Key_Backtab);
    if (code == Qt::Key_Escape) {
        setFocus();
        return true;
    }
    // A code being typed or read still goes to the station, Enter included.
    if (enter && !m_station.state().EntryBuffer.isEmpty()) {
        keyPressEvent(key);
        return true;
    }
    if (widget == m_command3) {
        if (enter || code == Qt::Key_Space) {
            m_command3->click();
            setFocus();
            return true;
        }
        keyPressEvent(key);
        return true;
    }
    for (const SubstitutionChoice &choice : std::as_const(m_substitutionChoices)) {
        if (choice.list != widget)
            continue;
        const int count = choice.list->count();
        // The station's selection, not the toolkit's cursor, which sits on the
        // first entry as soon as the list has the focus.
        const int row = choice.box->listIndex();
        switch (code) {
        case Qt::Key_Up:
            // Up from row 0, or with no choice (-1), stays at 0; Down with no choice goes to 0 and
            // stops at count - 1; on an empty list both give -1 or 0, which chooseInList drops.
            chooseInList(choice, row <= 0 ? 0 : row - 1);
            return true;
        case Qt::Key_Down:
            chooseInList(choice, row < 0 ? 0 : qMin(count - 1, row + 1));
            return true;
        case Qt::Key_Home:
            chooseInList(choice, 0);
            return true;
        case Qt::Key_End:
            chooseInList(choice, count - 1);
            return true;
        default:
            break;
        }
        if (enter) {
            // Enter takes the entry under the cursor and moves on.
            chooseInList(choice, row < 0 ? 0 : row);
            substitutionFocus(widget, false);
            return true;
        }
    }
    // A list's other keys and any widget not matched above end up here, so the station still sees
    // them.
    keyPressEvent(key);
    return true;
}
