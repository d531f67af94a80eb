/*
 * A dialog that edits the station's settings. The constructor builds the named widgets, and a
 * zero-delay timer runs fill from the event loop. fill loads the printers and the saved printer's
 * fonts and copies the state's fields in. Picking a printer reloads the font list but keeps the
 * typed font. save gathers the fields into StationSettings, with the two checkboxes as "1" or "0",
 * and passes them to saveConfiguration. It shows the returned note only when the password is
 * remembered, and then accepts.
 */
#include "REconfigurar.h"

#include "Pictures.h"
#include "shell/NotePrinterBackend.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

REconfigurar::REconfigurar(StationLogic &station, QWidget *parent)
    : QDialog(parent)
    , m_station(station)
{
    setObjectName(QStringLiteral("REconfigurar"));
    setWindowTitle(QStringLiteral("Configuracion"));

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    auto *heading = new QLabel(QStringLiteral("Configuración"), this);
    heading->setObjectName(QStringLiteral("Label5"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);

    auto *form = new QFormLayout;
    const QString labels[3] = {QStringLiteral("Farmacia"), QStringLiteral("Usuario"), QStringLiteral("Clave")};
    for (int i = 0; i < 3; ++i) {
        m_text1[i] = new QLineEdit(this);
        m_text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        form->addRow(labels[i], m_text1[i]);
    }
    // Only the third field, the password, is masked.
    m_text1[2]->setEchoMode(QLineEdit::Password);

    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setEditable(true);
    form->addRow(QStringLiteral("Imprimir Notas en"), m_combo1);
    m_combo2 = new QComboBox(this);
    m_combo2->setObjectName(QStringLiteral("Combo2"));
    m_combo2->setEditable(true);
    form->addRow(QStringLiteral("Fuente"), m_combo2);
    // activated fires only when the user picks a printer, not for the addItems or setEditText
    // calls in fill.
    connect(m_combo1, &QComboBox::activated, this, [this](int index) { loadFonts(m_combo1->itemText(index)); });

    m_log = new QCheckBox(QStringLiteral("Genear log de dispensaciones"), this);
    m_log->setObjectName(QStringLiteral("Check1(1)"));
    m_remember = new QCheckBox(QStringLiteral("Recordarr clave"), this);
    m_remember->setObjectName(QStringLiteral("Check1(2)"));
    // Both boxes stay hidden until fill has set their state from the station and shows them.
    m_remember->hide();
    m_swapYZ = new QCheckBox(QStringLiteral("DOZ: Intercambiar Y-Z"), this);
    m_swapYZ->setObjectName(QStringLiteral("Check2"));
    m_swapYZ->hide();
    m_passwordNote = new QLabel(this);
    m_passwordNote->setObjectName(QStringLiteral("NotaClave"));
    m_passwordNote->setWordWrap(true);
    connect(m_remember, &QCheckBox::toggled, this, &REconfigurar::updatePasswordNote);

    auto *command1 = new QPushButton(QStringLiteral("&Guardar"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    connect(command1, &QPushButton::clicked, this, &REconfigurar::save);

    auto *head = new QHBoxLayout;
    head->addWidget(m_image);
    head->addWidget(heading, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(form);
    layout->addWidget(m_log);
    layout->addWidget(m_remember);
    layout->addWidget(m_swapYZ);
    layout->addWidget(m_passwordNote);
    layout->addWidget(command1, 0, Qt::AlignRight);

    // fill runs only after the constructor has returned and control is back in the event loop.
    QTimer::singleShot(0, this, &REconfigurar::fill);
}

void REconfigurar::fill()
{
    const StationState &s = m_station.state();
    m_image->setPixmap(Pictures::forSaleMode(s.SaleMode, 48));
    m_combo1->clear();
    const QStringList printers = m_station.printers().printers();
    m_combo1->addItems(printers);
    // The font list is loaded only when the saved printer is among those found; otherwise the font
    // box has no items but still shows the saved name.
    if (printers.contains(s.NotePrinter))
        loadFonts(s.NotePrinter);
    // addItems on an empty combo makes its first printer current, so the saved name is written
    // back afterwards, even when it is not in the list.
    m_combo1->setEditText(s.NotePrinter);
    m_text1[0]->setText(s.PharmacyCode);
    m_text1[1]->setText(s.ServiceUser);
    m_text1[2]->setText(s.ServicePassword);
    // Only the string "1" ticks a box; any other value, empty included, leaves it clear.
    m_remember->setChecked(s.RememberPassword == u"1");
    m_remember->show();
    m_swapYZ->setChecked(s.SwapYZ == u"1");
    m_swapYZ->show();
    m_combo2->setEditText(s.NoteFont);
    // setChecked emits toggled only when the state changes, so the note is set directly here as
    // well.
    updatePasswordNote();
}

void REconfigurar::loadFonts(const QString &printer)
{
    // The typed font survives the clear. For example, "Courier" stays in the box even when the new
    // printer's list lacks it.
    const QString font = m_combo2->currentText();
    m_combo2->clear();
    m_combo2->addItems(m_station.printers().fonts(printer));
    m_combo2->setEditText(font);
}

void REconfigurar::updatePasswordNote()
{
    m_passwordNote->setText(m_remember->isChecked()
                                ? QString()
                                : QStringLiteral("Sin \"Recordarr clave\" la clave se guarda sólo en memoria hasta que "
                                                 "cierre el programa."));
}

void REconfigurar::save()
{
    StationSettings settings;
    settings.noteFont = m_combo2->currentText();
    settings.pharmacyCode = m_text1[0]->text();
    settings.serviceUser = m_text1[1]->text();
    settings.servicePassword = m_text1[2]->text();
    settings.notePrinter = m_combo1->currentText();
    // The state's flags are strings, so the boxes are written back as "1" or "0" to match what
    // fill reads.
    settings.rememberPassword = m_remember->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    settings.swapYZ = m_swapYZ->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString note = m_station.saveConfiguration(settings);
    // The unticked case is already said in the window; anything else the
    // pharmacist must read before the window closes.
    if (!note.isEmpty() && settings.rememberPassword == u"1")
        m_station.ui().messageBox(note, QStringLiteral("Configuracion"));
    // The dialog closes whether or not saveConfiguration returned a note.
    accept();
}
