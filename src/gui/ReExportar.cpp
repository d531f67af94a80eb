/*
 * Builds the export dialog over an ExportForm, which holds all the export state, and mirrors it on
 * screen. Each user action (choosing a drive, pressing Command1, the first tick after showing) is
 * handed to the form, then refresh copies the form's texts and widget visibility back into the
 * window. The drive list is kept row for row in step with m_drives, so a list row is also an index
 * into m_drives. The form's set-up runs once, on a zero-delay timer after the window first
 * appears, and the dialog closes itself only when a drive choice leaves the form finished.
 */
#include "ReExportar.h"

#include "Pictures.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// m_drives starts as the machine's drives; setDrives below fills the list widget from it and may
// later replace it.
ReExportar::ReExportar(StationLogic &station, QWidget *parent)
    : QDialog(parent)
    , m_station(station)
    , m_form(station.paths())
    , m_drives(ExportDrives::list(station.paths()))
{
    setObjectName(QStringLiteral("ReExportar"));
    setWindowTitle(QStringLiteral("Exportar Dispensaciones"));

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(Pictures::forSaleMode(station.state().SaleMode, 64));
    auto *label2 = new QLabel(QStringLiteral("Exportar dispensaciones"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    QFont heading = label2->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    label2->setFont(heading);
    m_label3 = new QLabel(this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_drive1 = new QListWidget(this);
    m_drive1->setObjectName(QStringLiteral("Drive1"));
    m_drive1->setMinimumHeight(90);
    m_command1 = new QPushButton(QStringLiteral("Recuperar Datos Ya Exportados"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    // Enter in the drive list chooses the drive, not the button.
    m_command1->setAutoDefault(false);
    m_label5 = new QLabel(this);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setWordWrap(true);
    m_label5->setTextFormat(Qt::PlainText);
    // Three text lines plus 4 pixels, so the message area keeps its height as the message changes;
    // with a 15 px line that is 49 px.
    m_label5->setMinimumHeight(m_label5->fontMetrics().height() * 3 + 4);
    auto *label4 = new QLabel(QStringLiteral("ESCape Cancelar"), this);
    label4->setObjectName(QStringLiteral("Label4"));

    auto *texts = new QVBoxLayout;
    texts->addWidget(label2);
    texts->addWidget(m_label3);
    texts->addWidget(m_drive1);
    texts->addWidget(m_command1);
    texts->addWidget(m_label5);
    texts->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(label4);
    setMinimumWidth(460);

    // The item's row maps straight to m_drives because setDrives adds the items in the same order.
    connect(m_drive1, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { driveChosen(m_drive1->row(item)); });
    connect(
        m_drive1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { driveChosen(m_drive1->row(item)); });
    // The form may switch which of the list and the button are shown, so refresh follows before
    // focus goes back to the list.
    connect(m_command1, &QPushButton::clicked, this, [this] {
        m_form.Command1Click();
        refresh();
        m_drive1->setFocus();
    });
    setDrives(m_drives);
    refresh();
}

// Clears and refills the widget so that row i always shows drives[i], which driveChosen relies on.
void ReExportar::setDrives(const QList<ExportDrives::Drive> &drives)
{
    m_drives = drives;
    m_drive1->clear();
    for (const ExportDrives::Drive &drive : drives)
        m_drive1->addItem(drive.text);
}

void ReExportar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_ticked is only set inside Timer1Tick, so two shows before the tick can queue two calls;
    // Timer1Tick's own check makes the second one do nothing.
    if (!m_ticked)
        QTimer::singleShot(0, this, &ReExportar::Timer1Tick);
}

void ReExportar::Timer1Tick()
{
    if (m_ticked)
        return;
    // Set before the form's set-up runs, so a second queued call returns at once.
    m_ticked = true;
    m_form.Timer1Tick();
    refresh();
    // Focus goes to whichever of the list and the button the form left visible.
    if (m_drive1->isVisible())
        m_drive1->setFocus();
    else if (m_command1->isVisible())
        m_command1->setFocus();
}

void ReExportar::driveChosen(int index)
{
    // A row outside m_drives, such as -1, is ignored.
    if (index < 0 || index >= m_drives.size())
        return;
    m_form.chooseDrive(m_drives.at(index));
    refresh();
    // An unfinished export keeps the window open showing the form's new texts; a finished one
    // shows any warning first and then closes with accept.
    if (!m_form.finished())
        return;
    if (!m_form.warning().isEmpty())
        m_station.ui().ReAlerta(
            QStringLiteral("Exportar"), QStringLiteral("Exportación terminada"), m_form.warning(), QString());
    accept();
}

void ReExportar::refresh()
{
    // Everything shown comes from the form; the failure detail only appears as the message's
    // tooltip.
    m_label3->setText(m_form.Label3());
    m_label5->setText(m_form.Label5());
    m_label5->setToolTip(m_form.failure());
    m_drive1->setVisible(m_form.drive1Visible());
    m_command1->setVisible(m_form.command1Visible());
}
