/*
 * Unit tests for starting the station from backups. BackupExpansion reads drive C's startup script
 * to decide whether this is a server, a workstation or a catalogue-only station, finds the newest
 * backup copy folder, and expands its gzip files into csegur through GzipExpander, showing its
 * steps on an ExpansionView. The tests record the view, check the StationMode each path sets, and
 * check GzipExpander on its own. Other tests kill the expansion at fault points, fill the disk,
 * and confirm that each expanded file stays whole.
 */
#include "backup/BackupExpansion.h"
#include "backup/GzipExpander.h"
#include "core/SafeFile.h"
#include "KilledAt.h"
#include "SmallDisk.h"
#include "StationFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Records everything the expansion shows, without any window or delay.
class RecordingView : public ExpansionView
{
public:
    QString title;
    QStringList messages;
    QList<int> progress;
    bool continueShown = false;
    int pausedMs = 0;
    QStringList boxes;
    bool finished = false;

    void setTitle(const QString &text) override { title = text; }
    void setMessage(const QString &text) override { messages.append(text); }
    void setProgress(int percent) override { progress.append(percent); }
    void showContinue() override { continueShown = true; }
    // Pauses are summed instead of waited, so tests can check the total.
    void pause(int milliseconds) override { pausedMs += milliseconds; }
    void messageBox(const QString &text) override { boxes.append(text); }
    void finish() override { finished = true; }
};

// Indexes 0 and 1 are the name files; 2 and 3 are the required basea and basey files, as the tests
// below use them.
const char *const kFiles[] = {"NOM-BD~VELMARCO~FARM-4~.f_C", "INN-BD~VELMARCO~FARM-4~.f_C",
                              "BASEA~VELMARCO~FARM-5~.f_C", "BASEY~VELMARCO~FARM-5~.f_C"};

// Writes a backup copy folder under drive C with the given files, dated.
void writeCopy(const TempHome &home, const QString &folder, const QDate &date, const QList<int> &which = {0, 1, 2, 3})
{
    for (int i : which) {
        const QString name = QString::fromLatin1(kFiles[i]);
        // Each copy holds its own name and date, so tests can tell which copy a file was expanded
        // from.
        const QString path = home.write(QStringLiteral("drives/c/") + folder + u'/' + name,
                                        GzipExpander::compress("contents of " + name.toLatin1() + " " +
                                                               date.toString(Qt::ISODate).toLatin1()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The modification time is set to 20:00 on the given date, because the expansion picks the
        // newest copy by that time.
        QVERIFY(file.setFileTime(QDateTime(date, QTime(20, 0)), QFileDevice::FileModificationTime));
    }
}

} // namespace

// The station's role at start-up and the expansion of the newest backups.
class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void serverScript_data();
    void serverScript();
    void newestCopy_data();
    void newestCopy();
    void noScriptMeansCatalogueOnly();
    void serverExpandsNothing();
    void workstationExpandsTheNewestCopy();
    void missingNameFilesLeaveANote();
    void failedRequiredFileGivesModeEight();
    void continueAfterFailureKeepsModeEight();
    void workstationWithoutBackupEnds();
    void expanderContract();
    void expanderTakesEveryMember();
    void expanderStopsAtItsCap();
    void expanderOnAFullDiskKeepsTheOldCopy();
    void killedWhileExpanding_data();
    void killedWhileExpanding();
};

void TestBackup::serverScript_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("server");
    // The marker name is matched regardless of case; a script without it, or an empty one, is a
    // workstation.
    QTest::newRow("marker") << QByteArray("@echo off\r\nstart VOVIVUZ0.exe\r\n") << true;
    QTest::newRow("lower case") << QByteArray("cd \\velmarco\r\nvovivuz0\r\n") << true;
    QTest::newRow("workstation") << QByteArray("@echo off\r\nstart qv.exe\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestBackup::serverScript()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, server);
    TempHome home;
    const QString path = home.write(QStringLiteral("i.bat"), script);
    QCOMPARE(BackupExpansion::isServerScript(path), std::optional<bool>(server));
    // A missing script gives no answer at all, not false.
    QCOMPARE(BackupExpansion::isServerScript(home.path() + QStringLiteral("/none.bat")), std::nullopt);
}

void TestBackup::newestCopy_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QList<QDate>>("dates");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("dateText");
    // The expected folder keeps its base's spelling, with the digit appended in Windows form, and
    // the date is shown day first.
    QTest::newRow("same date keeps the lower digit")
        << QStringList{QStringLiteral("$$Copias5"), QStringLiteral("$$Copias2")}
        << QList<QDate>{QDate(2026, 5, 3), QDate(2026, 5, 3)} << "C:\\$$Copias2" << "03/05/2026";
    QTest::newRow("new year is newer")
        << QStringList{QStringLiteral("$$Copias1"), QStringLiteral("$$Copias4")}
        << QList<QDate>{QDate(2006, 12, 31), QDate(2007, 1, 1)} << "C:\\$$Copias4" << "01/01/2007";
    QTest::newRow("newest of three")
        << QStringList{QStringLiteral("$$Copias0"), QStringLiteral("$$Copias9"), QStringLiteral("$$Copias3")}
        << QList<QDate>{QDate(2026, 2, 1), QDate(2026, 1, 31), QDate(2026, 2, 2)} << "C:\\$$Copias3" << "02/02/2026";
    // A copy under the first base wins over a newer copy under the second; the second base is used
    // only when the first has none.
    QTest::newRow("first base wins even when older")
        << QStringList{QStringLiteral("FarLocal/$$copias7"), QStringLiteral("$$Copias1")}
        << QList<QDate>{QDate(2025, 1, 1), QDate(2026, 1, 1)} << "c:\\FarLocal\\$$copias7" << "01/01/2025";
    QTest::newRow("second base when the first is empty")
        << QStringList{QStringLiteral("$$Copias6")} << QList<QDate>{QDate(2026, 6, 6)} << "C:\\$$Copias6" << "06/06/2026";
    QTest::newRow("none") << QStringList{} << QList<QDate>{} << "" << "";
}

void TestBackup::newestCopy()
{
    QFETCH(QStringList, folders);
    QFETCH(QList<QDate>, dates);
    QFETCH(QString, expected);
    QFETCH(QString, dateText);
    TempHome home;
    for (qsizetype i = 0; i < folders.size(); ++i)
        writeCopy(home, folders.at(i), dates.at(i), {2});
    const BackupExpansion::Copy copy = BackupExpansion::newestCopy(
        home.paths(), {QStringLiteral("c:\\FarLocal\\$$copias"), QStringLiteral("C:\\$$Copias")});
    QCOMPARE(copy.found(), !expected.isEmpty());
    QCOMPARE(copy.folder, expected);
    QCOMPARE(copy.dateText, dateText);
}

void TestBackup::noScriptMeansCatalogueOnly()
{
    StationFixture f;
    f.logic.create(QString());
    f.state().StationMode = 9;
    GzipExpander expander;
    BackupExpansion expansion(f.logic, expander);
    // Without a script, load only clears the catalogue lists.
    expansion.load();
    QCOMPARE(f.procedures.calls, QStringList{QStringLiteral("clearCatalogueLists")});
    RecordingView view;
    expansion.run(view);
    // No script gives mode 4, finishes at once without a pause, and creates no csegur.
    QCOMPARE(f.state().StationMode, 4);
    QVERIFY(view.finished);
    QCOMPARE(view.pausedMs, 0);
    QVERIFY(!QFileInfo::exists(f.home.path() + QStringLiteral("/csegur")));
}

void TestBackup::serverExpandsNothing()
{
    StationFixture f;
    f.logic.create(QString());
    f.state().StationMode = 9;
    f.home.write(QStringLiteral("drives/c/i.bat"), "VOVIVUZ0\r\n");
    writeCopy(f.home, QStringLiteral("$$Copias0"), QDate(2026, 1, 1));
    GzipExpander expander;
    BackupExpansion expansion(f.logic, expander);
    RecordingView view;
    expansion.run(view);
    // A server script gives mode 2: it pauses 2 s and finishes without expanding anything.
    QCOMPARE(f.state().StationMode, 2);
    QCOMPARE(view.messages, QStringList{QStringLiteral("SERVIDOR\nde Qualdo Visual\nEjecutado de forma autónoma")});
    QCOMPARE(view.title, QStringLiteral("Qualdo Mini"));
    QCOMPARE(view.pausedMs, 2000);
    QVERIFY(view.finished);
    QVERIFY(!QFileInfo::exists(f.home.path() + QStringLiteral("/csegur")));
}

void TestBackup::workstationExpandsTheNewestCopy()
{
    StationFixture f;
    f.logic.create(QString());
    f.state().StationMode = 9;
    f.home.write(QStringLiteral("drives/c/i.bat"), "start qv\r\n");
    writeCopy(f.home, QStringLiteral("$$Copias1"), QDate(2026, 3, 1));
    writeCopy(f.home, QStringLiteral("$$Copias2"), QDate(2026, 3, 2));
    // An older basea already in csegur must be replaced by the newest copy's.
    f.home.write(QStringLiteral("csegur/basea"), "older");
    GzipExpander expander;
    BackupExpansion expansion(f.logic, expander);
    RecordingView view;
    expansion.run(view);
    // A workstation gives mode 3 and expands the newer of the two copies.
    QCOMPARE(f.state().StationMode, 3);
    QCOMPARE(view.messages, (QStringList{QStringLiteral("PUESTO\nde Qualdo Visual\nEjecutado de forma autónoma"),
                                         QStringLiteral("Copia del día \n02/03/2026")}));
    QCOMPARE(view.progress, (QList<int>{10, 20, 60, 100}));
    // The short name is the backup name before the first '~', in lower case: BASEA~…~.f_C becomes
    // basea.
    QCOMPARE(f.home.read(QStringLiteral("csegur/basea")), QByteArray("contents of BASEA~VELMARCO~FARM-5~.f_C 2026-03-02"));
    QCOMPARE(f.home.read(QStringLiteral("csegur/nom-bd")), QByteArray("contents of NOM-BD~VELMARCO~FARM-4~.f_C 2026-03-02"));
    QVERIFY(QFileInfo::exists(f.home.path() + QStringLiteral("/csegur/basey")));
    QCOMPARE(view.pausedMs, 2000);
    QVERIFY(view.finished);
}

void TestBackup::missingNameFilesLeaveANote()
{
    StationFixture f;
    f.logic.create(QString());
    f.state().StationMode = 9;
    f.home.write(QStringLiteral("drives/c/i.bat"), "start qv\r\n");
    writeCopy(f.home, QStringLiteral("$$Copias3"), QDate(2026, 3, 1), {2, 3});
    GzipExpander expander;
    BackupExpansion expansion(f.logic, expander);
    RecordingView view;
    expansion.run(view);
    // Without the name files the station still starts in mode 3, but leaves a note as its last
    // message.
    QCOMPARE(f.state().StationMode, 3);
    QCOMPARE(view.messages.last(),
             QStringLiteral("No encontrará por nombre hasta que haga copias de seguridad en el servidor y en este puesto"));
    QVERIFY(view.finished);
}

void TestBackup::failedRequiredFileGivesModeEight()
{
    StationFixture f;
    f.logic.create(QString());
    f.state().StationMode = 9;
    f.home.write(QStringLiteral("drives/c/i.bat"), "start qv\r\n");
    writeCopy(f.home, QStringLiteral("$$Copias3"), QDate(2026, 3, 1), {0, 1, 2, 3});
    // A damaged basea backup: not gzip at all.
    f.home.write(QStringLiteral("drives/c/$$Copias3/BASEA~VELMARCO~FARM-5~.f_C"), "not a backup");
    // Rewriting the file changed its time, so the copy's date is set again to keep this the copy
    // chosen.
    QFile(f.home.path() + QStringLiteral("/drives/c/$$Copias3/BASEA~VELMARCO~FARM-5~.f_C"))
        .setFileTime(QDateTime(QDate(2026, 3, 1), QTime(8, 0)), QFileDevice::FileModificationTime);
    GzipExpander expander;
    BackupExpansion expansion(f.logic, expander);
    RecordingView view;
    expansion.run(view);
    // A failed required file gives mode 8, shows Continue, does not finish, and stops the progress
    // at 60.
    QCOMPARE(f.state().StationMode, 8);
    QCOMPARE(view.messages.last(), QStringLiteral("ERROR\nal recuperar la copia"));
    QVERIFY(view.continueShown);
    QVERIFY(!view.finished);
    QCOMPARE(view.progress, (QList<int>{10, 20, 60}));
    // Expansion stops at the first failure, so basey, which comes after basea, is never written.
    QVERIFY(!QFileInfo::exists(f.home.path() + QStringLiteral("/csegur/basey")));
}

void TestBackup::continueAfterFailureKeepsModeEight()
{
    StationFixture f;
    GzipExpander expander;
    BackupExpansion expansion(f.logic, expander);
    f.state().StationMode = 8;
    expansion.continueClicked();
    // Continue leaves mode 8 as it is; from any other mode tested it moves to 4.
    QCOMPARE(f.state().StationMode, 8);
    f.state().StationMode = 9;
    expansion.continueClicked();
    QCOMPARE(f.state().StationMode, 4);
}

void TestBackup::workstationWithoutBackupEnds()
{
    StationFixture f;
    f.logic.create(QString());
    f.state().StationMode = 9;
    f.home.write(QStringLiteral("drives/c/i.bat"), "start qv\r\n");
    GzipExpander expander;
    BackupExpansion expansion(f.logic, expander);
    RecordingView view;
    expansion.run(view);
    QCOMPARE(view.boxes, QStringList{QStringLiteral(
                             "Esta versión de qualdoMini sólo funciona en puestos de QualdoVisial con copia de seguridad")});
    // A workstation with no copy shows the message box and ends the program.
    QVERIFY(f.ui.ended);
    // Ending leaves the flag file as it was: no hand-back.
    f.logic.destroy();
    // Destroying after the end must leave the TestVent flag file empty.
    QCOMPARE(f.home.read(QStringLiteral("TestVent")), QByteArray());
}

void TestBackup::expanderContract()
{
    TempHome home;
    QByteArray big;
    for (int i = 0; i < 50000; ++i)
        big += "record " + QByteArray::number(i) + "\r\n";
    const QByteArray packed = GzipExpander::compress(big);
    const QString source = home.write(QStringLiteral("good.f_C"), packed);
    const QString destination = home.path() + QStringLiteral("/out");
    GzipExpander expander;
    // Success is any non-zero return; the output must match byte for byte.
    QVERIFY(expander.ExpandFileA(source, destination) != 0);
    QCOMPARE(home.read(QStringLiteral("out")), big);

    // Failures return 0 and leave the earlier expansion in place.
    const QString truncated = home.write(QStringLiteral("cut.f_C"), packed.left(packed.size() / 2));
    QCOMPARE(expander.ExpandFileA(truncated, destination), 0);
    const QString plain = home.write(QStringLiteral("plain.f_C"), "plain text is not a backup");
    QCOMPARE(expander.ExpandFileA(plain, destination), 0);
    QCOMPARE(expander.ExpandFileA(home.path() + QStringLiteral("/missing"), destination), 0);
    // A destination whose folder does not exist fails as well.
    QCOMPARE(expander.ExpandFileA(source, home.path() + QStringLiteral("/no/such/folder/x")), 0);
    // None of the four failures changed the earlier output.
    QCOMPARE(home.read(QStringLiteral("out")), big);
}

void TestBackup::expanderTakesEveryMember()
{
    TempHome home;
    const QByteArray first = QByteArray(3000, 'a') + "\r\n";
    const QByteArray second = "second member\r\n";
    const QString source =
        home.write(QStringLiteral("two.f_C"), GzipExpander::compress(first) + GzipExpander::compress(second));
    GzipExpander expander;
    QVERIFY(expander.ExpandFileA(source, home.path() + QStringLiteral("/out")) != 0);
    QCOMPARE(home.read(QStringLiteral("out")), first + second);

    // A damaged second member fails the whole expansion.
    const QString damaged = home.write(QStringLiteral("bad.f_C"), GzipExpander::compress(first) + "not gzip");
    QCOMPARE(expander.ExpandFileA(damaged, home.path() + QStringLiteral("/out")), 0);
    // The earlier good output survives the failed attempt.
    QCOMPARE(home.read(QStringLiteral("out")), first + second);
}

void TestBackup::expanderStopsAtItsCap()
{
    TempHome home;
    home.write(QStringLiteral("out"), "older copy");
    // A few kilobytes that expand to many megabytes.
    const QString source =
        home.write(QStringLiteral("bomb.f_C"), GzipExpander::compress(QByteArray(4 * 1024 * 1024, 0)));
    // The constructor argument caps the expanded size in bytes; the 4 MiB of zeros exceed a 1 MiB
    // cap.
    GzipExpander expander(1024 * 1024);
    QCOMPARE(expander.ExpandFileA(source, home.path() + QStringLiteral("/out")), 0);
    QVERIFY2(expander.lastError().contains(QStringLiteral("no es una copia válida")), qPrintable(expander.lastError()));
    QCOMPARE(home.read(QStringLiteral("out")), QByteArray("older copy"));

    GzipExpander roomy(4 * 1024 * 1024);
    // With a cap equal to the expanded size, the expansion succeeds, so reaching the cap exactly
    // is allowed.
    QVERIFY(roomy.ExpandFileA(source, home.path() + QStringLiteral("/out")) != 0);
    QCOMPARE(home.read(QStringLiteral("out")).size(), 4 * 1024 * 1024);
}

void TestBackup::expanderOnAFullDiskKeepsTheOldCopy()
{
    TempHome home;
    // A 512 KiB disk for csegur; the older copy is written before fill() takes the rest.
    SmallDisk disk(home.path() + QStringLiteral("/csegur"), 512 * 1024);
    const QString destination = disk.path() + QStringLiteral("/basea");
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "record " + QByteArray::number(i) + "\r\n";
    const QString source = home.write(QStringLiteral("basea.f_C"), GzipExpander::compress(big));
    QFile older(destination);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("older copy");
    older.close();
    disk.fill();

    GzipExpander expander;
    QCOMPARE(expander.ExpandFileA(source, destination), 0);
    QVERIFY2(expander.lastError().contains(QStringLiteral("no queda espacio en el disco")),
             qPrintable(expander.lastError()));
    // The failed write leaves the older content, not a partial file.
    QCOMPARE(SafeFile::read(destination), QByteArray("older copy"));

    disk.release();
    // Once the space is freed, the same expander succeeds.
    QVERIFY(expander.ExpandFileA(source, destination) != 0);
    QCOMPARE(SafeFile::read(destination), big);
}

void TestBackup::killedWhileExpanding_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("nameFiles");
    QTest::addColumn<bool>("replaced");
    // Without the name files, the kill comes in basea, the first required one.
    for (const bool nameFiles : { true, false }) {
        const char *const which = nameFiles ? "nom-bd" : "basea";
        // A kill before the new file is in place leaves the older copy; only after the rename
        // (expand.renamed) is the new one there.
        QTest::addRow("%s begun", which) << QStringLiteral("expand.begun") << nameFiles << false;
        QTest::addRow("%s whole, not in place", which) << QStringLiteral("expand.written") << nameFiles << false;
        QTest::addRow("%s in place, folder not synced", which) << QStringLiteral("expand.renamed") << nameFiles << true;
    }
}

// A station killed at each step of expanding a backup: each expanded file
// is the older copy or the new one, whole; nothing else is left in csegur;
// and the next start expands the new copy.
void TestBackup::killedWhileExpanding()
{
    QFETCH(QString, point);
    QFETCH(bool, nameFiles);
    QFETCH(bool, replaced);
    StationFixture f;
    f.logic.create(QString());
    f.home.write(QStringLiteral("drives/c/i.bat"), "start qv\r\n");
    writeCopy(f.home, QStringLiteral("$$Copias2"), QDate(2026, 3, 2),
        nameFiles ? QList<int> { 0, 1, 2, 3 } : QList<int> { 2, 3 });
    // Large enough to be written in several pieces.
    QByteArray products;
    // 60000 lines of 17 bytes each give 1 020 000 bytes, large enough to be written in several
    // pieces.
    for (int i = 0; i < 60000; ++i)
        products += "producto " + QByteArray::number(i).rightJustified(6, '0') + "\r\n";
    // The first file the expansion writes: nom-bd when the name files exist, basea otherwise.
    const QString first = nameFiles ? QStringLiteral("nom-bd") : QStringLiteral("basea");
    const QString firstBackup
        = nameFiles ? QStringLiteral("NOM-BD~VELMARCO~FARM-4~.f_C") : QStringLiteral("BASEA~VELMARCO~FARM-5~.f_C");
    const QString backup
        = f.home.write(QStringLiteral("drives/c/$$Copias2/") + firstBackup, GzipExpander::compress(products));
    // Restores the copy's date after the rewrite, so it is still the copy chosen.
    QFile(backup).setFileTime(QDateTime(QDate(2026, 3, 2), QTime(20, 0)), QFileDevice::FileModificationTime);
    const QStringList names { QStringLiteral("basea"), QStringLiteral("basey"), QStringLiteral("inn-bd"),
        QStringLiteral("nom-bd") };
    for (const QString &name : names)
        f.home.write(QStringLiteral("csegur/") + name, "older " + name.toLatin1());

    f.state().StationMode = 9;
    QVERIFY(killedAt(point, [&f] {
        GzipExpander expander;
        BackupExpansion expansion(f.logic, expander);
        RecordingView view;
        expansion.run(view);
    }));

    const QDir csegur(f.home.path() + QStringLiteral("/csegur"));
    // Listed with hidden files too, so any left-over temporary file would make the names differ;
    // the list is compared in name order.
    QCOMPARE(csegur.entryList(QDir::Files | QDir::Hidden), names);
    for (const QString &name : names) {
        // Only the first file, and only after the rename, holds the new contents.
        const QByteArray expected = name == first && replaced ? products : "older " + name.toLatin1();
        QCOMPARE(f.home.read(QStringLiteral("csegur/") + name), expected);
    }

    // A second fixture over the same home plays the restarted station.
    StationFixture restarted(false, f.home.path());
    restarted.logic.create(QString());
    restarted.state().StationMode = 9;
    GzipExpander expander;
    BackupExpansion expansion(restarted.logic, expander);
    RecordingView view;
    expansion.run(view);
    // The restart completes normally in mode 3 and leaves exactly the four files.
    QCOMPARE(restarted.state().StationMode, 3);
    QCOMPARE(csegur.entryList(QDir::Files | QDir::Hidden), names);
    QCOMPARE(f.home.read(QStringLiteral("csegur/") + first), products);
    QCOMPARE(
        f.home.read(QStringLiteral("csegur/basey")), QByteArray("contents of BASEY~VELMARCO~FARM-5~.f_C 2026-03-02"));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
