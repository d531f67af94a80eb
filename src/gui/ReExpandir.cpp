/*
 * Builds a dialog that shows a backup expansion's progress and offers the view methods the
 * expansion calls while it runs. The first constructor loads the expansion and polls every 10 ms
 * until the dialog is visible, then stops the timer and runs the expansion once with this dialog
 * as its view. The second constructor builds the same window with no expansion and an empty
 * message. The setters repaint at once, and pause keeps the window painting without handling user
 * input.
 */
#include "ReExpandir.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

ReExpandir::ReExpandir(BackupExpansion &expansion, const QString &makerUrl, QWidget *parent)
    : QDialog(parent)
    , m_expansion(&expansion)
{
    build(makerUrl);
    m_expansion->load();
    auto *timer1 = new QTimer(this);
    timer1->setObjectName(QStringLiteral("Timer1"));
    timer1->setInterval(10);
    // Polling until visible means run() starts only once the dialog is on screen, however late the
    // dialog is shown.
    connect(timer1, &QTimer::timeout, this, [this, timer1] {
        if (!isVisible())
            return;
        timer1->stop();
        timer1Tick();
    });
    timer1->start();
}

ReExpandir::ReExpandir(QWidget *parent)
    : QDialog(parent)
{
    // With no expansion, the maker link stays hidden and Continuar only accepts.
    build(QString());
    m_label3->clear();
}

void ReExpandir::build(const QString &makerUrl)
{
    setObjectName(QStringLiteral("ReExpandir"));
    setWindowTitle(QStringLiteral("QUALDO mini"));

    auto *frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setAutoFillBackground(true);
    QPalette white = frame1->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame1->setPalette(white);

    m_label2 = new QLabel(QStringLiteral("Recupera Copia Seguridad"), frame1);
    m_label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = m_label2->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    m_label2->setFont(bold);
    m_label3 = new QLabel(QStringLiteral("No ha entrado a Receta Electrónica desde la pantalla de ventas de Qualdo"), frame1);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setWordWrap(true);
    m_progress = new QProgressBar(frame1);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_command1 = new QPushButton(QStringLiteral("&Continuar"), frame1);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->hide();
    connect(m_command1, &QPushButton::clicked, this, [this] {
        // m_expansion is null when built with the second constructor.
        if (m_expansion)
            m_expansion->continueClicked();
        accept();
    });
    auto *label4 = new QLabel(frame1);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setText(QStringLiteral("<a href=\"maker\">velmarcó software</a>"));
    // Its target is the fixed word "maker"; makerUrl only decides whether it shows.
    label4->setVisible(!makerUrl.isEmpty());
    connect(label4, &QLabel::linkActivated, this, &ReExpandir::makerLinkClicked);

    auto *inner = new QVBoxLayout(frame1);
    inner->addWidget(m_label2);
    inner->addWidget(m_label3);
    inner->addWidget(m_progress);
    inner->addWidget(m_command1, 0, Qt::AlignRight);
    inner->addWidget(label4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame1);
    setMinimumWidth(420);
}

void ReExpandir::timer1Tick()
{
    // m_ran keeps the expansion to a single run.
    if (m_ran || !m_expansion)
        return;
    m_ran = true;
    m_expansion->run(*this);
}

void ReExpandir::setTitle(const QString &text)
{
    m_label2->setText(text);
    // repaint draws at once rather than waiting for the event loop to come back.
    m_label2->repaint();
}

void ReExpandir::setMessage(const QString &text)
{
    m_label3->setText(text);
    m_label3->repaint();
}

void ReExpandir::setProgress(int percent)
{
    m_progress->setValue(percent);
    m_progress->repaint();
}

void ReExpandir::showContinue()
{
    m_command1->show();
    m_command1->setFocus();
}

void ReExpandir::pause(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // Each pass handles pending non-input events for up to 50 ms, then sleeps 20 ms; clicks and
    // keys are left for later. Zero milliseconds returns at once.
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(20);
    }
}

void ReExpandir::messageBox(const QString &text)
{
    // Blocks in a modal box until the user closes it.
    QMessageBox::information(this, QStringLiteral("QUALDO mini"), text);
}

void ReExpandir::finish()
{
    // Closes like Continuar but without calling the expansion's continueClicked.
    accept();
}
