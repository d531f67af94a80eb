#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QualdoMini;
class TrainingSession;

// What a training run adds to the main window: a coloured band that no
// normal run shows, "FORMACIÓN" in the caption, and the menu of the guided
// cases; in a normal run, the menu item that restarts the station in training.
namespace TrainingView {

void markTraining(QualdoMini &window, TrainingSession &session, const QString &realHome);
void offerTraining(QualdoMini &window, const QString &realHome);

// Starts a new station in training on the real home and closes this one.
void restartInTraining(QualdoMini &window, const QString &realHome, bool reset);

} // namespace TrainingView

// The guided cases: picking one shows what to practise and the CIP to use;
// it types nothing.
class ReFormacion : public QDialog
{
    Q_OBJECT

public:
    ReFormacion(TrainingSession &session, QWidget *parent = nullptr);

private:
    void show(int row);

    TrainingSession &m_session;
    QListWidget *m_cases;
    QLabel *m_description;
    QLabel *m_cip;
};
