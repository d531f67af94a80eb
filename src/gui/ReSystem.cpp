/*
 * Builds a form of four labelled combo boxes with an accept button that only closes the dialog;
 * only the first combo gets items, the community names read from communitiesPath once the event
 * loop runs.
 */
#include "ReSystem.h"

#include "shell/Communities.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ReSystem::ReSystem(const QString &communitiesPath, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReSystem"));
    setWindowTitle(QStringLiteral("Configuración del sistema"));
    auto *form = new QFormLayout;
    const QString labels[4] = {QStringLiteral("Comunidad Autónoma"), QStringLiteral("Receta Electrónica"),
                               QStringLiteral("Catálogo"), QStringLiteral("Pedidos")};
    // The combos are named Combo1(0) to Combo1(3) in the order of the labels.
    QComboBox *combos[4];
    for (int i = 0; i < 4; ++i) {
        combos[i] = new QComboBox(this);
        combos[i]->setObjectName(QStringLiteral("Combo1(%1)").arg(i));
        form->addRow(labels[i], combos[i]);
    }
    auto *accept = new QPushButton(QStringLiteral("&Aceptar"), this);
    accept->setObjectName(QStringLiteral("Command1"));
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(accept, 0, Qt::AlignRight);

    QComboBox *communities = combos[0];
    // The pointer and path are captured by value because the lambda runs after the constructor has
    // returned; deferring the read lets the window appear before the file is read.
    QTimer::singleShot(0, this, [communities, communitiesPath] { communities->addItems(Communities::read(communitiesPath)); });
}
