#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class PrescriptionViews;
class StationLogic;
class StationState;

// What follows the service's answer to a confirmation or an annulment: the
// refused lines go to "&Alertas" and are taken off the prescription grid
// with a word to the pharmacist for each pack to take back; after a
// confirmation every newly confirmed pack is handed over to the counter sale
// through "\datos\Dispensado.txt"; then the station moves on by its mode.
class ResultProcessing
{
public:
    ResultProcessing(StationLogic &station, PrescriptionViews &views);

    void Option8();

    // The hand-over records of the confirmed lines of Grid1 for the billing
    // document; lines without packs go back to "Prescripción". Lines that
    // carry no document yet take this one.
    QByteArray handOverRecords(const QString &billingDocument);

    // Told the billing document of a confirmation once its refused packs
    // are taken back, while the grid still shows the confirmed lines.
    void setConfirmed(std::function<void(const QString &billingDocument)> confirmed)
    {
        m_confirmed = std::move(confirmed);
    }

private:
    StationState &state();
    void fillAlerts();
    void annulmentRefused();
    void takeBackRefusedPacks();
    // True when the confirmed packs were written to the hand-over file.
    bool handOver();
    void moveOn(bool refused);

    StationLogic &m_station;
    PrescriptionViews &m_views;
    std::function<void(const QString &)> m_confirmed;
};
