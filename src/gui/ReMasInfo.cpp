/*
 * Builds the line entry dialog entirely from a MasInfoForm, which decides the captions, whether
 * the text entry and the pick list are shown, and where focus starts. Acceptance always goes
 * through the form's accept: it returns a reply only when the input is enough, otherwise the
 * form's hint is shown in red and the dialog stays open. Enter accepts from anywhere except the
 * cancel button, where it cancels. The form is kept by reference, so it must outlive the dialog.
 */
#include "ReMasInfo.h"

#include "Pictures.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ReMasInfo::ReMasInfo(const MasInfoForm &form, const QString &saleMode, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("ReMasInfo"));
    setWindowTitle(QStringLiteral("QUALDO mini"));

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(Pictures::forSaleMode(saleMode, 48));
    auto *titulo = new QLabel(form.titulo(), this);
    titulo->setObjectName(QStringLiteral("Titulo"));
    QFont bold = titulo->font();
    bold.setBold(true);
    titulo->setFont(bold);
    auto *texto = new QLabel(form.texto(), this);
    texto->setObjectName(QStringLiteral("Texto"));
    texto->setTextFormat(Qt::PlainText);
    texto->setWordWrap(true);

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setVisible(form.hasEntry());

    // The codes stay hidden beside the texts the pharmacist picks from.
    m_codes = new QListWidget(this);
    // Filled in the same order as the texts list, so both share row numbers.
    m_codes->setObjectName(QStringLiteral("List1(0)"));
    m_codes->addItems(form.codes());
    m_codes->hide();
    m_texts = new QListWidget(this);
    m_texts->setObjectName(QStringLiteral("List1(1)"));
    m_texts->addItems(form.texts());
    m_texts->setVisible(form.hasList());
    // The first text is preselected so Enter picks something at once; an empty list leaves the
    // current row at -1.
    if (form.hasList() && m_texts->count() > 0)
        m_texts->setCurrentRow(0);
    connect(m_texts, &QListWidget::itemDoubleClicked, this, &ReMasInfo::tryAccept);

    m_command1 = new QPushButton(form.acceptCaption(), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    // Without auto-default, Enter reaches keyPressEvent instead of pressing a button.
    m_command1->setAutoDefault(false);
    m_command2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setAutoDefault(false);
    connect(m_command1, &QPushButton::clicked, this, &ReMasInfo::tryAccept);
    connect(m_command2, &QPushButton::clicked, this, &QDialog::reject);

    auto *head = new QHBoxLayout;
    head->addWidget(image, 0, Qt::AlignTop);
    head->addWidget(titulo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_command1);
    buttons->addWidget(m_command2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(texto);
    layout->addWidget(m_text1);
    layout->addWidget(m_texts);
    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("Aviso"));
    m_aviso->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_aviso->hide();
    layout->addWidget(m_aviso);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // Cancel takes focus first when the form asks for it, then the list if shown, else the text
    // entry.
    if (form.focusOnCancel())
        m_command2->setFocus();
    else if (form.hasList())
        m_texts->setFocus();
    else
        m_text1->setFocus();
}

void ReMasInfo::tryAccept()
{
    // Both the typed text and the list row are passed whatever is visible; the form decides which
    // one counts.
    if (std::optional<DialogReply> reply = m_form.accept(m_text1->text(), m_texts->currentRow())) {
        m_answer = *reply;
        accept();
        return;
    }
    // The hint label stays hidden until the first failed attempt.
    m_aviso->setText(m_form.missingHint());
    m_aviso->show();
}

void ReMasInfo::keyPressEvent(QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter count.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == m_command2) {
        reject();
        return;
    }
    if (enter) {
        tryAccept();
        return;
    }
    // Escape and every other key keep QDialog's handling, so Escape rejects.
    QDialog::keyPressEvent(event);
}
