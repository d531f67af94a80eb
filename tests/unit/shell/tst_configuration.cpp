/*
 * Qt tests of a pharmacy station's configuration: the seven-record file format, saving and reading
 * it through StationLogic, where the service password comes from (environment, keyring, an older
 * file or a one-time prompt), what is left on disk when a save or start is killed partway,
 * tightening of permissions under Datos, the communities list reader and the MasInfoForm entry
 * dialog. Most tests build a StationFixture, whose boolean picks whether a keyring is available,
 * write files into its temporary home, then call logic.create before reading state, files, secrets
 * or recorded prompts and alerts. A restart is modelled as a second fixture opened on the first
 * one's home path.
 */
#include "KilledAt.h"
#include "shell/Communities.h"
#include "shell/MasInfoForm.h"
#include "shell/StationConfig.h"
#include "SmallDisk.h"
#include "StationFixture.h"

#include <QDir>
#include <QTest>

// The configuration file and dialog logic, the communities list and the line
// entry dialog's modes.
class TestConfiguration : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so the password put in the environment by
    // environmentPasswordWins and the "from the environment" row cannot reach later tests.
    void cleanup() { qunsetenv("QUALDOMINI_SERVICE_PASSWORD"); }

    void fileHoldsSevenRecordsWithoutPassword();
    void savingTwiceLeavesTheSecondSet();
    void startUpReadsTheFile();
    void rememberedPasswordComesFromKeyring();
    void rememberedPasswordWithoutKeyringStaysInMemory();
    void olderFileWithPasswordMovesToKeyring();
    void olderFileWithoutKeyringLosesThePassword();
    void olderWidePermissionsAreClosed();
    void savingOnAFullDiskKeepsTheOldFile();
    void killedWhileSaving_data();
    void killedWhileSaving();
    void killedWhileClearingAnOldPassword_data();
    void killedWhileClearingAnOldPassword();
    void environmentPasswordWins();
    void passwordIsAskedOnceWhenNothingGivesIt_data();
    void passwordIsAskedOnceWhenNothingGivesIt();
    void communities();
    void masInfoModes_data();
    void masInfoModes();
    void masInfoAnswers();
};

namespace {

// Every field is set so a round trip checks all seven records; the user name holds quotes to
// exercise quote doubling, and the password is non-empty so tests can prove it never reaches the
// file.
StationSettings sample()
{
    StationSettings s;
    s.pharmacyCode = QStringLiteral("F0201");
    s.serviceUser = QStringLiteral("mostrador \"1\"");
    s.servicePassword = QStringLiteral("s3creta");
    s.notePrinter = QStringLiteral("PDF");
    s.noteFont = QStringLiteral("Courier New");
    s.rememberPassword = QStringLiteral("1");
    s.swapYZ = QStringLiteral("0");
    return s;
}

} // namespace

void TestConfiguration::fileHoldsSevenRecordsWithoutPassword()
{
    // Each record ends in CRLF; text records are quoted with inner quotes doubled, so mostrador
    // "1" becomes "mostrador ""1""". The third record is the password, written empty, and the last
    // two flags are unquoted.
    QCOMPARE(StationConfig::format(sample()),
             QByteArray("\"F0201\"\r\n\"mostrador \"\"1\"\"\"\r\n\"\"\r\n\"PDF\"\r\n\"Courier New\"\r\n1\r\n0\r\n"));
    const std::optional<StationSettings> back = StationConfig::parse(StationConfig::format(sample()));
    QVERIFY(back);
    QCOMPARE(back->serviceUser, QStringLiteral("mostrador \"1\""));
    // The password record was written empty, so parsing gives an empty password rather than the
    // sample's.
    QCOMPARE(back->servicePassword, QString());
    QCOMPARE(back->rememberPassword, QStringLiteral("1"));
    // Only two of the seven records are present, so parse must yield no settings at all.
    QVERIFY(!StationConfig::parse("\"F0201\"\r\n\"u\"\r\n"));
}

void TestConfiguration::savingTwiceLeavesTheSecondSet()
{
    StationFixture f(true);
    f.logic.create(QString());
    f.logic.saveConfiguration(sample());
    StationSettings second = sample();
    second.pharmacyCode = QStringLiteral("F9999");
    second.swapYZ = QStringLiteral("1");
    // An empty note means the save raised no warning.
    QCOMPARE(f.logic.saveConfiguration(second), QString());
    const QByteArray file = f.home.read(QStringLiteral("Datos/ReConfigL"));
    // Exactly seven CRLFs: the second save replaced the file instead of appending to it.
    QCOMPARE(file.count("\r\n"), 7);
    QVERIFY(file.startsWith("\"F9999\"\r\n"));
    // The file ends with the remember flag 1 followed by the changed swap flag 1.
    QVERIFY(file.endsWith("1\r\n1\r\n"));
    QVERIFY(!file.contains("s3creta"));
    QCOMPARE(f.state().PharmacyCode, QStringLiteral("F9999"));
    // The password is held in state and the keyring while the file, checked above, never holds it.
    QCOMPARE(f.state().ServicePassword, QStringLiteral("s3creta"));
    QCOMPARE(f.state().SwapYZ, QStringLiteral("1"));
    QCOMPARE(f.secrets.load(StationLogic::secretKeyServicePassword()).value_or(QString()), QStringLiteral("s3creta"));
}

void TestConfiguration::startUpReadsTheFile()
{
    StationFixture f;
    f.home.write(QStringLiteral("datos/ReConfigL"), StationConfig::format(sample()));
    f.logic.create(QString());
    const StationState &s = f.state();
    QCOMPARE(s.PharmacyCode, QStringLiteral("F0201"));
    QCOMPARE(s.ServiceUser, QStringLiteral("mostrador \"1\""));
    QCOMPARE(s.NotePrinter, QStringLiteral("PDF"));
    QCOMPARE(s.NoteFont, QStringLiteral("Courier New"));
    QCOMPARE(s.RememberPassword, QStringLiteral("1"));
    QCOMPARE(s.SwapYZ, QStringLiteral("0"));
}

void TestConfiguration::rememberedPasswordComesFromKeyring()
{
    StationFixture f(true);
    // The keyring holds a value different from the sample's and the file's password record is
    // empty, so "guardada" in state can only have come from the keyring.
    f.secrets.store(StationLogic::secretKeyServicePassword(), QStringLiteral("guardada"));
    f.home.write(QStringLiteral("datos/ReConfigL"), StationConfig::format(sample()));
    f.logic.create(QString());
    QCOMPARE(f.state().ServicePassword, QStringLiteral("guardada"));
}

void TestConfiguration::rememberedPasswordWithoutKeyringStaysInMemory()
{
    StationFixture f(false);
    f.logic.create(QString());
    // With no keyring the save still succeeds, but the note says the password is kept only in
    // memory, and state keeps it while the file does not.
    const QString note = f.logic.saveConfiguration(sample());
    QVERIFY(note.contains(QStringLiteral("sólo en memoria")));
    QCOMPARE(f.state().ServicePassword, QStringLiteral("s3creta"));
    QVERIFY(!f.home.read(QStringLiteral("Datos/ReConfigL")).contains("s3creta"));

    // The second half needs a keyring: saving with remember ticked stores the password, then
    // saving with the flag at "0" must remove it, so load returns nothing.
    StationSettings unticked = sample();
    unticked.rememberPassword = QStringLiteral("0");
    StationFixture g(true);
    g.logic.create(QString());
    g.logic.saveConfiguration(sample());
    g.logic.saveConfiguration(unticked);
    QVERIFY(!g.secrets.load(StationLogic::secretKeyServicePassword()));
}

void TestConfiguration::olderFileWithPasswordMovesToKeyring()
{
    StationFixture f(true);
    // An older file carries the password in the third record with the remember flag at 0.
    f.home.write(QStringLiteral("datos/ReConfigL"),
                 "\"F0201\"\r\n\"usuario\"\r\n\"antigua\"\r\n\"\"\r\n\"\"\r\n0\r\n0\r\n");
    f.logic.create(QString());
    QCOMPARE(f.state().ServicePassword, QStringLiteral("antigua"));
    QCOMPARE(f.secrets.load(StationLogic::secretKeyServicePassword()).value_or(QString()), QStringLiteral("antigua"));
    // After the start the password is blanked in the file and the remember flag is now 1, since
    // the password sits in the keyring.
    QCOMPARE(f.home.read(QStringLiteral("datos/ReConfigL")),
             QByteArray("\"F0201\"\r\n\"usuario\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n1\r\n0\r\n"));
}

void TestConfiguration::olderFileWithoutKeyringLosesThePassword()
{
    StationFixture f(false);
    // Same older file but with remember 1 and no keyring to move the password into.
    f.home.write(QStringLiteral("datos/ReConfigL"),
                 "\"F0201\"\r\n\"usuario\"\r\n\"antigua\"\r\n\"\"\r\n\"\"\r\n1\r\n0\r\n");
    f.logic.create(QString());
    // It stays in memory for this session, and the pharmacist hears why it
    // will be asked for again.
    QCOMPARE(f.state().ServicePassword, QStringLiteral("antigua"));
    // The file loses the password and the remember flag drops to 0, so the next start will not
    // expect a stored one.
    QCOMPARE(f.home.read(QStringLiteral("datos/ReConfigL")),
             QByteArray("\"F0201\"\r\n\"usuario\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n0\r\n0\r\n"));
    QCOMPARE(f.ui.lastAlert().alerta, QStringLiteral("Clave del servicio"));
    QVERIFY(f.ui.lastAlert().sustituye.contains(QStringLiteral("No hay almacén de claves")));
}

void TestConfiguration::savingOnAFullDiskKeepsTheOldFile()
{
    StationFixture f(true);
    // SmallDisk covers Datos; it is filled only after a first good save so that the old file
    // exists.
    SmallDisk disk(f.home.path() + QStringLiteral("/Datos"));
    f.logic.create(QString());
    QCOMPARE(f.logic.saveConfiguration(sample()), QString());
    const QByteArray saved = f.home.read(QStringLiteral("Datos/ReConfigL"));
    disk.fill();
    StationSettings changed = sample();
    changed.pharmacyCode = QStringLiteral("F9999");
    // The failing save reports the full disk and the file keeps the bytes of the earlier save
    // exactly.
    QVERIFY(f.logic.saveConfiguration(changed).contains(QStringLiteral("no queda espacio en el disco")));
    QCOMPARE(f.home.read(QStringLiteral("Datos/ReConfigL")), saved);
}

void TestConfiguration::killedWhileSaving_data()
{
    // point names the step where killedAt stops the save, firstSave means no configuration file
    // existed yet, and saved says whether the new contents are expected to be in ReConfigL
    // afterwards.
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("firstSave");
    QTest::addColumn<bool>("saved");
    QTest::newRow("temporary file begun") << QStringLiteral("config.begun") << false << false;
    QTest::newRow("temporary file whole") << QStringLiteral("config.written") << false << false;
    // Once the rename step is reached the new file has replaced the old, so only the
    // config.renamed rows expect the new settings.
    QTest::newRow("renamed, folder not synced") << QStringLiteral("config.renamed") << false << true;
    QTest::newRow("first save, begun") << QStringLiteral("config.begun") << true << false;
    QTest::newRow("first save, whole") << QStringLiteral("config.written") << true << false;
    QTest::newRow("first save, renamed") << QStringLiteral("config.renamed") << true << true;
}

// A station killed at each step of the save: after a restart the file holds
// the old settings or the new ones, whole, and nothing else is left beside it.
void TestConfiguration::killedWhileSaving()
{
    QFETCH(QString, point);
    QFETCH(bool, firstSave);
    QFETCH(bool, saved);
    StationFixture f(true);
    f.logic.create(QString());
    // The first-save rows skip this, so no configuration file exists before the killed save.
    if (!firstSave)
        QCOMPARE(f.logic.saveConfiguration(sample()), QString());
    // Hidden files are listed too, so a temporary file left beside ReConfigL would make the
    // listing differ.
    const QStringList before = QDir(f.home.path() + QStringLiteral("/Datos")).entryList(QDir::Files | QDir::Hidden);
    const QByteArray old = f.home.read(QStringLiteral("Datos/ReConfigL"));
    StationSettings changed = sample();
    changed.pharmacyCode = QStringLiteral("F9999");
    QVERIFY(killedAt(point, [&f, &changed] { f.logic.saveConfiguration(changed); }));

    // The file must hold one whole version, old or new, never a mix.
    const QByteArray expected = saved ? StationConfig::format(changed) : old;
    QCOMPARE(f.home.read(QStringLiteral("Datos/ReConfigL")), expected);
    QStringList after = before;
    // Only a first save that got as far as the rename adds a file to the folder; in every other
    // row the folder must list exactly what it held before.
    if (firstSave && saved)
        after.append(QStringLiteral("ReConfigL"));
    QCOMPARE(QDir(f.home.path() + QStringLiteral("/Datos")).entryList(QDir::Files | QDir::Hidden), after);

    // The restart reuses the same home and is given the password in its keyring.
    StationFixture restarted(true, f.home.path());
    restarted.secrets.store(StationLogic::secretKeyServicePassword(), QStringLiteral("s3creta"));
    restarted.logic.create(QString());
    // After a rename the new code F9999 is read; a first save killed earlier leaves no file, so
    // the code is empty; otherwise the old F0201 remains.
    const QString code = saved ? QStringLiteral("F9999") : firstSave ? QString() : QStringLiteral("F0201");
    QCOMPARE(restarted.state().PharmacyCode, code);
    // A save after the restart must succeed and write exactly the new settings, so nothing left by
    // the kill gets in the way.
    QCOMPARE(restarted.logic.saveConfiguration(changed), QString());
    QCOMPARE(restarted.home.read(QStringLiteral("Datos/ReConfigL")), StationConfig::format(changed));
}

void TestConfiguration::killedWhileClearingAnOldPassword_data()
{
    QTest::addColumn<QString>("point");
    QTest::newRow("temporary file begun") << QStringLiteral("config.begun");
    QTest::newRow("temporary file whole") << QStringLiteral("config.written");
}

// A start killed while it rewrites an older file without its password: the
// old file stays whole, and the next start moves the password as the first
// would have.
void TestConfiguration::killedWhileClearingAnOldPassword()
{
    QFETCH(QString, point);
    StationFixture f(true);
    // Older format: password "antigua" in the third record, remember flag 0.
    const QByteArray older = "\"F0201\"\r\n\"usuario\"\r\n\"antigua\"\r\n\"\"\r\n\"\"\r\n0\r\n0\r\n";
    f.home.write(QStringLiteral("datos/ReConfigL"), older);
    // create rewrites this file to clear the password, so killing it at the save steps tests that
    // rewrite.
    QVERIFY(killedAt(point, [&f] { f.logic.create(QString()); }));
    QCOMPARE(f.home.read(QStringLiteral("datos/ReConfigL")), older);
    // Only ReConfigL remains, unchanged; no temporary file is left.
    QCOMPARE(QDir(f.home.path() + QStringLiteral("/datos")).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("ReConfigL") });

    StationFixture restarted(true, f.home.path());
    restarted.logic.create(QString());
    // The restart finishes the move: password in state and keyring, file blanked with remember set
    // to 1.
    QCOMPARE(restarted.state().ServicePassword, QStringLiteral("antigua"));
    QCOMPARE(restarted.secrets.load(StationLogic::secretKeyServicePassword()).value_or(QString()),
        QStringLiteral("antigua"));
    QCOMPARE(restarted.home.read(QStringLiteral("datos/ReConfigL")),
        QByteArray("\"F0201\"\r\n\"usuario\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n1\r\n0\r\n"));
}

void TestConfiguration::olderWidePermissionsAreClosed()
{
    StationFixture f;
    const QString handOver = f.home.write(QStringLiteral("Datos/Dispensado.txt"), "pack\r\n");
    const QString ticket = f.home.write(QStringLiteral("Datos/tickets/20260315.tk"), "ticket\r\n");
    const QString folder = f.home.path() + QStringLiteral("/Datos");
    // Owner read and write plus read for group and others; the folder also gets execute for all
    // three.
    const auto wideFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(handOver, wideFile);
    QFile::setPermissions(ticket, wideFile);
    QFile::setPermissions(folder, wideFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    f.logic.create(QString());
    // Group and other read and execute bits; after create none of them may remain on either file,
    // including one in a nested tickets folder, or on the folder itself.
    const auto others = QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther;
    QCOMPARE(QFile::permissions(handOver) & others, QFile::Permissions());
    QCOMPARE(QFile::permissions(ticket) & others, QFile::Permissions());
    QCOMPARE(QFile::permissions(folder) & others, QFile::Permissions());
    // Tightening permissions leaves the file contents as they were.
    QCOMPARE(f.home.read(QStringLiteral("Datos/Dispensado.txt")), QByteArray("pack\r\n"));
}

void TestConfiguration::environmentPasswordWins()
{
    // The environment value beats both the keyring's "guardada" and the file.
    qputenv("QUALDOMINI_SERVICE_PASSWORD", "desde-entorno");
    StationFixture f(true);
    f.secrets.store(StationLogic::secretKeyServicePassword(), QStringLiteral("guardada"));
    f.home.write(QStringLiteral("datos/ReConfigL"), StationConfig::format(sample()));
    f.logic.create(QString());
    QCOMPARE(f.state().ServicePassword, QStringLiteral("desde-entorno"));
}

void TestConfiguration::passwordIsAskedOnceWhenNothingGivesIt_data()
{
    // file is the configuration written before start, keyring the fixture flag, environment an
    // optional password variable, typed an answer queued for the prompt, reasonHolds text the
    // prompt's reason must contain (empty means no prompt at all), and password the value expected
    // in state.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("keyring");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reasonHolds");
    QTest::addColumn<QString>("password");
    const QByteArray remember = "\"F0201\"\r\n\"usuario\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n1\r\n0\r\n";
    const QByteArray notRemember = "\"F0201\"\r\n\"usuario\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n0\r\n0\r\n";
    const QByteArray noUser = "\"F0201\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n0\r\n0\r\n";
    // The file says the password is remembered but there is no keyring to read it from, so the
    // prompt names the missing keyring.
    QTest::newRow("no keyring") << remember << false << QString() << QStringLiteral("tecleada")
                                << QStringLiteral("no hay almacén de claves") << QStringLiteral("tecleada");
    // An older file that lost its password to no keyring asks at the next start.
    QTest::newRow("not remembered") << notRemember << false << QString() << QStringLiteral("tecleada")
                                    << QStringLiteral("no se recuerda") << QStringLiteral("tecleada");
    // A keyring exists but nothing is stored and no answer is queued; the prompt appears and the
    // password stays empty.
    QTest::newRow("cancelled") << notRemember << true << QString() << QString() << QStringLiteral("sólo en memoria")
                               << QString();
    // The environment supplies the password, so no prompt is shown.
    QTest::newRow("from the environment")
        << notRemember << false << QStringLiteral("entorno") << QString() << QString() << QStringLiteral("entorno");
    // With no user name there is nothing to ask a password for, so no prompt and an empty
    // password.
    QTest::newRow("no user configured") << noUser << false << QString() << QString() << QString() << QString();
}

void TestConfiguration::passwordIsAskedOnceWhenNothingGivesIt()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, keyring);
    QFETCH(QString, environment);
    QFETCH(QString, typed);
    QFETCH(QString, reasonHolds);
    QFETCH(QString, password);
    if (!environment.isEmpty())
        qputenv("QUALDOMINI_SERVICE_PASSWORD", environment.toUtf8());
    StationFixture f(keyring);
    f.home.write(QStringLiteral("datos/ReConfigL"), file);
    // An empty typed value queues nothing, which is how the cancelled row is modelled.
    if (!typed.isEmpty())
        f.ui.passwordAnswers.enqueue(typed);
    f.logic.create(QString());
    // Exactly one prompt when a reason is expected, none otherwise.
    QCOMPARE(f.ui.passwordPrompts.size(), reasonHolds.isEmpty() ? 0 : 1);
    if (!reasonHolds.isEmpty()) {
        // Each recorded prompt pairs the user name with the reason text.
        QCOMPARE(f.ui.passwordPrompts.first().first, QStringLiteral("usuario"));
        QVERIFY2(
            f.ui.passwordPrompts.first().second.contains(reasonHolds), qPrintable(f.ui.passwordPrompts.first().second));
        // Every prompt also says the typed password lasts only until the program closes.
        QVERIFY(f.ui.passwordPrompts.first().second.contains(QStringLiteral("hasta que cierre el programa")));
    }
    QCOMPARE(f.state().ServicePassword, password);
    // Typed, never kept: not in the file, not in the keyring.
    QVERIFY(!f.home.read(QStringLiteral("datos/ReConfigL")).contains("tecleada"));
    // Even with a keyring present, a typed password is never stored in it.
    QVERIFY(!f.secrets.load(StationLogic::secretKeyServicePassword()));
}

void TestConfiguration::communities()
{
    TempHome home;
    QByteArray bytes;
    // Thirty lines such as "101 Comunidad 1", more than the reader keeps.
    for (int i = 1; i <= 30; ++i)
        bytes += QByteArray::number(100 + i) + " Comunidad " + QByteArray::number(i) + "\r\n";
    const QString many = home.write(QStringLiteral("many"), bytes);
    // The list is cut at kMaximum entries.
    QCOMPARE(Communities::read(many).size(), Communities::kMaximum);
    // The leading number and its space are stripped, leaving only the name.
    QCOMPARE(Communities::read(many).first(), QStringLiteral("Comunidad 1"));

    // A line of 9999 ends the list, so "10  Otra" after it is never read; the byte in León must
    // come back as ó, as the expected list shows.
    const QString ended = home.write(QStringLiteral("ended"), "07  Castilla-La Mancha\r\n08  Castilla y Le\xF3n\r\n9999\r\n10  Otra\r\n");
    QCOMPARE(Communities::read(ended),
             (QStringList{QStringLiteral("Castilla-La Mancha"), QStringLiteral("Castilla y León")}));
    // A missing file yields an empty list.
    QVERIFY(Communities::read(home.path() + QStringLiteral("/none")).isEmpty());
}

void TestConfiguration::masInfoModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("caption");
    // Rows are named by mode number; modes 36 and 37 show the selected row's code and name on two
    // lines, 35 adds help lines and the price, 14 has fixed texts, 24 shows the header and text
    // passed by the caller, and 2 joins code, name and price with two spaces.
    QTest::newRow("37") << 37 << "Anotar encargos" << "712345\nASPIRINA 500" << "&Aceptar";
    QTest::newRow("36") << 36 << "Indique el PVP" << "712345\nASPIRINA 500" << "&Aceptar";
    QTest::newRow("35") << 35 << "Aportación especial"
                        << "ASPIRINA 500\nCant     = Aportación en %\nCant K = Aportacion fija\n\n\nP.V.P. 3.50"
                        << "Con&Tinuar";
    QTest::newRow("14") << 14 << "Documento de Facturación" << "Indique el documento de facturación" << "&Aceptar";
    QTest::newRow("24") << 24 << "Encabezado" << "Texto del llamador" << "Con&Tinuar";
    QTest::newRow("2") << 2 << "Motivo de la anulación" << "712345  ASPIRINA 500  3.50" << "&Aceptar";
}

void TestConfiguration::masInfoModes()
{
    QFETCH(int, mode);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QFETCH(QString, caption);
    StationState s;
    // Two rows with row 1 selected; only columns 0, 1 and 4 feed the dialog texts.
    s.Grid1.setRows(2);
    s.Grid1.setRow(1);
    s.Grid1.setText(1, 0, QStringLiteral("712345"));
    s.Grid1.setText(1, 1, QStringLiteral("ASPIRINA 500"));
    s.Grid1.setText(1, 4, QStringLiteral("3.50"));
    const MasInfoForm form(s, mode, QStringLiteral("Encabezado"), QStringLiteral("Texto del llamador"));
    QCOMPARE(form.titulo(), titulo);
    QCOMPARE(form.texto(), texto);
    QCOMPARE(form.acceptCaption(), caption);
    // Only mode 24 starts with focus on the cancel button.
    QCOMPARE(form.focusOnCancel(), mode == 24);
}

void TestConfiguration::masInfoAnswers()
{
    StationState s;
    s.fillReasonCodes();
    for (int mode : {14, 35, 36, 37}) {
        const MasInfoForm form(s, mode);
        // An empty entry returns no reply in these four modes; index -1 means no list choice.
        QVERIFY2(!form.accept(QString(), -1), "an empty entry keeps the dialog open");
        // The typed text comes back unchanged as the first part, with an empty second part.
        const std::optional<DialogReply> reply = form.accept(QStringLiteral("3K"), -1);
        QVERIFY(reply);
        QCOMPARE(reply->first, QStringLiteral("3K"));
        QCOMPARE(reply->second, QString());
    }
    // Mode 24 accepts an empty entry and answers "1".
    QCOMPARE(MasInfoForm(s, 24).accept(QString(), -1)->first, QStringLiteral("1"));

    // Only the reasons present in the table are offered.
    s.ReasonCodes[2][3] = {QStringLiteral("ANULACION_MOTIVO_009"), QStringLiteral("Otra")};
    // codes holds ANULACION_MOTIVO_001 from fillReasonCodes plus the entry added above, in that
    // order.
    const MasInfoForm annul(s, 2);
    QCOMPARE(annul.codes(), (QStringList{QStringLiteral("ANULACION_MOTIVO_001"), QStringLiteral("ANULACION_MOTIVO_009")}));
    // Choice index 1 picks the second code, and the reply carries that code with its description.
    const std::optional<DialogReply> reason = annul.accept(QString(), 1);
    QCOMPARE(reason->first, QStringLiteral("ANULACION_MOTIVO_009"));
    QCOMPARE(reason->second, QStringLiteral("Otra"));
}

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestConfiguration)
#include "tst_configuration.moc"
