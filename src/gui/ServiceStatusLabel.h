#pragma once

#include <QLabel>
#include <QTimer>

class StationLogic;

// The state of the e-prescription service in the main window's status bar,
// looked at every few seconds and read again from the exchange log when it
// changed.
class ServiceStatusLabel : public QLabel
{
    Q_OBJECT

public:
    ServiceStatusLabel(StationLogic &station, QWidget *parent = nullptr);

    void update();

private:
    StationLogic &m_station;
    QTimer m_timer;
    QString m_stamp;
};
