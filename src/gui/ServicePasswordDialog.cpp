/*
 * Builds a modal prompt with a bold heading naming the user, a wrapping label with the reason, a
 * masked entry and Aceptar/Cancelar buttons. The caller runs exec() and then reads password(),
 * which gives back the typed text only when the dialog ended accepted, so a cancelled prompt
 * yields an empty string. The object names set on each widget give tests and style sheets fixed
 * handles to find them.
 */
#include "ServicePasswordDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ServicePasswordDialog::ServicePasswordDialog(const QString &user, const QString &reason, QWidget *parent)
    : QDialog(parent)
    , m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ServicePasswordDialog"));
    setWindowTitle(QStringLiteral("Clave del servicio"));
    auto *layout = new QVBoxLayout(this);

    auto *heading = new QLabel(QStringLiteral("Clave del usuario %1 en el Servicio de Salud").arg(user), this);
    heading->setObjectName(QStringLiteral("usuario"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto *why = new QLabel(reason, this);
    why->setObjectName(QStringLiteral("motivo"));
    why->setWordWrap(true);
    layout->addWidget(why);

    m_password->setObjectName(QStringLiteral("clave"));
    m_password->setEchoMode(QLineEdit::Password);
    // Not offered to input methods or clipboard managers either.
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    layout->addWidget(m_password);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    setMinimumWidth(460);
    // Focus starts in the entry so the user can type without clicking first.
    m_password->setFocus();
}

QString ServicePasswordDialog::password() const
{
    // result() holds the code exec() ended with; closing the window rejects, and before exec() the
    // result is Rejected, so in those cases typed text is never returned.
    return result() == QDialog::Accepted ? m_password->text() : QString();
}
