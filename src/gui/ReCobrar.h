#pragma once

#include "sales/CobrarForm.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;

// The charging window: the total, the amount put into the till and, when it
// is less than the total, the client who owes the rest.
class ReCobrar : public QDialog
{
    Q_OBJECT

public:
    explicit ReCobrar(Money total, QWidget *parent = nullptr);

    // (amount into the till, client); both empty when cancelled.
    DialogReply answer() const { return m_answer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void text1Enter();
    void text2Enter();
    // Keeps the answer and closes the window.
    void finalizar();
    // A short line under the entries saying why Enter did not close.
    void showHint(const QString &text);

    CobrarForm m_form;
    DialogReply m_answer;
    QLineEdit *m_text1;
    QLineEdit *m_text2;
    QFrame *m_frame1;
    QLabel *m_aviso;
};
