#pragma once

#include "shell/MasInfoForm.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The line entry dialog: asks one value in the mode its form gives.
class ReMasInfo : public QDialog
{
    Q_OBJECT

public:
    ReMasInfo(const MasInfoForm &form, const QString &saleMode, QWidget *parent = nullptr);

    DialogReply answer() const { return m_answer; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tryAccept();

    const MasInfoForm &m_form;
    DialogReply m_answer;
    QLineEdit *m_text1;
    QListWidget *m_codes;
    QListWidget *m_texts;
    QLabel *m_aviso = nullptr;
    QPushButton *m_command1;
    QPushButton *m_command2;
};
