/*
 * A modal message window. It shows a picture for the sale mode, a large bold heading, and a framed
 * box with a bold title, a substitution line and a message, followed by an Escape hint. setTexts
 * fills them and hides an empty substitution or message line, so the frame shrinks. setRetry shows
 * a button that accepts the dialog, while Escape rejects it, so the caller can tell the two apart
 * by the result.
 */
#include "ReAlerta.h"

#include "Pictures.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text shows any markup-like characters in a message as they are, and word wrap lets long
// texts grow in height.
QLabel *makeLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ReAlerta::ReAlerta(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReAlerta"));
    setModal(true);
    setWindowTitle(QStringLiteral("QUALDO mini"));

    m_image = makeLabel(QStringLiteral("Image1"), this);
    m_alerta = makeLabel(QStringLiteral("Alerta"), this);
    QFont heading = m_alerta->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    m_alerta->setFont(heading);

    m_shape1 = new QFrame(this);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setFrameShape(QFrame::Box);
    // The three texts are children of the frame and sit inside its box.
    m_titulo = makeLabel(QStringLiteral("Titulo"), m_shape1);
    QFont main = m_titulo->font();
    main.setBold(true);
    m_titulo->setFont(main);
    m_sustituye = makeLabel(QStringLiteral("sustituye"), m_shape1);
    m_mensaje = makeLabel(QStringLiteral("mensaje"), m_shape1);
    auto *shapeLayout = new QVBoxLayout(m_shape1);
    shapeLayout->addWidget(m_titulo);
    shapeLayout->addWidget(m_sustituye);
    shapeLayout->addWidget(m_mensaje);

    m_label2 = makeLabel(QStringLiteral("Label2"), this);
    m_label2->setText(QStringLiteral("Pulse ESCape par continuar"));
    m_label2->setAlignment(Qt::AlignCenter);

    // Never the default button: Enter must not send a request again by
    // accident; it is reached with Tab or Alt+R.
    m_retry = new QPushButton(QStringLiteral("&Reintentar"), this);
    m_retry->setObjectName(QStringLiteral("Reintentar"));
    m_retry->setAutoDefault(false);
    m_retry->setVisible(false);
    connect(m_retry, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(m_image, 0, Qt::AlignTop);
    top->addWidget(m_alerta, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_shape1);
    layout->addWidget(m_label2);
    layout->addWidget(m_retry, 0, Qt::AlignCenter);
    // The minimum width gives wrapped texts room before they break into many lines.
    setMinimumWidth(420);
}

void ReAlerta::setRetry(bool offered)
{
    m_retry->setVisible(offered);
    // The window grows or shrinks as the button appears or goes.
    adjustSize();
}

void ReAlerta::setTexts(const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje,
                        const QString &saleMode)
{
    m_image->setPixmap(Pictures::forSaleMode(saleMode));
    // The "picture" property is "receta" for an empty sale mode and "venta" for any other.
    m_image->setProperty("picture", saleMode.isEmpty() ? QStringLiteral("receta") : QStringLiteral("venta"));
    m_alerta->setText(alerta);
    m_titulo->setText(titulo);
    m_sustituye->setText(sustituye);
    m_sustituye->setVisible(!sustituye.isEmpty());
    m_mensaje->setText(mensaje);
    // Without a third text the frame closes up and the hint moves up with it.
    m_mensaje->setVisible(!mensaje.isEmpty());
    // The frame is resized first so the window's new size uses the frame's new height.
    m_shape1->adjustSize();
    adjustSize();
}
