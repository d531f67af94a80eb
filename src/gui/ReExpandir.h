#pragma once

#include "backup/BackupExpansion.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The backup expansion window: runs the procedure once it is visible and
// shows its progress. Made without an expansion, it is only a notice with a
// title and a progress bar (the catalogue's loading notice).
class ReExpandir : public QDialog, public ExpansionView
{
    Q_OBJECT

public:
    ReExpandir(BackupExpansion &expansion, const QString &makerUrl, QWidget *parent = nullptr);
    explicit ReExpandir(QWidget *parent = nullptr);

    void setTitle(const QString &text) override;
    void setMessage(const QString &text) override;
    void setProgress(int percent) override;
    void showContinue() override;
    void pause(int milliseconds) override;
    void messageBox(const QString &text) override;
    void finish() override;

signals:
    void makerLinkClicked();

private:
    void build(const QString &makerUrl);
    void timer1Tick();

    BackupExpansion *m_expansion = nullptr;
    QLabel *m_label2;
    QLabel *m_label3;
    QProgressBar *m_progress;
    QPushButton *m_command1;
    bool m_ran = false;
};
