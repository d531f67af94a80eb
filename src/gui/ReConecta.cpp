/*
 * Builds a frameless, always-on-top tool window with a prescription picture and a connecting
 * message. It is shown without activating, takes no focus, and is framed by a green border from
 * its style sheet.
 */
#include "ReConecta.h"

#include "Pictures.h"

#include <QHBoxLayout>
#include <QLabel>

ReConecta::ReConecta(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ReConecta"));
    setWindowTitle(QStringLiteral("QUALDO mini"));
    // Showing it leaves the activation with the window underneath.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(Pictures::prescription(48));
    auto *text = new QLabel(QStringLiteral("Conectando con el Servicio de Salud de Castilla-La Mancha..."), this);
    text->setObjectName(QStringLiteral("Label1"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(image);
    layout->addWidget(text);
    setStyleSheet(QStringLiteral("ReConecta { border: 2px solid #007a5e; background: white; }"));
}
