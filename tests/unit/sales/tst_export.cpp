/*
 * Tests the sales export, working in a fresh TempHome that holds VenDido (the sales waiting to go
 * out), VenDido.old (the last export kept) and a folder that stands in for a drive. Most tests
 * build an ExportForm on home.paths(), call Timer1Tick so it reads both files and decides what to
 * offer, then call chooseDrive to run the export, and read the resulting files back as bytes.
 * Failing drives are made with tmpfs mounts when running as root, folder permissions, a replaced
 * read-back function or a regular file in the drive's path. The interrupted case forks a child
 * with a FaultPoint armed and lets the parent finish the work through finishInterruptedExport.
 */
#include "TempHome.h"

#include "core/FaultPoint.h"
#include "sales/ExportDrives.h"
#include "sales/ExportForm.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Paths relative to the home; kTarget matches what targetPath gives for the usb() drive, the drive
// root plus QualdoMini/VenDido.
const QString kVenDido = QStringLiteral("datos/VenDido");
const QString kKept = QStringLiteral("datos/VenDido.old");
const QString kTarget = QStringLiteral("usb/QualdoMini/VenDido");

// Two sales as charging leaves them in VenDido.
QByteArray sales()
{
    // A header record and one line record, each ending in CRLF; far more than the 10 bytes that
    // setUp_data shows still count as empty.
    return QByteArrayLiteral(
        "\"<TICKET>P 20260310  09:15:02       12.50     12.50<                                      <\"\r\n"
        "0,\"700010\",\"ACTIVO\",\"\",\"1\",\"12.50\",\"\",\"N\",\"\",\"12.50\",\"\",\"\",\"\",\"\",\"\",\"\","
        "\"\"\r\n");
}

// The display text is shown uppercased in Label5 while exporting, and the root is the home's usb
// folder, so exports land at kTarget.
ExportDrives::Drive usb(const TempHome &home)
{
    return { QStringLiteral("/media/usb [PEN]"), home.path() + QStringLiteral("/usb") };
}

// A small tmpfs at the folder, when this test runs as root and the system
// lets it mount one.
bool mountTmpfs(const QString &folder, const QString &options)
{
    // Mounting needs root; a false result makes callers skip or fall back to permissions.
    if (::geteuid() != 0)
        return false;
    // The mount point has to exist before mount runs.
    QDir().mkpath(folder);
    // Succeeds only when mount exits with status 0.
    return QProcess::execute(QStringLiteral("mount"),
               { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options, QStringLiteral("tmpfs"),
                   folder })
        == 0;
}

void unmount(const QString &folder)
{
    // The exit status is ignored; only called after mountTmpfs returned true.
    QProcess::execute(QStringLiteral("umount"), { folder });
}

} // namespace

// The export window's logic: the set-up from VenDido and VenDido.old, the
// checked export and the recovery, and drives that fail.
class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void setUp_data();
    void setUp();
    void exportThenReopenOffersOnlyRecovery();
    void recoveryRewritesTheSameBytes();
    void failingTargetKeepsVenDido_data();
    void failingTargetKeepsVenDido();
    void earlierStoppedExportIsNoticed_data();
    void earlierStoppedExportIsNoticed();
    void exportVolumes_data();
    void exportVolumes();
    void driveListHasTheStationLetters();
    void killedExportIsFinishedOnce_data();
    void killedExportIsFinishedOnce();
};

// The rows fix the thresholds: 11 bytes in VenDido count as sales and 10 do not, and an empty
// VenDido beside real kept sales offers only recovery, while a kept file of 10 bytes offers
// nothing.
void TestExport::setUp_data()
{
    // An empty QByteArray still writes an empty file, which differs from "-" where the file is not
    // created at all.
    QTest::addColumn<QByteArray>("venDido"); // "-" for a missing file
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<bool>("drive1");
    QTest::addColumn<bool>("command1");
    QTest::addColumn<QString>("label3");
    QTest::addColumn<QString>("label5");

    const QString initial = ExportForm::kInitialLabel5;
    const QString nothing = QStringLiteral("No hay dispensaciones para exportar");
    const QString recover
        = QStringLiteral("No hay dispensaciones para exportar. Puede recuperar los últimos datos exportados.");
    QTest::newRow("sales to export") << sales() << QByteArray("-") << true << false << QStringLiteral("a la unidad")
                                     << initial;
    QTest::newRow("sales and an old export")
        << sales() << sales() << true << false << QStringLiteral("a la unidad") << initial;
    QTest::newRow("11 bytes hold data") << QByteArray(11, 'x') << QByteArray("-") << true << false
                                        << QStringLiteral("a la unidad") << initial;
    QTest::newRow("10 bytes are empty") << QByteArray(10, 'x') << QByteArray("-") << false << false << QString()
                                        << nothing;
    QTest::newRow("both missing") << QByteArray("-") << QByteArray("-") << false << false << QString() << nothing;
    // An existing but empty VenDido with a kept export shows the recovery button and no drive
    // list.
    QTest::newRow("only the old export") << QByteArray() << sales() << false << true << QString() << recover;
    QTest::newRow("old export of 10 bytes")
        << QByteArray() << QByteArray(10, 'x') << false << false << QString() << nothing;
}

// Each row writes only the files it names, runs one Timer1Tick and compares both visibilities and
// both labels.
void TestExport::setUp()
{
    QFETCH(QByteArray, venDido);
    QFETCH(QByteArray, kept);
    // A new TempHome per row, so no row sees another's files.
    TempHome home;
    if (venDido != "-")
        home.write(kVenDido, venDido);
    if (kept != "-")
        home.write(kKept, kept);
    ExportForm form(home.paths());
    form.Timer1Tick();
    QTEST(form.drive1Visible(), "drive1");
    QTEST(form.command1Visible(), "command1");
    QTEST(form.Label3(), "label3");
    QTEST(form.Label5(), "label5");
}

// A full export followed by a second form on the same home, which must then see nothing to export
// and only the recovery path.
void TestExport::exportThenReopenOffersOnlyRecovery()
{
    TempHome home;
    home.write(kVenDido, sales());
    home.write(kKept, "an older export of sales");
    ExportForm form(home.paths());
    form.Timer1Tick();
    form.chooseDrive(usb(home));
    // failure() carries the reason, printed if the export did not finish.
    QVERIFY2(form.finished(), qPrintable(form.failure()));
    QCOMPARE(form.Label5(), QStringLiteral("Exportando a /MEDIA/USB [PEN]"));
    QVERIFY(form.warning().isEmpty());
    // Success means the drive holds exactly the sales, the old export is replaced by them and
    // VenDido is kept but emptied.
    QCOMPARE(home.read(kTarget), sales());
    QCOMPARE(home.read(kKept), sales());
    // Existence is checked apart from the content so an emptied VenDido is told from a deleted
    // one.
    QVERIFY(QFile::exists(home.path() + u'/' + kVenDido));
    QCOMPARE(home.read(kVenDido), QByteArray());

    // VenDido is now empty and VenDido.old holds the sales, which is the recovery-only case.
    ExportForm again(home.paths());
    again.Timer1Tick();
    QVERIFY(!again.drive1Visible());
    QVERIFY(again.command1Visible());
    // Without recovery mode a drive cannot be chosen.
    again.chooseDrive(usb(home));
    QVERIFY(!again.finished());
}

// Recovery copies VenDido.old to the drive and leaves both local files as they were.
void TestExport::recoveryRewritesTheSameBytes()
{
    TempHome home;
    home.write(kKept, sales());
    home.write(kVenDido, QByteArray());
    // A lowercase folder made beforehand must receive the file instead of a new QualdoMini folder.
    QDir().mkpath(home.path() + QStringLiteral("/usb/qualdomini"));
    ExportForm form(home.paths());
    form.Timer1Tick();
    // Command1Click enters recovery mode: the title changes, the drive list appears and the button
    // hides.
    form.Command1Click();
    QCOMPARE(form.Label3(), QStringLiteral("Recuperar Datos Ya Exportados"));
    QVERIFY(form.drive1Visible());
    QVERIFY(!form.command1Visible());
    form.chooseDrive(usb(home));
    QVERIFY2(form.finished(), qPrintable(form.failure()));
    // An existing folder is reused whatever its case.
    QCOMPARE(home.read(QStringLiteral("usb/qualdomini/VenDido")), sales());
    QCOMPARE(home.read(kKept), sales());
    QCOMPARE(home.read(kVenDido), QByteArray());
}

// Four ways for the drive to fail; each row must leave local files untouched.
void TestExport::failingTargetKeepsVenDido_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("read-only folder") << QStringLiteral("read-only");
    QTest::newRow("full small filesystem") << QStringLiteral("full");
    QTest::newRow("reads back different") << QStringLiteral("different");
    QTest::newRow("drive not there") << QStringLiteral("missing");
}

// Every failing drive must end with the ERROR text, no drive list, a failure reason, and VenDido
// and VenDido.old byte for byte as before.
void TestExport::failingTargetKeepsVenDido()
{
    QFETCH(QString, target);
    TempHome home;
    // Large enough not to fit the small filesystem.
    QByteArray bytes = sales();
    // Repeats the two sales until at least 64 KiB, more than the 16k tmpfs of the full row holds.
    while (bytes.size() < 64 * 1024)
        bytes += sales();
    home.write(kVenDido, bytes);
    home.write(kKept, "an older export of sales");
    ExportDrives::Drive drive = usb(home);
    bool mounted = false;
    ExportForm form(home.paths());
    if (target == QStringLiteral("read-only")) {
        // The folder is there and cannot be written: a write-protected stick.
        if (::geteuid() == 0) {
            // Mounted writable first so QualdoMini can be created, then remounted read-only.
            mounted = mountTmpfs(drive.root, QStringLiteral("size=64k"));
            if (!mounted)
                QSKIP("root writes through folder permissions and a read-only mount is not available");
            QDir().mkpath(drive.root + QStringLiteral("/QualdoMini"));
            QProcess::execute(
                QStringLiteral("mount"), { QStringLiteral("-o"), QStringLiteral("remount,ro"), drive.root });
        } else {
            QDir().mkpath(drive.root + QStringLiteral("/QualdoMini"));
            // Read and search only for the owner: the folder exists but no file can be created in
            // it.
            QFile::setPermissions(
                drive.root + QStringLiteral("/QualdoMini"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    } else if (target == QStringLiteral("full")) {
        mounted = mountTmpfs(drive.root, QStringLiteral("size=16k"));
        if (!mounted)
            QSKIP("a small filesystem needs root and a tmpfs mount");
    } else if (target == QStringLiteral("different")) {
        // The hook replaces how the form reads the written file back; changing the middle byte to
        // 'X' makes the comparison fail though the write worked, and ok reports whether the file
        // opened.
        form.setReadBack([](const QString &path, bool *ok) {
            QFile file(path);
            *ok = file.open(QIODevice::ReadOnly);
            QByteArray bytes = file.readAll();
            if (!bytes.isEmpty())
                bytes[bytes.size() / 2] = 'X';
            return bytes;
        });
    } else {
        // The root lies under a regular file written next, so no folder can be created along that
        // path.
        drive.root = home.path() + QStringLiteral("/no-such-drive/file-in-the-way");
        home.write(QStringLiteral("no-such-drive"), "a file, not a folder");
    }
    form.Timer1Tick();
    form.chooseDrive(drive);
    // Cleanup before the checks: the mount goes away, or write permission returns so the home can
    // be removed.
    if (mounted)
        unmount(drive.root);
    else
        QFile::setPermissions(drive.root + QStringLiteral("/QualdoMini"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QVERIFY(!form.finished());
    QCOMPARE(form.Label5(), QStringLiteral("ERROR\nIntentelo de nuevo\nSalga y Vuelva a entrar a Exportar"));
    QVERIFY(!form.drive1Visible());
    QVERIFY(!form.failure().isEmpty());
    QCOMPARE(home.read(kVenDido), bytes);
    QCOMPARE(home.read(kKept), QByteArray("an older export of sales"));
}

// The drive already holds a VenDido from before; each row gives its content and the warning text
// expected, empty for none.
void TestExport::earlierStoppedExportIsNoticed_data()
{
    QTest::addColumn<QByteArray>("onDrive");
    QTest::addColumn<QString>("warning");
    QTest::newRow("the very same sales") << sales() << QStringLiteral("ya tenía estas mismas ventas");
    // The first 60 bytes of the sales stand for a copy cut short.
    QTest::newRow("their beginning") << sales().left(60) << QStringLiteral("tenía parte de estas ventas");
    QTest::newRow("an earlier, finished export") << QByteArray("other sales, imported long ago") << QString();
}

void TestExport::earlierStoppedExportIsNoticed()
{
    QFETCH(QByteArray, onDrive);
    QFETCH(QString, warning);
    TempHome home;
    QByteArray bytes = sales() + sales();
    // The same-sales row exports a single copy so the drive matches whole; the other rows export
    // two copies so the 60-byte piece is only their beginning.
    home.write(kVenDido, warning.contains(QStringLiteral("mismas")) ? sales() : bytes);
    const QByteArray exported = home.read(kVenDido);
    home.write(kTarget, onDrive);
    ExportForm form(home.paths());
    form.Timer1Tick();
    form.chooseDrive(usb(home));
    // A warning does not stop the export: the drive is overwritten with what was exported and
    // VenDido emptied.
    QVERIFY2(form.finished(), qPrintable(form.failure()));
    if (warning.isEmpty())
        QVERIFY(form.warning().isEmpty());
    else
        QVERIFY2(form.warning().contains(warning), qPrintable(form.warning()));
    QCOMPARE(home.read(kTarget), exported);
    QCOMPARE(home.read(kVenDido), QByteArray());
}

// Filesystem type, mount root and the removable flag; in these rows removable volumes are offered
// anywhere and fixed ones unless mounted at / or /boot/efi.
void TestExport::exportVolumes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<bool>("offered");
    QTest::newRow("usb stick") << QStringLiteral("vfat") << QStringLiteral("/media/ana/PEN") << true << true;
    QTest::newRow("removable elsewhere") << QStringLiteral("vfat") << QStringLiteral("/srv/x") << true << true;
    QTest::newRow("network share") << QStringLiteral("cifs") << QStringLiteral("/srv/qualdo") << false << true;
    QTest::newRow("mounted by hand") << QStringLiteral("ext4") << QStringLiteral("/mnt/disco") << false << true;
    QTest::newRow("system disk") << QStringLiteral("ext4") << QStringLiteral("/") << false << false;
    QTest::newRow("boot") << QStringLiteral("vfat") << QStringLiteral("/boot/efi") << false << false;
}

void TestExport::exportVolumes()
{
    QFETCH(QString, type);
    QFETCH(QString, root);
    QFETCH(bool, removable);
    QTEST(ExportDrives::isExportVolume(type, root, removable), "offered");
}

// station.ini maps drive letters to folders under the home; C is listed second yet comes first,
// shown as c:.
void TestExport::driveListHasTheStationLetters()
{
    TempHome home;
    home.write(QStringLiteral("station.ini"), "[drives]\nE=pen\nC=disco\n");
    const QList<ExportDrives::Drive> drives = ExportDrives::list(home.paths());
    // Only the first two entries are checked, as the list may hold more.
    QVERIFY(drives.size() >= 2);
    QCOMPARE(drives.at(0).text, QStringLiteral("c:"));
    QCOMPARE(QDir::cleanPath(drives.at(0).root), QDir::cleanPath(home.path() + QStringLiteral("/disco")));
    QCOMPARE(drives.at(1).text, QStringLiteral("e:"));
    // targetPath appends QualdoMini/VenDido to the drive root.
    QCOMPARE(ExportForm::targetPath(drives.at(1)), home.path() + QStringLiteral("/pen/QualdoMini/VenDido"));
}

// The fault point where the child is killed, whether the sales reached the drive by then, and the
// text finishInterruptedExport must contain, empty for none.
void TestExport::killedExportIsFinishedOnce_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<QString>("told");
    // Killed after only the note was written: nothing copied, so VenDido still holds the sales.
    QTest::newRow("noted") << "export.note" << false << "no llegó a copiar";
    QTest::newRow("copied") << "export.target" << true << "se interrumpió después de copiar";
    QTest::newRow("kept") << "export.kept" << true << "se interrumpió después de copiar";
    // Killed after VenDido was emptied: the export was complete and nothing is told.
    QTest::newRow("emptied") << "export.emptied" << true << "";
}

void TestExport::killedExportIsFinishedOnce()
{
    QFETCH(QString, point);
    QFETCH(bool, exported);
    QFETCH(QString, told);
    TempHome home;
    home.write(kVenDido, sales());
    home.write(kKept, "an older export of sales");
    // The export runs in a child so the kill at the armed point ends only the child.
    const pid_t child = ::fork();
    if (child == 0) {
        FaultPoint::arm(point);
        ExportForm form(home.paths());
        form.Timer1Tick();
        form.chooseDrive(usb(home));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // If the point is never reached the child exits normally and this fails.
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // A sale charged after the restart, before the export is looked at.
    const QByteArray later = QByteArrayLiteral(
        "\"<TICKET>P 20260310  10:00:00        3.00      3.00<                                      <\"\r\n");
    // Appending a sale to VenDido checks that finishing the export removes only the exported
    // bytes.
    QFile file(home.path() + u'/' + kVenDido);
    QVERIFY(file.open(QIODevice::Append));
    file.write(later);
    file.close();

    // Called before any form, as at start; it acts on the note left by the killed export.
    const QString message = ExportForm::finishInterruptedExport(home.paths());
    QVERIFY2(told.isEmpty() ? message.isEmpty() : message.contains(told), qPrintable(message));
    // The note is removed, which is what makes a second call return nothing.
    QVERIFY(!QFile::exists(ExportForm::notePath(home.paths())));
    // Once: a second start has nothing to finish.
    QCOMPARE(ExportForm::finishInterruptedExport(home.paths()), QString());
    if (exported) {
        // The sales are on the drive and kept; VenDido holds only the later one.
        QCOMPARE(home.read(kTarget), sales());
        QCOMPARE(home.read(kKept), sales());
        QCOMPARE(home.read(kVenDido), later);
    } else {
        QVERIFY(!QFile::exists(home.path() + u'/' + kTarget));
        QCOMPARE(home.read(kKept), QByteArray("an older export of sales"));
        QCOMPARE(home.read(kVenDido), sales() + later);
    }

    // The next export takes what VenDido holds, without a warning of sales
    // already on the drive.
    ExportForm next(home.paths());
    next.Timer1Tick();
    next.chooseDrive(usb(home));
    QVERIFY2(next.finished(), qPrintable(next.failure()));
    QVERIFY(next.warning().isEmpty());
    // The drive gets only the later sale when the killed export had already copied, otherwise
    // both.
    QCOMPARE(home.read(kTarget), exported ? later : sales() + later);
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
