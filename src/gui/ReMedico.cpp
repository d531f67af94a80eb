/*
 * Builds the modal prescriber-alert dialog for one prescription line: its code and name above a
 * message field and an urgency checkbox. ReMedicoForm::accept turns the message and the checkbox
 * into a DialogReply; when it returns none, the dialog stays open without any hint and the answer
 * keeps its previous value. Enter accepts unless focus is on the cancel button, which
 * keyPressEvent recognises by its object name.
 */
#include "ReMedico.h"

#include "Pictures.h"
#include "recas/ReMedicoForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text, so a code or name holding markup-like characters is shown as typed.
QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ReMedico::ReMedico(const QString &cn, const QString &nombre, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReMedico"));
    setWindowTitle(QStringLiteral("QUALDO mini"));
    setModal(true);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(Pictures::prescription(48));
    QLabel *label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("Alerta al médico"), this);
    QFont heading = label2->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    label2->setFont(heading);

    QLabel *cnLabel = makeLabel(QStringLiteral("CN"), cn, this);
    QLabel *nombreLabel = makeLabel(QStringLiteral("Nombre"), nombre, this);
    nombreLabel->setWordWrap(true);
    QLabel *label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("Mensaje al médico:"), this);

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_check1 = new QCheckBox(QStringLiteral("Urgente"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));

    // Here Command2 is the accept button and Command1 the cancel button; keyPressEvent depends on
    // the name Command1 meaning cancel.
    auto *command2 = new QPushButton(QStringLiteral("&Aceptar"), this);
    command2->setObjectName(QStringLiteral("Command2"));
    // Auto-default is off on both buttons so that Enter is routed through keyPressEvent.
    command2->setAutoDefault(false);
    auto *command1 = new QPushButton(QStringLiteral("&Cancelar"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setAutoDefault(false);
    connect(command2, &QPushButton::clicked, this, &ReMedico::tryAccept);
    connect(command1, &QPushButton::clicked, this, &QDialog::reject);

    auto *head = new QHBoxLayout;
    head->addWidget(image, 0, Qt::AlignTop);
    head->addWidget(label2, 1);
    auto *line = new QGridLayout;
    line->addWidget(cnLabel, 0, 0, Qt::AlignTop);
    line->addWidget(nombreLabel, 0, 1);
    line->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_check1);
    buttons->addStretch();
    buttons->addWidget(command2);
    buttons->addWidget(command1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(line);
    layout->addWidget(label3);
    layout->addWidget(m_text1);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    m_text1->setFocus();
}

void ReMedico::tryAccept()
{
    // Failure shows nothing; the user can edit the message and try again.
    if (std::optional<DialogReply> reply = ReMedicoForm::accept(m_text1->text(), m_check1->isChecked())) {
        m_answer = *reply;
        accept();
    }
}

void ReMedico::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Command1 is the cancel button, so Enter there rejects instead of sending the alert.
        if (focusWidget() && focusWidget()->objectName() == u"Command1")
            reject();
        else
            tryAccept();
        return;
    }
    // Escape rejects through QDialog, which leaves the answer empty.
    QDialog::keyPressEvent(event);
}
