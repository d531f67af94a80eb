#pragma once

#include <QString>

class StationLogic;
class StationState;

// The "&Sustituciones" tab: the pharmacist pairs a prescription that still
// lacks packs with a pack waiting in "Sustituir por:" and a substitution
// reason, and "Sustituir" assigns the waiting packs to the prescription's
// lines, never beyond the packs prescribed.
class Substitution
{
public:
    explicit Substitution(StationLogic &station);

    // A click on List2(index) (1 "Prescripción", 2 "Sustituir por:"); the
    // list's selection is already in the state.
    void List2Click(int index);
    // A click on List4(index); a reason chosen shows its full text.
    void List4Click(int index);
    // "Sustituir".
    void Command3Click();

    static QString noReasonText() { return QStringLiteral("***"); }

private:
    StationState &state();
    void updateCommand3();

    StationLogic &m_station;
};
