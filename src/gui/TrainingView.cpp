/*
 * Adds the training marks and menus to the main window and restarts the program in training.
 * markTraining prefixes the caption, puts an orange band at the top of the central layout and adds
 * a menu to open the cases dialog or to restart with the practice wiped; offerTraining instead
 * adds one item that asks for confirmation and then restarts. Both restarts go through
 * restartInTraining, which launches a detached copy of the executable with the session's arguments
 * and closes this window only once the launch succeeded. ReFormacion lists the session's cases and
 * tells the session which one is chosen each time the selection moves.
 */
#include "TrainingView.h"

#include "QualdoMini.h"
#include "training/TrainingSession.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QVBoxLayout>

namespace TrainingView {

void markTraining(QualdoMini &window, TrainingSession &session, const QString &realHome)
{
    window.setTitlePrefix(QStringLiteral("FORMACIÓN - "));
    auto *band = new QLabel(
        QStringLiteral("FORMACIÓN: práctica con datos inventados. Nada llega al Servicio de Salud, a QualdoVisual "
                       "ni a los archivos de la farmacia."),
        window.centralWidget());
    band->setObjectName(QStringLiteral("BandaFormacion"));
    band->setAlignment(Qt::AlignCenter);
    band->setWordWrap(true);
    band->setStyleSheet(
        QStringLiteral("QLabel { background: #e65100; color: white; font-weight: bold; padding: 4px; }"));
    // The band is inserted only when the central widget's layout is a box layout; otherwise the
    // caption and the menu are the only marks of the training run.
    if (auto *layout = qobject_cast<QBoxLayout *>(window.centralWidget()->layout()))
        layout->insertWidget(0, band);

    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&Formación"));
    menu->setObjectName(QStringLiteral("MenuFormacion"));
    QAction *cases = menu->addAction(QStringLiteral("&Casos de práctica..."));
    cases->setObjectName(QStringLiteral("CasosFormacion"));
    // window and session are captured by reference, so both must outlive the action; the window,
    // as context object, ends the connection when it is destroyed.
    QObject::connect(cases, &QAction::triggered, &window, [&window, &session] {
        ReFormacion dialog(session, &window);
        dialog.exec();
    });
    QAction *reset = menu->addAction(QStringLiteral("Empezar de &nuevo (borra la práctica)"));
    reset->setObjectName(QStringLiteral("FormacionNueva"));
    QObject::connect(
        reset, &QAction::triggered, &window, [&window, realHome] { restartInTraining(window, realHome, true); });
}

void offerTraining(QualdoMini &window, const QString &realHome)
{
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&Formación"));
    menu->setObjectName(QStringLiteral("MenuFormacion"));
    QAction *start = menu->addAction(QStringLiteral("&Practicar en formación"));
    start->setObjectName(QStringLiteral("EntrarFormacion"));
    QObject::connect(start, &QAction::triggered, &window, [&window, realHome] {
        const auto answer = QMessageBox::question(&window, QStringLiteral("Formación"),
            QStringLiteral("La estación se cerrará y se abrirá en formación, con datos inventados. ¿Continuar?"));
        if (answer == QMessageBox::Yes)
            restartInTraining(window, realHome, false);
    });
}

void restartInTraining(QualdoMini &window, const QString &realHome, bool reset)
{
    // The new process is detached so it keeps running after this one exits; if it cannot start,
    // this window stays open and only a warning is shown.
    if (!QProcess::startDetached(
            QCoreApplication::applicationFilePath(), TrainingSession::restartArguments(realHome, reset))) {
        QMessageBox::warning(&window, QStringLiteral("Formación"), QStringLiteral("No se puede abrir la formación"));
        return;
    }
    window.close();
}

} // namespace TrainingView

ReFormacion::ReFormacion(TrainingSession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_cases(new QListWidget(this))
    , m_description(new QLabel(this))
    , m_cip(new QLabel(this))
{
    setObjectName(QStringLiteral("ReFormacion"));
    setWindowTitle(QStringLiteral("Casos de práctica"));
    m_cases->setObjectName(QStringLiteral("ListaCasos"));
    m_description->setObjectName(QStringLiteral("DescripcionCaso"));
    m_description->setWordWrap(true);
    m_cip->setObjectName(QStringLiteral("CipCaso"));
    // Selectable so the CIP can be copied with the mouse; the dialog never types it anywhere
    // itself.
    m_cip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = m_cip->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_cip->setFont(big);
    for (const DemoCase &c : TrainingSession::cases())
        m_cases->addItem(c.name);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Elija un caso con las flechas:"), this));
    layout->addWidget(m_cases);
    layout->addWidget(m_description);
    layout->addWidget(m_cip);
    layout->addWidget(buttons);
    // Connected before setCurrentRow(0), so the first case's description and CIP show on opening
    // and the session is told of that choice at once.
    connect(m_cases, &QListWidget::currentRowChanged, this, &ReFormacion::show);
    m_cases->setCurrentRow(0);
    m_cases->setFocus();
    resize(560, 380);
}

void ReFormacion::show(int row)
{
    // The list is fetched again on each change and indexed by row, so a row maps to the right case
    // only while cases() returns them in the order that filled the list widget.
    const QList<DemoCase> cases = TrainingSession::cases();
    // Row -1, sent when no item is current, and any row past the end leave the labels unchanged.
    if (row < 0 || row >= cases.size())
        return;
    const DemoCase &c = cases.at(row);
    const QString error = m_session.choose(c);
    // A non-empty message from choose() replaces the description; the CIP line is set either way.
    m_description->setText(error.isEmpty() ? c.description : error);
    m_cip->setText(QStringLiteral("CIP: ") + c.cip);
}
