#pragma once

#include <QDialog>

class QLineEdit;

// Asks the service password at start when no keyring gave it: the user's
// name, why it is asked, and a masked entry. What is typed goes only to the
// caller, which keeps it in memory.
class ServicePasswordDialog : public QDialog
{
    Q_OBJECT

public:
    ServicePasswordDialog(const QString &user, const QString &reason, QWidget *parent = nullptr);

    QString password() const;

private:
    QLineEdit *m_password;
};
