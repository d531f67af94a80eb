/*
 * Drives the station from four timers. Timer1 and timer4 start together: timer1 fires once to end
 * the program or run the command-line query, and timer4 waits for a visible main window before
 * starting timer3. Timer3 polls the hand-off flag every second and, on its first tick, decides the
 * station's role. Timer2 fires once to run acc(0). pauseTimers and resumeTimers nest, and resuming
 * restarts only the timers that were running when the pause began.
 */
#include "StationLogic.h"
#include "StationLogicInternal.h"
#include "StationProcedures.h"
#include "Ui.h"

#include <QScopeGuard>

namespace {

using StationLogicInternal::kCipPrompt;
using StationLogicInternal::kMiniCaption;
using StationLogicInternal::kPrescriptionCaption;

} // namespace

void StationLogic::startTimers()
{
    m_timer1.start();
    m_timer4.start();
}

void StationLogic::pauseTimers()
{
    // Only the outermost pause stops anything; it records which timers were active, so the
    // matching resume restarts just those and leaves stopped ones stopped.
    if (m_timerPauses++ > 0)
        return;
    m_pausedTimers.clear();
    for (QTimer *timer : { &m_timer1, &m_timer2, &m_timer3, &m_timer4 }) {
        if (timer->isActive()) {
            timer->stop();
            m_pausedTimers.append(timer);
        }
    }
}

void StationLogic::resumeTimers()
{
    // A resume without a pause is ignored; only the resume that brings the count back to zero
    // restarts the recorded timers.
    if (m_timerPauses == 0 || --m_timerPauses > 0)
        return;
    for (QTimer *timer : std::as_const(m_pausedTimers))
        timer->start();
    m_pausedTimers.clear();
}

void StationLogic::Timer1Tick()
{
    m_timer1.stop();
    if (m_state.ServiceUser == u"FIN") {
        m_state.CommandLineArg.clear();
        endProgram();
        return;
    }
    // A 16-character argument runs the query once; its 6-character replacement keeps any later
    // tick from running it again.
    if (m_state.CommandLineArg.size() == 16) {
        m_procedures.Option1();
        m_state.CommandLineArg = QStringLiteral("QUALDO");
    }
    refresh();
}

void StationLogic::Timer2Tick()
{
    m_timer2.stop();
    acc(0);
}

void StationLogic::Timer4Tick()
{
    if (!m_ui.isMainWindowVisible())
        return;
    m_timer4.stop();
    // A 1 ms interval makes timer3's first tick come at once; Timer3Tick then slows it to one tick
    // per second.
    m_timer3.setInterval(1);
    m_timer3.start();
}

void StationLogic::Timer3Tick()
{
    // A modal window opened from this tick runs its own event loop, in which
    // the timer fires again; those ticks wait until this one is done.
    if (m_inTimer3)
        return;
    m_inTimer3 = true;
    const auto done = qScopeGuard([this] { m_inTimer3 = false; });

    StationState &s = m_state;
    m_timer3.setInterval(1000);
    s.control(Control::accion).visible = false;
    if (!s.SaleMode.isEmpty())
        return;

    const QString flag = m_handOff.read();
    // An empty read keeps the last flag seen, so a missing value does not undo a "1" or "3".
    if (!flag.isEmpty())
        s.HandOffFlag = flag;

    if (s.HandOffFlag == u"1") {
        m_timer3.stop();
        m_procedures.OpenProductFiles();
        s.StationMode = 1;
        s.control(Control::Frame5).visible = true;
        m_ui.showMainWindow();
        m_handOff.write(u'0');
        s.HandOffFlag = QStringLiteral("0");
        resetPrescriptionWindow();
        refresh();
        return;
    }
    if (s.HandOffFlag == u"3") {
        m_handOff.write(u'0');
        endProgram();
        return;
    }

    // The counter sale and the catalogue open once, when the role is decided.
    // Doing it on every tick would pull the station back into the sale a
    // second after the pharmacist left it for e-prescription dispensing.
    const bool roleDecidedNow = s.StationMode == 0;
    if (roleDecidedNow) {
        // The mode is set to 9 before ReExpandir, which sets StationMode itself, so the checks
        // below see the mode the dialog chose; if the dialog leaves it alone, 9 stays.
        s.StationMode = 9;
        s.caption = kMiniCaption;
        refresh();
        m_ui.ReExpandir();
        s.caption = kPrescriptionCaption;
    }
    if (s.StationMode >= 1 && s.StationMode <= 4)
        s.Toolbar1[10].visible = true;
    if (s.StationMode < 2)
        s.caption = kPrescriptionCaption;
    else if (roleDecidedNow)
        acc(7);
    if (s.StationMode == 1)
        s.iconIsRel = true;
    if (s.StationMode == 4 && roleDecidedNow) {
        s.caption = kMiniCaption;
        refresh();
        m_procedures.ReCatalogo();
    }
    refresh();
}

void StationLogic::resetPrescriptionWindow()
{
    StationState &s = m_state;
    s.control(Control::Label5_0).text.clear();
    s.control(Control::Label5_1).text.clear();
    s.control(Control::SumaT).visible = false;
    s.clearPatientScreen();
    s.control(Control::CIPX).text = kCipPrompt;
    s.control(Control::espera).visible = false;
    s.Grid1.setRows(1);
    s.Grid1.setVisible(false);
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = false;
    s.Toolbar1[10].visible = false;
    s.control(Control::logo).visible = false;
    s.CurrentCip.clear();
}
