#pragma once

#include "shell/StationState.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

// The prescriber-alert window: the prescription line, the message to the
// doctor and whether it is urgent.
class ReMedico : public QDialog
{
    Q_OBJECT

public:
    ReMedico(const QString &cn, const QString &nombre, QWidget *parent = nullptr);

    // Grade and folded message; both empty unless accepted.
    DialogReply answer() const { return m_answer; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tryAccept();

    DialogReply m_answer;
    QLineEdit *m_text1;
    QCheckBox *m_check1;
};
