/*
 * Tests the backup expansion window, the communities window and the note printer's PDF output.
 * Each expansion test builds a BackupExpansion from a created StationFixture logic and a
 * GzipExpander, sets a StationMode first and checks the mode the window leaves. The communities
 * window reads a file written into a TempHome.
 */
#include "StationFixture.h"
#include "backup/GzipExpander.h"
#include "gui/QtNotePrinter.h"
#include "gui/ReExpandir.h"
#include "gui/ReSystem.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The backup expansion window, the communities window and the PDF note,
// through their widgets.
class TestExpandir : public QObject
{
    Q_OBJECT

private slots:
    void closesByItselfWithoutStartScript();
    void failureOffersContinueAndKeepsModeEight();
    void escapeLeavesModeUnchanged();
    void systemWindowListsCommunities();
    void noteAsPdfIsOwnerOnly();
};

// With no i.bat start script the dialog finishes on its own: exec() returns Accepted and mode 9
// becomes 4.
void TestExpandir::closesByItselfWithoutStartScript()
{
    StationFixture f;
    f.logic.create(QString());
    f.state().StationMode = 9;
    GzipExpander expander;
    BackupExpansion expansion(f.logic, expander);
    ReExpandir dialog(expansion, QString());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Recupera Copia Seguridad"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label3"))->text(),
             QStringLiteral("No ha entrado a Receta Electrónica desde la pantalla de ventas de Qualdo"));
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(f.state().StationMode, 4);
}

void TestExpandir::failureOffersContinueAndKeepsModeEight()
{
    StationFixture f;
    f.logic.create(QString());
    f.state().StationMode = 9;
    // A start script plus a damaged copy file make the expansion fail. Command1 then appears with
    // an error text and mode 8 is set, and clicking Command1 closes the window without changing
    // the mode.
    f.home.write(QStringLiteral("drives/c/i.bat"), "start qv\r\n");
    f.home.write(QStringLiteral("drives/c/$$Copias0/BASEA~VELMARCO~FARM-5~.f_C"), "damaged");
    GzipExpander expander;
    BackupExpansion expansion(f.logic, expander);
    ReExpandir dialog(expansion, QString());
    dialog.show();
    auto *command1 = dialog.findChild<QPushButton *>(QStringLiteral("Command1"));
    QTRY_VERIFY(command1->isVisible());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("ERROR\nal recuperar la copia"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Qualdo Mini"));
    QCOMPARE(f.state().StationMode, 8);
    QTest::mouseClick(command1, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(f.state().StationMode, 8);
}

void TestExpandir::escapeLeavesModeUnchanged()
{
    StationFixture f;
    f.logic.create(QString());
    f.state().StationMode = 8;
    GzipExpander expander;
    BackupExpansion expansion(f.logic, expander);
    ReExpandir dialog(expansion, QString());
    // setVisible runs no event loop, so Escape arrives first; rejecting must leave StationMode at
    // 8.
    dialog.setVisible(true);
    // Escape before the procedure's first tick.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(f.state().StationMode, 8);
}

void TestExpandir::systemWindowListsCommunities()
{
    TempHome home;
    // Of the three lines, the bare "9" carries no name, and the combo ends with two entries;
    // Combo1(3) stays empty.
    const QString path = home.write(QStringLiteral("datos/sistema/comunidades"), "07  Castilla-La Mancha\r\n08  Madrid\r\n9\r\n");
    ReSystem dialog(path);
    dialog.show();
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("Combo1(0)"));
    QTRY_COMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Castilla-La Mancha"));
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("Combo1(3)"))->count(), 0);
}

void TestExpandir::noteAsPdfIsOwnerOnly()
{
    TempHome home;
    QtNotePrinter printer;
    QVERIFY(printer.printers().contains(QStringLiteral("PDF")));
    const QString pdf = home.path() + QStringLiteral("/nota.pdf");
    // print returns an empty string on success. The file must start with the PDF signature and
    // grant no read access to group or others.
    QCOMPARE(printer.print(QStringLiteral("PDF"), QString(), {QStringLiteral("CIP X"), QString()}, pdf), QString());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(4) == "%PDF");
    QCOMPARE(QFileInfo(pdf).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

QTEST_MAIN(TestExpandir)
#include "tst_expandir.moc"
