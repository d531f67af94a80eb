#pragma once

#include <QDialog>

class NotePrinterBackend;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class StationLogic;

// The configuration window: pharmacy code, service user and password, the
// note's printer and font, and the reader switch.
class REconfigurar : public QDialog
{
    Q_OBJECT

public:
    REconfigurar(StationLogic &station, QWidget *parent = nullptr);

    // Timer2: fills the controls from the station's settings.
    void fill();
    // Command1 ("&Guardar").
    void save();

private:
    void loadFonts(const QString &printer);
    void updatePasswordNote();

    StationLogic &m_station;
    QLineEdit *m_text1[3];
    QComboBox *m_combo1;
    QComboBox *m_combo2;
    QCheckBox *m_remember;
    QCheckBox *m_swapYZ;
    QCheckBox *m_log;
    QLabel *m_image;
    QLabel *m_passwordNote;
};
