/*
 * Drives StationLogic through StationFixture and checks how key presses, toolbar clicks and acc
 * indices are routed. The checks read the fake UI's recorded alerts and prompts and the list of
 * procedure names the recording procedures collect. Each test calls create first. Most then enable
 * buttons 1 to 10 and set a CIP to reach the function itself, since a disabled button or an empty
 * CIP stops dispatch with an alert. Clock::setFixed pins the time for the date and F10 tests, and
 * cleanup clears it so no test inherits another's clock.
 */
#include "core/Clock.h"
#include "StationFixture.h"

#include <QTest>

namespace {

// Sixteen characters, used wherever a test needs to get past the missing-CIP check.
const QString kCip = QStringLiteral("BBBB123456789012");

// Enables buttons 1 to 10 only, leaving buttons from 11 up untouched. create leaves buttons 1 to 9
// disabled, so without this every function key is refused as disabled.
void enableAll(StationState &s)
{
    for (int b = 1; b <= 10; ++b)
        s.Toolbar1[b].enabled = true;
}

} // namespace

// The dispatcher: access rules, function keys, the two modes, date ranges,
// leftover packs and the preparation note.
class TestDispatcher : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, so a clock fixed by one test never
    // carries into the next.
    void cleanup() { Clock::setFixed({}); }

    void disabledFunctionIsRefusedBeforeMissingCip_data();
    void disabledFunctionIsRefusedBeforeMissingCip();
    void enabledFunctionWithoutCipAsksForIt();
    void enabledFunctionRuns_data();
    void enabledFunctionRuns();
    void prescriptionModeIgnoresOtherKeys();
    void saleModeKeys_data();
    void saleModeKeys();
    void toolbarButtons_data();
    void toolbarButtons();
    void ventasWithoutPatientAndHiddenButton_data();
    void ventasWithoutPatientAndHiddenButton();
    void f10TimeRecordedOutsideSales();
    void defaultDateRange_data();
    void defaultDateRange();
    void dateAnswers_data();
    void dateAnswers();
    void annulmentAsksReason();
    void leftoverPacks();
    void leftoverPacksCancelled();
    void noteMergesCodes();
    void noteRefusedWhenPrinterMissing();
    void requeryAfterProcessingStartsTimer2();
    void nonFunctionKeysGoToKeyHandler();
};

// One row per function key from F1 to F9 except F4 and F8, which have no prescription-mode
// function. Each row's tooltip and caption are expected back in the refusal alert.
void TestDispatcher::disabledFunctionIsRefusedBeforeMissingCip_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("caption");
    QTest::newRow("F1") << int(Qt::Key_F1) << "Consultar Dispensaciones Pendientes"
                        << "F1-Rece";
    QTest::newRow("F2") << int(Qt::Key_F2) << "Imrimir Medicamentos a Dispensar"
                        << "F2-Nota";
    QTest::newRow("F3") << int(Qt::Key_F3) << "Confimar Dispensación"
                        << "F3-Dispe";
    QTest::newRow("F5") << int(Qt::Key_F5) << "Consultar Dispensaciones Realizadas"
                        << "F5-C.Disp";
    QTest::newRow("F6") << int(Qt::Key_F6) << "Anular Dispensaciones Realizadas"
                        << "F6-Anula";
    QTest::newRow("F7") << int(Qt::Key_F7) << "Consultar Anulaciones Realizadas"
                        << "F7-C.Anul";
    QTest::newRow("F9") << int(Qt::Key_F9) << "Enviar Alerta al Médico"
                        << "F9-Médi";
}

// Nothing is enabled and no CIP is set, so both refusals apply. Getting exactly one alert, the
// disabled one, shows the disabled check comes first and stops dispatch.
void TestDispatcher::disabledFunctionIsRefusedBeforeMissingCip()
{
    QFETCH(int, key);
    QFETCH(QString, toolTip);
    QFETCH(QString, caption);
    StationFixture f;
    f.logic.create(QString());
    f.logic.keyDown(key, QString());
    QCOMPARE(f.ui.alerts.size(), 1);
    const FakeUi::Alert a = f.ui.lastAlert();
    QCOMPARE(a.alerta, toolTip);
    QCOMPARE(a.titulo, QStringLiteral("Desde la consulta actual\nno puede acceder a esta función"));
    QCOMPARE(a.sustituye, QStringLiteral("Utilice sólo las funciones habilitadas\nen cada momento"));
    // The message is the caption plus a suffix: for example, F1-Rece becomes 'F1-Rece (función
    // deshabilitada)'.
    QCOMPARE(a.mensaje, caption + QStringLiteral(" (función deshabilitada)"));
    QVERIFY(f.procedures.calls.isEmpty());
}

void TestDispatcher::enabledFunctionWithoutCipAsksForIt()
{
    StationFixture f;
    f.logic.create(QString());
    enableAll(f.state());
    // Indices 0 to 6 cover the seven functions. Each gets the same missing-CIP alert with an empty
    // message, seven alerts in all.
    for (int index = 0; index <= 6; ++index) {
        f.logic.acc(index);
        const FakeUi::Alert a = f.ui.lastAlert();
        QCOMPARE(a.alerta, QStringLiteral("Falta CIP"));
        QCOMPARE(a.titulo, QStringLiteral("No hay paciente identificado"));
        QCOMPARE(a.sustituye, QStringLiteral("Pulse en 'Continuar'\ny pase el CIP del paciente"));
        QCOMPARE(a.mensaje, QString());
    }
    QCOMPARE(f.ui.alerts.size(), 7);
    QVERIFY(f.procedures.calls.isEmpty());
}

// Index 1 prints a note and index 4 opens a reason dialog first, so both have their own tests.
void TestDispatcher::enabledFunctionRuns_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("procedure");
    QTest::newRow("pending") << 0 << "Option1";
    QTest::newRow("confirm") << 2 << "Option4";
    QTest::newRow("dispensations") << 3 << "Option5";
    QTest::newRow("annulments") << 5 << "Option9";
    QTest::newRow("alert") << 6 << "Option10";
}

void TestDispatcher::enabledFunctionRuns()
{
    QFETCH(int, index);
    QFETCH(QString, procedure);
    StationFixture f;
    f.logic.create(QString());
    enableAll(f.state());
    f.state().CurrentCip = kCip;
    f.logic.acc(index);
    QCOMPARE(f.procedures.calls, QStringList { procedure });
    QVERIFY(f.ui.alerts.isEmpty());
}

// Even with everything enabled and a CIP set, these four keys neither call a procedure nor raise
// an alert in prescription mode.
void TestDispatcher::prescriptionModeIgnoresOtherKeys()
{
    StationFixture f;
    f.logic.create(QString());
    enableAll(f.state());
    f.state().CurrentCip = kCip;
    for (int key : { Qt::Key_F4, Qt::Key_F8, Qt::Key_F11, Qt::Key_F12 })
        f.logic.keyDown(key, QString());
    QVERIFY(f.procedures.calls.isEmpty());
    QVERIFY(f.ui.alerts.isEmpty());
}

void TestDispatcher::saleModeKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("call");
    const QString functions[] = { QStringLiteral("funcionesVenta(1)"), QStringLiteral("funcionesVenta(2)"),
        QStringLiteral("funcionesVenta(3)"), QStringLiteral("funcionesVenta(4)"), QStringLiteral("funcionesVenta(5)"),
        QStringLiteral("funcionesVenta(6)"), QStringLiteral("funcionesVenta(7)"), QStringLiteral("funcionesVenta(8)"),
        QStringLiteral("funcionesVenta(9)"), QStringLiteral("funcionesVenta(10)") };
    // Qt::Key_F1 + n relies on Qt's function-key codes being consecutive. An empty call, as for
    // F12, means nothing runs.
    for (int n = 0; n < 10; ++n)
        QTest::addRow("F%d", n + 1) << int(Qt::Key_F1 + n) << functions[n];
    QTest::newRow("F11") << int(Qt::Key_F11) << "Option21";
    QTest::newRow("F12") << int(Qt::Key_F12) << "";
}

void TestDispatcher::saleModeKeys()
{
    QFETCH(int, key);
    QFETCH(QString, call);
    StationFixture f;
    f.logic.create(QString());
    // Sale mode is entered by setting SaleMode directly. No button is enabled and no CIP is set,
    // so sale keys skip both checks.
    f.state().SaleMode = QStringLiteral("VENTA");
    f.logic.keyDown(key, QString());
    QCOMPARE(f.procedures.calls, call.isEmpty() ? QStringList() : QStringList { call });
    QVERIFY(f.ui.alerts.isEmpty());
    // In sale mode F10 runs funcionesVenta(10) instead of recording F10Time, so the time stays
    // zero.
    QCOMPARE(f.state().F10Time, 0.0);
}

// Odd buttons 1 to 9 reach the same procedures as acc indices 0, 2, 3, 5 and 6, and button 4 is a
// separator that does nothing. Buttons 11 to 20 are sale functions 1 to 10; 22 and 23 pass 0 and 1
// to ReTickets.
void TestDispatcher::toolbarButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("call");
    QTest::newRow("1") << 1 << "Option1";
    QTest::newRow("3") << 3 << "Option4";
    QTest::newRow("5") << 5 << "Option5";
    QTest::newRow("7") << 7 << "Option9";
    QTest::newRow("9") << 9 << "Option10";
    QTest::newRow("4 separator") << 4 << "";
    QTest::newRow("11") << 11 << "funcionesVenta(1)";
    QTest::newRow("20") << 20 << "funcionesVenta(10)";
    QTest::newRow("21") << 21 << "Option21";
    QTest::newRow("22") << 22 << "ReTickets(0)";
    QTest::newRow("23") << 23 << "ReTickets(1)";
    QTest::newRow("24") << 24 << "funcionesVenta(14)";
    QTest::newRow("26") << 26 << "funcionesVenta(16)";
}

void TestDispatcher::toolbarButtons()
{
    QFETCH(int, button);
    QFETCH(QString, call);
    StationFixture f;
    f.logic.create(QString());
    enableAll(f.state());
    f.state().CurrentCip = kCip;
    f.logic.toolbarClick(button);
    QCOMPARE(f.procedures.calls, call.isEmpty() ? QStringList() : QStringList { call });
}

// Modes 2, 3 and 4 let F10 open a sale without a patient, while 8 only resets the prompt. Each
// mode leaves its own CIPX text.
void TestDispatcher::ventasWithoutPatientAndHiddenButton_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("cipx");
    QTest::newRow("server")
        << 2 << "Servidor de QualdoVisual. Las operaciones pasarán a QualdoVisual al entrar a 'Dispensación'";
    QTest::newRow("workstation") << 3 << "Puesto de QualdoVisual. Las operaciones pasarán a QualdoVisual";
    QTest::newRow("catalogue") << 4
                               << "Software de gestión de utilización libre. Operaciones exportables a QualdoVisual";
    QTest::newRow("failed") << 8 << " Teclee un CIP o lea la Tarjeta Sanitaria";
}

void TestDispatcher::ventasWithoutPatientAndHiddenButton()
{
    QFETCH(int, mode);
    QFETCH(QString, cipx);
    StationFixture f;
    f.logic.create(QString());
    f.state().StationMode = mode;
    // Button 10 starts hidden, yet the F10 key still acts, so key dispatch doesn't depend on
    // button visibility.
    QVERIFY(!f.state().Toolbar1[10].visible);
    f.logic.keyDown(Qt::Key_F10, QString());
    QVERIFY(f.ui.alerts.isEmpty());
    QCOMPARE(f.state().control(Control::CIPX).text, cipx);
    // Every mode opens the product files, but only the selling modes then call Option20 and set
    // SaleMode.
    const bool sells = mode != 8;
    QCOMPARE(f.state().SaleMode, sells ? QStringLiteral("VENTA") : QString());
    QCOMPARE(f.procedures.calls,
        sells ? (QStringList { QStringLiteral("OpenProductFiles"), QStringLiteral("Option20") })
              : QStringList { QStringLiteral("OpenProductFiles") });
}

void TestDispatcher::f10TimeRecordedOutsideSales()
{
    StationFixture f;
    f.logic.create(QString());
    // Outside a sale, F10 records seconds since midnight: 10 × 3600 + 30 = 36030.
    Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(10, 0, 30)));
    f.logic.keyDown(Qt::Key_F10, QString());
    QCOMPARE(f.state().F10Time, 36030.0);
}

// DateTo is today and DateFrom falls about a month earlier. The month-end row expects the last day
// of the shorter month before.
void TestDispatcher::defaultDateRange_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("31 March") << QDate(2026, 3, 31) << "2026-02-28"
                              << "2026-03-31";
    QTest::newRow("January") << QDate(2026, 1, 15) << "2025-12-15"
                             << "2026-01-15";
    QTest::newRow("29 October") << QDate(2026, 10, 29) << "2026-09-28"
                                << "2026-10-29";
    QTest::newRow("first of month") << QDate(2027, 7, 1) << "2027-06-01"
                                    << "2027-07-01";
}

void TestDispatcher::defaultDateRange()
{
    QFETCH(QDate, today);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // A fresh fixture for each consultation index keeps one run's dates out of the other. The
    // default range asks no prompt.
    for (int index : { 3, 5 }) {
        StationFixture f;
        f.logic.create(QString());
        enableAll(f.state());
        f.state().CurrentCip = kCip;
        Clock::setFixed(QDateTime(today, QTime(12, 0)));
        f.logic.acc(index);
        QCOMPARE(f.state().DateFrom, from);
        QCOMPARE(f.state().DateTo, to);
        QCOMPARE(
            f.procedures.calls, QStringList { index == 3 ? QStringLiteral("Option5") : QStringLiteral("Option9") });
        QVERIFY(f.ui.inputPrompts.isEmpty());
    }
}

// A valid answer has ten characters in AAAA-MM-DD form, and nine characters or slashes are refused
// with an alert. An empty answer runs nothing and raises no alert.
void TestDispatcher::dateAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("refused");
    QTest::newRow("valid") << "2026-01-05" << true << false;
    QTest::newRow("nine characters") << "2026-1-05" << false << true;
    QTest::newRow("slashes") << "2026/01/05" << false << true;
    QTest::newRow("empty") << "" << false << false;
}

void TestDispatcher::dateAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, runs);
    QFETCH(bool, refused);
    StationFixture f;
    f.logic.create(QString());
    enableAll(f.state());
    f.state().CurrentCip = kCip;
    // With this text shown, acc(5) asks for the start date instead of using the default range.
    f.state().control(Control::veo).text = QStringLiteral("Consulta Anulaciones 2");
    f.state().DateTo = QStringLiteral("2026-02-01");
    f.ui.inputAnswers.enqueue(answer);
    f.logic.acc(5);
    QCOMPARE(f.ui.inputPrompts, QStringList { QStringLiteral("Dispensaciones Anuladas: desde el día AAAA-MM-DD") });
    QCOMPARE(f.procedures.calls.contains(QStringLiteral("Option9")), runs);
    if (runs)
        QCOMPARE(f.state().DateFrom, answer);
    // DateTo keeps its earlier value in every row, since only the start date is asked.
    QCOMPARE(f.state().DateTo, QStringLiteral("2026-02-01"));
    QCOMPARE(f.ui.alerts.size(), refused ? 1 : 0);
    if (refused) {
        const FakeUi::Alert a = f.ui.lastAlert();
        QCOMPARE(a.alerta, QStringLiteral("Vuelva a intentarlo"));
        QCOMPARE(a.titulo, QStringLiteral("Formato de Fecha AAAA-MM-DD"));
        QCOMPARE(a.sustituye, QStringLiteral("Error en el formato de fecha"));
    }
}

void TestDispatcher::annulmentAsksReason()
{
    StationFixture f;
    f.logic.create(QString());
    enableAll(f.state());
    f.state().CurrentCip = kCip;
    // With no reason queued, the first call opens the dialog in mode 2, records DialogMode 2 and
    // runs nothing.
    f.logic.acc(4);
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    QCOMPARE(f.ui.masInfoCalls.at(0).mode, 2);
    QCOMPARE(f.state().DialogMode, 2);
    QVERIFY(f.procedures.calls.isEmpty());

    // Once a code and text are queued, the same index runs Option6 and keeps the chosen pair in
    // DialogAnswer.
    f.ui.masInfoAnswers.enqueue(
        { QStringLiteral("ANULACION_MOTIVO_001"), QStringLiteral("Devolucion del medicamento") });
    f.logic.acc(4);
    QCOMPARE(f.procedures.calls, QStringList { QStringLiteral("Option6") });
    QCOMPARE(f.state().DialogAnswer.first, QStringLiteral("ANULACION_MOTIVO_001"));
}

void TestDispatcher::leftoverPacks()
{
    StationFixture f;
    f.logic.create(QString());
    enableAll(f.state());
    f.state().CurrentCip = kCip;
    // Each item reads as code, pack count and description. The counts 2 + 1 + 3 + 1 give the 7
    // packs reported.
    ListBox &waiting = f.state().List2[2];
    waiting.addItem(QStringLiteral("111111 02 IBUPROFENO 600 MG 40 COMPRIMIDOS"));
    waiting.addItem(QStringLiteral("222222 01 OMEPRAZOL"));
    waiting.addItem(QStringLiteral("333333 03 PARACETAMOL"));
    waiting.addItem(QStringLiteral("444444 01 AMOXICILINA"));
    // Answering '1' to the mode-24 dialog lets the confirmation go on, so Option4 still runs after
    // the warning.
    f.ui.masInfoAnswers.enqueue({ QStringLiteral("1"), QString() });
    f.logic.acc(2);

    QCOMPARE(f.state().SSTab1, 1);
    QCOMPARE(f.ui.masInfoCalls.size(), 1);
    const FakeUi::MasInfoCall call = f.ui.masInfoCalls.at(0);
    QCOMPARE(call.mode, 24);
    QCOMPARE(call.heading, QStringLiteral("Sustituciónes no asignadas"));
    QCOMPARE(call.text,
        QStringLiteral("Hay 7 envases preparados que no se han asignado a ninguna receta\n\n"
                       "Pulse en CANCELAR si quiere asignarlos \no Retirelos y pulse en CONTINUAR\n\n"
                       "Vealos en la lista 'Sustituir por:'"));
    const FakeUi::Alert a = f.ui.lastAlert();
    QCOMPARE(a.alerta, QStringLiteral("Retire medicamentos"));
    // Only the first three items are listed, each description cut to 20 characters, so 'IBUPROFENO
    // 600 MG 40 COMPRIMIDOS' becomes 'IBUPROFENO 600 MG 40'. The fourth item is folded into 'y
    // otros...'.
    QCOMPARE(a.titulo,
        QStringLiteral("2 Envase(s)\nIBUPROFENO 600 MG 40\n1 Envase(s)\nOMEPRAZOL\n"
                       "3 Envase(s)\nPARACETAMOL\ny otros..."));
    QCOMPARE(a.sustituye, QString());
    QCOMPARE(a.mensaje, QStringLiteral("Tiene que retirar 7 Envases"));
    QCOMPARE(f.procedures.calls, QStringList { QStringLiteral("Option4") });
}

void TestDispatcher::leftoverPacksCancelled()
{
    StationFixture f;
    f.logic.create(QString());
    enableAll(f.state());
    f.state().CurrentCip = kCip;
    f.state().List2[2].addItem(QStringLiteral("111111 02 IBUPROFENO"));
    // With no answer queued the leftover-packs dialog doesn't continue, so Option4 never runs and
    // no alert is raised.
    f.logic.acc(2);
    QVERIFY(f.procedures.calls.isEmpty());
    QVERIFY(f.ui.alerts.isEmpty());
}

// Rows sharing a national code merge into one entry in first-appearance order. Code 654321 appears
// with 1 and 2 packs, so it prints once as 3 packs under the first row's description.
void TestDispatcher::noteMergesCodes()
{
    StationFixture f;
    f.logic.create(QString());
    enableAll(f.state());
    // The lower-case CIP is printed upper-cased on the note's first line.
    f.state().CurrentCip = QStringLiteral("bbbb123456789012");
    f.printers.installed = { QStringLiteral("Mostrador") };
    f.state().NotePrinter = QStringLiteral("Mostrador");
    f.state().NoteFont = QStringLiteral("Courier New");
    GridTable &g = f.state().Grid1;
    // Row 0 is the header and rows 1 to 3 hold the data.
    g.setRows(4);
    const QString rows[3][3] = {
        { QStringLiteral("654321"), QStringLiteral("SIMVASTATINA 20 MG 28 COMPRIMIDOS RECUBIERTOS CON PELICULA"),
            QStringLiteral("1") },
        { QStringLiteral("123456"), QStringLiteral("OMEPRAZOL 20 MG"), QStringLiteral("2") },
        { QStringLiteral("654321"), QStringLiteral("SIMVASTATINA 20 MG"), QStringLiteral("2") },
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            g.setText(r + 1, c, rows[r][c]);
    f.logic.acc(1);
    QCOMPARE(f.printers.printed.size(), 1);
    const FakePrinters::Document doc = f.printers.printed.at(0);
    QCOMPARE(doc.printer, QStringLiteral("Mostrador"));
    QCOMPARE(doc.font, QStringLiteral("Courier New"));
    // Descriptions are cut to 39 characters, ending at 'RECUB'. Each entry is description, then
    // count with code, then a blank line.
    QCOMPARE(doc.lines,
        (QStringList {
            QStringLiteral("CIP BBBB123456789012"),
            QString(),
            QStringLiteral("SIMVASTATINA 20 MG 28 COMPRIMIDOS RECUB"),
            QStringLiteral("3 Envase(s)   C.N. 654321"),
            QString(),
            QStringLiteral("OMEPRAZOL 20 MG"),
            QStringLiteral("2 Envase(s)   C.N. 123456"),
            QString(),
        }));
}

void TestDispatcher::noteRefusedWhenPrinterMissing()
{
    StationFixture f;
    f.logic.create(QString());
    enableAll(f.state());
    f.state().CurrentCip = kCip;
    // 'Retirada' isn't among the installed printers, so printing is refused with an alert naming
    // it.
    f.state().NotePrinter = QStringLiteral("Retirada");
    f.state().Grid1.setRows(2);
    f.logic.acc(1);
    QVERIFY(f.printers.printed.isEmpty());
    const FakeUi::Alert a = f.ui.lastAlert();
    QCOMPARE(a.alerta, QStringLiteral("Problema de Impresora"));
    QCOMPARE(a.titulo, QStringLiteral("La impresora Retirada no está disponible"));
    QCOMPARE(a.sustituye, QStringLiteral("Seleecione otra impresora en configurar o instale esta"));

    // A grid with only its header prints nothing.
    f.state().NotePrinter = QStringLiteral("PDF");
    // With only the header left nothing prints, and the alert count stays at one, so no second
    // alert is raised.
    f.state().Grid1.setRows(1);
    f.logic.acc(1);
    QVERIFY(f.printers.printed.isEmpty());
    QCOMPARE(f.ui.alerts.size(), 1);
}

void TestDispatcher::requeryAfterProcessingStartsTimer2()
{
    // A confirmation whose results ask for a new query starts Timer2.
    class Requerying : public RecordingProcedures
    {
    public:
        StationState *state = nullptr;
        // The confirmation now leaves RequeryAfterProcessing at 1, as results asking for a new
        // query would.
        void Option4() override
        {
            RecordingProcedures::Option4();
            state->RequeryAfterProcessing = 1;
        }
    };
    TempHome home;
    FakeUi ui;
    Requerying procedures;
    MemorySecretStore secrets;
    FakePrinters printers;
    // Built by hand instead of through StationFixture so the custom procedures object can be
    // passed in.
    StationLogic logic(home.paths(), ui, procedures, secrets, printers);
    // Set once logic exists, because the state belongs to StationLogic and Option4 reads this
    // pointer.
    procedures.state = &logic.state();
    logic.create(QString());
    enableAll(logic.state());
    logic.state().CurrentCip = kCip;
    logic.acc(2);
    // acc only starts Timer2, and the new query waits for the event loop.
    QVERIFY(logic.Timer2().isActive());
    // QTRY_COMPARE spins the event loop until Option1 follows Option4. Timer2 is stopped
    // afterwards, so it fires once.
    QTRY_COMPARE(procedures.calls, (QStringList { QStringLiteral("Option4"), QStringLiteral("Option1") }));
    QVERIFY(!logic.Timer2().isActive());
}

void TestDispatcher::nonFunctionKeysGoToKeyHandler()
{
    StationFixture f;
    f.logic.create(QString());
    // Keys outside F1 to F12 pass their text to keyPress instead of being dispatched as functions.
    f.logic.keyDown(Qt::Key_1, QStringLiteral("1"));
    QCOMPARE(f.procedures.calls, QStringList { QStringLiteral("keyPress(1)") });
}

QTEST_GUILESS_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
