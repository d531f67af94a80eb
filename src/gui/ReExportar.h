#pragma once

#include "sales/ExportDrives.h"
#include "sales/ExportForm.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class StationLogic;

// The export of the charged sales to a drive for the management program:
// choosing a drive in Drive1 exports at once; Command1 switches to the
// recovery of the last export.
class ReExportar : public QDialog
{
    Q_OBJECT

public:
    ReExportar(StationLogic &station, QWidget *parent = nullptr);

    ExportForm &form() { return m_form; }
    // The drives offered; the machine's by default.
    void setDrives(const QList<ExportDrives::Drive> &drives);

    // The set-up on the first tick of the window's timer.
    void Timer1Tick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void driveChosen(int index);
    void refresh();

    StationLogic &m_station;
    ExportForm m_form;
    QList<ExportDrives::Drive> m_drives;
    bool m_ticked = false;
    QLabel *m_label3;
    QLabel *m_label5;
    QListWidget *m_drive1;
    QPushButton *m_command1;
};
