/*
 * Drives the configuration window, the line entry dialog, Qt's message box buttons, the service
 * password prompt and the loading notice through their real widgets. Each child is found by object
 * name, and keys and clicks are sent with QTest. Each slot builds its own state: either a
 * StationFixture whose logic is created before a window is built on it, or a bare StationState
 * handed to a MasInfoForm. Modal prompts opened by WidgetUi are answered by a callback registered
 * with onNextModal before the call that opens them.
 */
#include "gui/QtSpanish.h"
#include "gui/REconfigurar.h"
#include "gui/ReMasInfo.h"
#include "gui/WidgetUi.h"
#include "ModalHelper.h"
#include "shell/SecretStore.h"
#include "StationFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// The configuration window and the line entry dialog through their widgets.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void configurationFillsAndSaves();
    void configurationWithoutPrintersTakesTypedText();
    void masInfoEnterOnEmptyEntryStaysOpen();
    void masInfoEscapeCancels();
    void masInfoReasonList();
    void masInfoLeftoversStartOnCancel();
    void messageBoxesSpeakSpanish();
    void servicePasswordIsTypedMasked();
    void loadingNoticeGoesAtOnce();
};

// Fills the window from state, edits it and presses Command1. The state and the Datos/ReConfigL
// file must then hold the typed values, and no message may be shown.
void TestDialogs::configurationFillsAndSaves()
{
    StationFixture f(true);
    // With two installed printers, Combo1 lists them plus PDF (three items) and Combo2 lists only
    // the two.
    f.printers.installed = {QStringLiteral("Mostrador"), QStringLiteral("Almacen")};
    f.logic.create(QString());
    f.state().PharmacyCode = QStringLiteral("F0201");
    f.state().NotePrinter = QStringLiteral("Almacen");
    // With RememberPassword set to "1", the test expects Check1(2) to start ticked.
    f.state().RememberPassword = QStringLiteral("1");

    REconfigurar dialog(f.logic);
    dialog.show();
    // QTRY_COMPARE keeps processing events until the code field shows the stored pharmacy code, so
    // the fields may be filled after show().
    QTRY_COMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Text1(0)"))->text(), QStringLiteral("F0201"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Configuracion"));
    auto *combo1 = dialog.findChild<QComboBox *>(QStringLiteral("Combo1"));
    QCOMPARE(combo1->count(), 3); // two printers and "PDF"
    QCOMPARE(combo1->currentText(), QStringLiteral("Almacen"));
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("Combo2"))->count(), 2);
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("Check1(2)"))->isChecked());
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Text1(2)"))->echoMode(), QLineEdit::Password);

    QLineEdit *user = dialog.findChild<QLineEdit *>(QStringLiteral("Text1(1)"));
    // The field is cleared first so that keyClicks replaces the user name instead of appending to
    // it.
    user->clear();
    QTest::keyClicks(user, QStringLiteral("mostrador"));
    QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("Text1(2)")), QStringLiteral("clave1"));
    // Ticking Check2 is saved as SwapYZ "1".
    dialog.findChild<QCheckBox *>(QStringLiteral("Check2"))->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);

    QCOMPARE(f.state().ServiceUser, QStringLiteral("mostrador"));
    QCOMPARE(f.state().ServicePassword, QStringLiteral("clave1"));
    QCOMPARE(f.state().SwapYZ, QStringLiteral("1"));
    // The file holds one value per line, each ending in CR LF, with strings in double quotes and
    // the two flags bare: code, user, an empty field, printer, another empty field, then 1 and 1.
    // The typed password "clave1" does not appear in it.
    QCOMPARE(f.home.read(QStringLiteral("Datos/ReConfigL")),
             QByteArray("\"F0201\"\r\n\"mostrador\"\r\n\"\"\r\n\"Almacen\"\r\n\"\"\r\n1\r\n1\r\n"));
    QVERIFY(f.ui.messages.isEmpty());
}

// Without installed printers, the printer combo still takes typed text, and save() stores that
// text as NotePrinter.
void TestDialogs::configurationWithoutPrintersTakesTypedText()
{
    StationFixture f;
    f.logic.create(QString());
    REconfigurar dialog(f.logic);
    // fill() and save() are called directly, with no show() and no button click.
    dialog.fill();
    auto *combo1 = dialog.findChild<QComboBox *>(QStringLiteral("Combo1"));
    combo1->setEditText(QStringLiteral("Impresora nueva"));
    // Unticked, the window says the password stays in memory.
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("NotaClave"))->text().isEmpty());
    dialog.save();
    QCOMPARE(f.state().NotePrinter, QStringLiteral("Impresora nueva"));
}

// Return on an empty entry must leave the dialog open and show the Aviso label. Once a document
// number is typed, Return accepts and the answer's first part is that text.
void TestDialogs::masInfoEnterOnEmptyEntryStaysOpen()
{
    StationState s;
    const MasInfoForm form(s, 14);
    ReMasInfo dialog(form, QString());
    dialog.show();
    auto *aviso = dialog.findChild<QLabel *>(QStringLiteral("Aviso"));
    QVERIFY(!aviso->isVisible());
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    // The dialog says what it is waiting for.
    QVERIFY(aviso->isVisible());
    QCOMPARE(aviso->text(), QStringLiteral("Teclee el número del documento de facturación, o pulse Cancelar"));
    QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("Text1")), QStringLiteral("FAC-0042"));
    QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("Text1")), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.answer().first, QStringLiteral("FAC-0042"));
}

void TestDialogs::masInfoEscapeCancels()
{
    StationState s;
    // Escape rejects and leaves an empty answer in every one of these six modes, this time with a
    // non-empty second argument.
    for (int mode : {2, 14, 24, 35, 36, 37}) {
        const MasInfoForm form(s, mode);
        ReMasInfo dialog(form, QStringLiteral("VENTA"));
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.answer().first, QString());
    }
}

void TestDialogs::masInfoReasonList()
{
    StationState s;
    // After fillReasonCodes the reason list holds one entry, and that entry starts selected.
    s.fillReasonCodes();
    const MasInfoForm form(s, 2);
    ReMasInfo dialog(form, QString());
    dialog.show();
    auto *texts = dialog.findChild<QListWidget *>(QStringLiteral("List1(1)"));
    QCOMPARE(texts->count(), 1);
    QCOMPARE(texts->currentRow(), 0);
    const QPoint item = texts->visualItemRect(texts->item(0)).center();
    // A click and then a double click on the item's centre inside the viewport; the double click
    // yields the code and its description as the answer pair.
    QTest::mouseClick(texts->viewport(), Qt::LeftButton, {}, item);
    QTest::mouseDClick(texts->viewport(), Qt::LeftButton, {}, item);
    QCOMPARE(dialog.answer().first, QStringLiteral("ANULACION_MOTIVO_001"));
    QCOMPARE(dialog.answer().second, QStringLiteral("Devolucion del medicamento"));
}

void TestDialogs::masInfoLeftoversStartOnCancel()
{
    StationState s;
    // In mode 24 with a title and a message, focus starts on Command2, so Return rejects; only a
    // click on Command1, "Con&Tinuar", answers "1".
    const MasInfoForm form(s, 24, QStringLiteral("Sustituciónes no asignadas"), QStringLiteral("Hay 2 envases"));
    ReMasInfo dialog(form, QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.focusWidget(), dialog.findChild<QPushButton *>(QStringLiteral("Command2")));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("Con&Tinuar"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The dialog is shown again after the rejection so the same object can take the click.
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(dialog.answer().first, QStringLiteral("1"));
}

void TestDialogs::messageBoxesSpeakSpanish()
{
    // Qt's own buttons, from the distribution's translations of Qt.
    QVERIFY(QtSpanish::install(*qApp));
    QMessageBox box(QMessageBox::Information, QStringLiteral("QUALDO mini"), QStringLiteral("Aviso"),
        QMessageBox::Ok | QMessageBox::Cancel);
    // The ampersand is removed because the translated caption may carry a mnemonic marker.
    QCOMPARE(box.button(QMessageBox::Ok)->text().remove(u'&'), QStringLiteral("Aceptar"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
}

// The callback checks the title, the user label and the masked, focused entry, then types and
// presses Return, so askServicePassword returns the typed text. The reason label must show exactly
// the text given to the call.
void TestDialogs::servicePasswordIsTypedMasked()
{
    WidgetUi ui;
    const QString reason = servicePasswordPromptReason(false);
    QString shown;
    onNextModal([&](QWidget *modal) {
        QCOMPARE(modal->windowTitle(), QStringLiteral("Clave del servicio"));
        shown = modal->findChild<QLabel *>(QStringLiteral("motivo"))->text();
        QVERIFY(modal->findChild<QLabel *>(QStringLiteral("usuario"))->text().contains(QStringLiteral("farmacia123")));
        auto *entry = modal->findChild<QLineEdit *>(QStringLiteral("clave"));
        QCOMPARE(entry->echoMode(), QLineEdit::Password);
        QCOMPARE(modal->focusWidget(), entry);
        QTest::keyClicks(entry, QStringLiteral("s3creta"));
        // A screenshot is saved only when QM_SCREENSHOT_DIR is set.
        const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            modal->grab().save(folder + QStringLiteral("/clave-del-servicio.png"));
        QTest::keyClick(entry, Qt::Key_Return);
    });
    QCOMPARE(ui.askServicePassword(QStringLiteral("farmacia123"), reason), QStringLiteral("s3creta"));
    QCOMPARE(shown, reason);

    // Escape after partial typing makes the call return an empty string, discarding what was
    // typed.
    onNextModal([](QWidget *modal) {
        QTest::keyClicks(modal->findChild<QLineEdit *>(QStringLiteral("clave")), QStringLiteral("a medias"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QCOMPARE(ui.askServicePassword(QStringLiteral("farmacia123"), reason), QString());
}

// The notice is off the screen as soon as the work is done, before any event
// runs: a window opened next runs its own event loop, which does not delete
// it.
void TestDialogs::loadingNoticeGoesAtOnce()
{
    WidgetUi ui;
    // Scans every top-level widget for a visible one named ReExpandir. The calls with 0 and 50
    // must leave it visible, while an empty text with -1 must hide it, checked with no event
    // processing in between.
    const auto noticeShown = [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QStringLiteral("ReExpandir") && window->isVisible())
                return true;
        }
        return false;
    };
    ui.loadingNotice(QStringLiteral("Cargando Catálogo"), 0);
    QVERIFY(noticeShown());
    ui.loadingNotice(QStringLiteral("Cargando Catálogo"), 50);
    QVERIFY(noticeShown());
    ui.loadingNotice(QString(), -1);
    QVERIFY(!noticeShown());
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
