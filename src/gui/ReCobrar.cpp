/*
 * Builds the charging dialog around a CobrarForm that holds the total and decides each step. Enter
 * in the amount box passes the text to the form, writes back the text it returns and shows its
 * hint. It then closes, stays, or opens the client frame. Enter in the client box closes only if
 * the form accepts the name. Focusing or clicking the amount box again clears and hides the client
 * part and the notice, and finalizar stores the form's answer from both texts and accepts.
 */
#include "ReCobrar.h"

#include "Pictures.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ReCobrar::ReCobrar(Money total, QWidget *parent)
    : QDialog(parent)
    , m_form(total)
{
    setObjectName(QStringLiteral("ReCobrar"));
    setWindowTitle(QStringLiteral("QUALDO mini"));

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(Pictures::sale(48));
    auto *importe = new QLabel(m_form.importe(), this);
    importe->setObjectName(QStringLiteral("Importe"));
    QFont big = importe->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    importe->setFont(big);
    importe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *caja = new QLabel(QStringLiteral("A Caja"), this);
    caja->setObjectName(QStringLiteral("Label1"));
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    // The amount entry uses the same enlarged bold font as the total.
    m_text1->setFont(big);
    m_text1->setAlignment(Qt::AlignRight);
    m_text1->installEventFilter(this);

    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameShape(QFrame::Box);
    auto *nombre = new QLabel(QStringLiteral("Nombre del cliente"), m_frame1);
    nombre->setObjectName(QStringLiteral("Label2"));
    m_text2 = new QLineEdit(m_frame1);
    m_text2->setObjectName(QStringLiteral("Text2"));
    auto *minimo = new QLabel(QStringLiteral("Mínimo 5 carateres"), m_frame1);
    minimo->setObjectName(QStringLiteral("Label3"));
    auto *frameLayout = new QVBoxLayout(m_frame1);
    frameLayout->addWidget(nombre);
    frameLayout->addWidget(m_text2);
    frameLayout->addWidget(minimo);
    // Hidden until the form asks for a client.
    m_frame1->hide();

    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("Aviso"));
    m_aviso->setWordWrap(true);
    m_aviso->setStyleSheet(QStringLiteral("color: #a00000;"));
    // Hidden until showHint receives non-empty text.
    m_aviso->hide();

    auto *hint = new QLabel(QStringLiteral("ESCape Cancelar"), this);
    hint->setObjectName(QStringLiteral("Label4"));

    auto *top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addWidget(importe, 1);
    auto *till = new QHBoxLayout;
    till->addWidget(caja);
    till->addWidget(m_text1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(till);
    layout->addWidget(m_frame1);
    layout->addWidget(m_aviso);
    layout->addWidget(hint);
    setMinimumWidth(360);

    connect(m_text1, &QLineEdit::returnPressed, this, &ReCobrar::text1Enter);
    connect(m_text2, &QLineEdit::returnPressed, this, &ReCobrar::text2Enter);
    m_text1->setFocus();
}

bool ReCobrar::eventFilter(QObject *watched, QEvent *event)
{
    // Going back to the amount starts the client over.
    if (watched == m_text1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)) {
        m_text2->clear();
        m_frame1->hide();
        m_aviso->hide();
    }
    // The event is never consumed here; the box still gets its focus and click.
    return QDialog::eventFilter(watched, event);
}

void ReCobrar::text1Enter()
{
    const CobrarForm::AmountEntry entry = m_form.enterAmount(m_text1->text());
    // The box shows whatever text the form returns for the entry.
    m_text1->setText(entry.text1);
    showHint(m_form.amountHint(entry));
    switch (entry.step) {
    case CobrarForm::Step::Close:
        finalizar();
        break;
    case CobrarForm::Step::AskClient:
        // The client frame opens and takes the focus; its Enter goes to text2Enter.
        m_frame1->show();
        m_text2->setFocus();
        break;
    case CobrarForm::Step::Stay:
        break;
    }
}

void ReCobrar::text2Enter()
{
    // A rejected name keeps the dialog open with the form's client hint.
    if (m_form.acceptsClient(m_text2->text()))
        finalizar();
    else
        showHint(CobrarForm::clientHint());
}

void ReCobrar::showHint(const QString &text)
{
    m_aviso->setText(text);
    // An empty text hides the notice instead of leaving a blank line.
    m_aviso->setVisible(!text.isEmpty());
}

void ReCobrar::finalizar()
{
    // Built from both boxes as they stand when the dialog closes.
    m_answer = CobrarForm::finalizar(m_text1->text(), m_text2->text());
    accept();
}
