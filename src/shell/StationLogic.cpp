#include "StationLogic.h"

#include "core/BasicNumber.h"
#include "core/Clock.h"
#include "core/SafeFile.h"
#include "NotePrinterBackend.h"
#include "SecretStore.h"
#include "StationProcedures.h"
#include "Ui.h"
#include "WaitingPack.h"

#include <QScopeGuard>
#include <QSettings>

namespace {

const QString kPrescriptionCaption = QStringLiteral("Receta electrónica SESCAM Castilla-La Mancha");
const QString kMiniCaption = QStringLiteral(" QUALDO mini");
const QString kCipPrompt = QStringLiteral("Teclee un CIP o lea la Tarjeta Sanitaria");

// The toolbar button of each e-prescription dispatcher index: the separators
// 4 and 8 take no index.
constexpr int kButtonOfIndex[8] = { 1, 2, 3, 5, 6, 7, 9, 10 };

} // namespace

StationLogic::StationLogic(const StationPaths &paths, Ui &ui, StationProcedures &procedures, SecretStore &secrets,
    NotePrinterBackend &printers, QObject *parent)
    : QObject(parent)
    , m_paths(paths)
    , m_ui(ui)
    , m_procedures(procedures)
    , m_secrets(secrets)
    , m_printers(printers)
{
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(1);
    m_timer2.setSingleShot(true);
    m_timer2.setInterval(1);
    m_timer3.setInterval(1);
    m_timer4.setInterval(1);
    connect(&m_timer1, &QTimer::timeout, this, &StationLogic::Timer1Tick);
    connect(&m_timer2, &QTimer::timeout, this, &StationLogic::Timer2Tick);
    connect(&m_timer3, &QTimer::timeout, this, &StationLogic::Timer3Tick);
    connect(&m_timer4, &QTimer::timeout, this, &StationLogic::Timer4Tick);
}

StationLogic::~StationLogic() = default;

void StationLogic::create(const QString &commandLine)
{
    StationState &s = m_state;
    s.CommandLineArg = commandLine;
    makeWorkingFolders();
    s.control(Control::EntDatos).visible = false;
    s.fillServiceErrorTexts();
    s.control(Control::opciones).visible = false;
    s.control(Control::stc).visible = false;
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = false;
    s.control(Control::CIPX).text = u' ' + kCipPrompt;
    if (commandLine.size() == 16) {
        s.CurrentCip = commandLine;
        s.control(Control::CIPX).text = commandLine;
    }
    s.fillOperationTitles();
    s.control(Control::Label5_0).text.clear();
    s.control(Control::Label5_1).text.clear();
    s.fillResultCodes();
    s.fillPatientRegimes();
    s.fillReasonCodes();
    s.fillSubstitutionReasonLists();
    openHandOff();
    s.Toolbar1[10].visible = false;
    for (int b = 22; b <= 26; ++b)
        s.Toolbar1[b].visible = false;
    s.SSTab1 = 0;
    loadConfiguration();
    m_procedures.recoverInterruptedWork();
    refresh();
}

void StationLogic::makeWorkingFolders()
{
    // Creation errors are ignored: the folders usually exist already.
    for (const char16_t *folder : { u"\\Datos", u"\\Datos\\tickets", u"\\Datos\\sistema" })
        SafeFile::makeFolder(m_paths.program(QString::fromUtf16(folder)), true);
    for (const char16_t *folder :
        { u"C:\\QualdoMini", u"C:\\QualdoMini\\Datos", u"C:\\QualdoMini\\Datos\\Tickets", u"c:\\QualdoMini\\Catalogo" })
        SafeFile::makeFolder(m_paths.drive(QString::fromUtf16(folder)), true);
    // The patient data an older station left readable by others is closed
    // now, not only what this one creates.
    SafeFile::restrictToOwner(m_paths.program(QStringLiteral("\\Datos")), true);
    SafeFile::restrictToOwner(m_paths.drive(QStringLiteral("C:\\QualdoMini\\Datos")), true);
}

void StationLogic::openHandOff()
{
    m_handOff.close();
    m_handOff.open(m_paths.program(QStringLiteral("TestVent")));
}

void StationLogic::destroy()
{
    if (m_handOff.isOpen())
        m_handOff.write(u'2');
    m_handOff.close();
    m_timer1.stop();
    m_timer2.stop();
    m_timer3.stop();
    m_timer4.stop();
}

void StationLogic::endProgram()
{
    // Ending is immediate: the main window's closing steps do not run, so
    // the flag file keeps what was last written to it.
    m_handOff.close();
    m_timer1.stop();
    m_timer2.stop();
    m_timer3.stop();
    m_timer4.stop();
    m_ui.endProgram();
}

void StationLogic::startTimers()
{
    m_timer1.start();
    m_timer4.start();
}

void StationLogic::pauseTimers()
{
    if (m_timerPauses++ > 0)
        return;
    m_pausedTimers.clear();
    for (QTimer *timer : { &m_timer1, &m_timer2, &m_timer3, &m_timer4 }) {
        if (timer->isActive()) {
            timer->stop();
            m_pausedTimers.append(timer);
        }
    }
}

void StationLogic::resumeTimers()
{
    if (m_timerPauses == 0 || --m_timerPauses > 0)
        return;
    for (QTimer *timer : std::as_const(m_pausedTimers))
        timer->start();
    m_pausedTimers.clear();
}

void StationLogic::Timer1Tick()
{
    m_timer1.stop();
    if (m_state.ServiceUser == u"FIN") {
        m_state.CommandLineArg.clear();
        endProgram();
        return;
    }
    if (m_state.CommandLineArg.size() == 16) {
        m_procedures.Option1();
        m_state.CommandLineArg = QStringLiteral("QUALDO");
    }
    refresh();
}

void StationLogic::Timer2Tick()
{
    m_timer2.stop();
    acc(0);
}

void StationLogic::Timer4Tick()
{
    if (!m_ui.isMainWindowVisible())
        return;
    m_timer4.stop();
    m_timer3.setInterval(1);
    m_timer3.start();
}

void StationLogic::Timer3Tick()
{
    // A modal window opened from this tick runs its own event loop, in which
    // the timer fires again; those ticks wait until this one is done.
    if (m_inTimer3)
        return;
    m_inTimer3 = true;
    const auto done = qScopeGuard([this] { m_inTimer3 = false; });

    StationState &s = m_state;
    m_timer3.setInterval(1000);
    s.control(Control::accion).visible = false;
    if (!s.SaleMode.isEmpty())
        return;

    const QString flag = m_handOff.read();
    if (!flag.isEmpty())
        s.HandOffFlag = flag;

    if (s.HandOffFlag == u"1") {
        m_timer3.stop();
        m_procedures.OpenProductFiles();
        s.StationMode = 1;
        s.control(Control::Frame5).visible = true;
        m_ui.showMainWindow();
        m_handOff.write(u'0');
        s.HandOffFlag = QStringLiteral("0");
        resetPrescriptionWindow();
        refresh();
        return;
    }
    if (s.HandOffFlag == u"3") {
        m_handOff.write(u'0');
        endProgram();
        return;
    }

    // The counter sale and the catalogue open once, when the role is decided.
    // Doing it on every tick would pull the station back into the sale a
    // second after the pharmacist left it for e-prescription dispensing.
    const bool roleDecidedNow = s.StationMode == 0;
    if (roleDecidedNow) {
        s.StationMode = 9;
        s.caption = kMiniCaption;
        refresh();
        m_ui.ReExpandir();
        s.caption = kPrescriptionCaption;
    }
    if (s.StationMode >= 1 && s.StationMode <= 4)
        s.Toolbar1[10].visible = true;
    if (s.StationMode < 2)
        s.caption = kPrescriptionCaption;
    else if (roleDecidedNow)
        acc(7);
    if (s.StationMode == 1)
        s.iconIsRel = true;
    if (s.StationMode == 4 && roleDecidedNow) {
        s.caption = kMiniCaption;
        refresh();
        m_procedures.ReCatalogo();
    }
    refresh();
}

void StationLogic::resetPrescriptionWindow()
{
    StationState &s = m_state;
    s.control(Control::Label5_0).text.clear();
    s.control(Control::Label5_1).text.clear();
    s.control(Control::SumaT).visible = false;
    s.clearPatientScreen();
    s.control(Control::CIPX).text = kCipPrompt;
    s.control(Control::espera).visible = false;
    s.Grid1.setRows(1);
    s.Grid1.setVisible(false);
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = false;
    s.Toolbar1[10].visible = false;
    s.control(Control::logo).visible = false;
    s.CurrentCip.clear();
}

int StationLogic::functionKeyIndex(int key)
{
    static constexpr int kIndexOfKey[12] = { 0, 1, 2, 8, 3, 4, 5, 9, 6, 7, 10, 11 };
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return kIndexOfKey[key - Qt::Key_F1];
    return -1;
}

int StationLogic::saleFunctionOfIndex(int index)
{
    static constexpr int kFunctionOfIndex[10] = { 1, 2, 3, 5, 6, 7, 9, 10, 4, 8 };
    return index >= 0 && index <= 9 ? kFunctionOfIndex[index] : 0;
}

void StationLogic::keyDown(int key, const QString &text)
{
    const int index = functionKeyIndex(key);
    if (index < 0) {
        m_procedures.keyPress(key, text);
        refresh();
        return;
    }
    if (key == Qt::Key_F10 && m_state.SaleMode != StationState::kVenta)
        m_state.F10Time = Clock::secondsSinceMidnight();
    acc(index);
}

void StationLogic::toolbarClick(int button)
{
    if (button < 1 || button > 26 || m_state.Toolbar1[button].separator)
        return;
    if (button <= 10) {
        const int index = button <= 3 ? button - 1 : button <= 7 ? button - 2 : button - 3;
        acc(index);
        return;
    }
    if (button == 21)
        m_procedures.Option21();
    else if (button == 22)
        m_procedures.ReTickets(false);
    else if (button == 23)
        m_procedures.ReTickets(true);
    else
        m_procedures.funcionesVenta(button - 10);
    refresh();
}

void StationLogic::acc(int index)
{
    if (m_state.SaleMode == StationState::kVenta) {
        dispatchSale(index);
        refresh();
        return;
    }
    if (index < 0 || index > 7)
        return;
    StationState &s = m_state;
    s.RequeryAfterProcessing = 0;
    const int button = kButtonOfIndex[index];

    if (index <= 6) {
        if (refuseDisabledButton(button))
            return;
        if (s.CurrentCip.isEmpty()) {
            m_ui.ReAlerta(QStringLiteral("Falta CIP"), QStringLiteral("No hay paciente identificado"),
                QStringLiteral("Pulse en 'Continuar'\ny pase el CIP del paciente"), QString());
            return;
        }
        switch (index) {
        case 0:
            m_procedures.Option1();
            break;
        case 1:
            printNote();
            break;
        case 2:
            if (s.List2[2].count() > 0 && !leftoverPacks())
                break;
            m_procedures.Option4();
            break;
        case 3:
        case 5:
            consultation(index);
            break;
        case 4:
            s.DialogMode = 2;
            s.DialogAnswer = m_ui.ReMasInfo(2, QString(), QString());
            if (!s.DialogAnswer.first.isEmpty())
                m_procedures.Option6();
            break;
        case 6:
            m_procedures.Option10();
            break;
        }
    } else {
        m_procedures.OpenProductFiles();
        if (s.StationMode == 1) {
            m_handOff.write(u'2');
            s.CurrentCip.clear();
            s.control(Control::CIPX).text.clear();
            s.clearPatientScreen();
            m_timer3.start();
            s.SSTab1 = 0;
            m_ui.hideMainWindow();
        } else if (s.StationMode >= 2 && s.StationMode <= 4) {
            enterSales();
        }
    }

    if (s.RequeryAfterProcessing == 1)
        m_timer2.start();
    refresh();
}

bool StationLogic::refuseDisabledButton(int button)
{
    const ToolButtonState &b = m_state.Toolbar1[button];
    if (b.enabled)
        return false;
    m_ui.ReAlerta(b.toolTip, QStringLiteral("Desde la consulta actual\nno puede acceder a esta función"),
        QStringLiteral("Utilice sólo las funciones habilitadas\nen cada momento"),
        b.caption + QStringLiteral(" (función deshabilitada)"));
    return true;
}

void StationLogic::dispatchSale(int index)
{
    if (index == 11)
        return;
    if (index == 10) {
        m_procedures.Option21();
        return;
    }
    const int function = saleFunctionOfIndex(index);
    if (function > 0)
        m_procedures.funcionesVenta(function);
}

void StationLogic::enterSales()
{
    StationState &s = m_state;
    s.SaleMode = StationState::kVenta;
    QString &cipx = s.control(Control::CIPX).text;
    if (s.StationMode == 2)
        cipx = QStringLiteral(
            "Servidor de QualdoVisual. Las operaciones pasarán a QualdoVisual al entrar a 'Dispensación'");
    else if (s.StationMode == 3)
        cipx = QStringLiteral("Puesto de QualdoVisual. Las operaciones pasarán a QualdoVisual");
    else
        cipx = QStringLiteral("Software de gestión de utilización libre. Operaciones exportables a QualdoVisual");
    s.caption = QStringLiteral(" QUALDO mini   [funciones básicas de QualdoVisual]");
    for (int b = 1; b <= 10; ++b)
        s.Toolbar1[b].visible = false;
    for (int b = 11; b <= 21; ++b)
        s.Toolbar1[b].visible = true;
    refresh();
    m_procedures.Option20();
}

void StationLogic::consultation(int index)
{
    StationState &s = m_state;
    const bool dispensations = index == 3;
    const QString onScreen
        = dispensations ? QStringLiteral("Consulta Dispensaciones") : QStringLiteral("Consulta Anulaciones");
    auto run = [&] {
        if (dispensations)
            m_procedures.Option5();
        else
            m_procedures.Option9();
    };

    if (!s.control(Control::veo).text.contains(onScreen)) {
        const QString today = Clock::shortDateText();
        int d = basicInt(today.left(2));
        int m = basicInt(today.mid(3, 2)) - 1;
        int y = basicInt(today.right(2));
        if (m < 1) {
            m += 12;
            y -= 1;
        }
        if (d > 28)
            d = 28;
        s.DateFrom = QString::number(2000 + y) + u'-' + lastTwoDigits(m) + u'-' + lastTwoDigits(d);
        s.DateTo = QStringLiteral("20") + today.right(2) + u'-' + today.mid(3, 2) + u'-' + today.left(2);
        run();
        return;
    }

    const QString answer = m_ui.inputBox(QStringLiteral("desde el día AAAA-MM-DD"),
        dispensations ? QStringLiteral("Dispensaciones Realizadas") : QStringLiteral("Dispensaciones Anuladas"),
        QString());
    if (answer.isEmpty())
        return;
    s.DateFrom = answer;
    if (answer.size() == 10 && answer.at(4) == u'-' && answer.at(7) == u'-') {
        run();
        return;
    }
    m_ui.ReAlerta(QStringLiteral("Vuelva a intentarlo"), QStringLiteral("Formato de Fecha AAAA-MM-DD"),
        QStringLiteral("Error en el formato de fecha"), QString());
}

bool StationLogic::leftoverPacks()
{
    StationState &s = m_state;
    const QStringList &items = s.List2[2].items();
    s.SSTab1 = 1;
    refresh();
    int count = 0;
    for (const QString &item : items)
        count += WaitingPack::fromItem(item).count;
    const QString n = QString::number(count);

    s.DialogMode = 24;
    s.DialogAnswer = m_ui.ReMasInfo(24, QStringLiteral("Sustituciónes no asignadas"),
        QStringLiteral("Hay ") + n + QStringLiteral(" envases preparados que no se han asignado a ninguna receta")
            + QStringLiteral("\n\nPulse en CANCELAR si quiere asignarlos \n")
            + QStringLiteral("o Retirelos y pulse en CONTINUAR")
            + QStringLiteral("\n\nVealos en la lista 'Sustituir por:'"));
    if (s.DialogAnswer.first.isEmpty())
        return false;

    QString list;
    for (qsizetype i = 0; i < items.size() && i < 3; ++i) {
        const WaitingPack pack = WaitingPack::fromItem(items.at(i));
        list += QString::number(pack.count) + QStringLiteral(" Envase(s)\n");
        list += pack.description.left(20) + u'\n';
    }
    if (items.size() > 3)
        list += QStringLiteral("y otros...");
    m_ui.ReAlerta(QStringLiteral("Retire medicamentos"), list, QString(),
        QStringLiteral("Tiene que retirar ") + n + QStringLiteral(" Envases"));
    return true;
}

void StationLogic::printNote()
{
    StationState &s = m_state;
    if (!m_printers.printers().contains(s.NotePrinter)) {
        m_ui.ReAlerta(QStringLiteral("Problema de Impresora"),
            QStringLiteral("La impresora ") + s.NotePrinter + QStringLiteral(" no está disponible"),
            QStringLiteral("Seleecione otra impresora en configurar o instale esta"), QString());
        return;
    }
    if (s.Grid1.rows() < 2)
        return;

    // Lines of one national code print as one product with their packs added.
    QStringList codes;
    QHash<QString, QString> descriptions;
    QHash<QString, int> packs;
    for (int r = 1; r < s.Grid1.rows(); ++r) {
        const QString code = s.Grid1.text(r, 0);
        if (!packs.contains(code)) {
            codes.append(code);
            descriptions.insert(code, s.Grid1.text(r, 1));
        }
        packs[code] += basicInt(s.Grid1.text(r, 2));
    }

    QStringList lines { QStringLiteral("CIP ") + s.CurrentCip.toUpper(), QString() };
    for (const QString &code : codes) {
        lines.append(descriptions.value(code).left(39));
        lines.append(QString::number(packs.value(code)) + QStringLiteral(" Envase(s)   C.N. ") + code);
        lines.append(QString());
    }
    const QString error = m_printers.print(
        s.NotePrinter, s.NoteFont, lines, m_paths.program(QStringLiteral("\\datos\\NotaPreparacion.pdf")));
    if (!error.isEmpty())
        m_ui.ReAlerta(QStringLiteral("Problema de Impresora"), error, QString(), QString());
}

void StationLogic::menuConfigurar()
{
    m_ui.REconfigurar();
    refresh();
}

void StationLogic::menuExport()
{
    m_handOff.close();
    m_procedures.ReExportar();
    openHandOff();
    refresh();
}

void StationLogic::menuSiste()
{
    m_ui.ReSystem();
}

void StationLogic::menuVelmarco()
{
    const QString url = makerUrl();
    if (url.isEmpty()) {
        m_ui.messageBox(
            QStringLiteral("No se ha configurado la dirección de velmarcó software."), QStringLiteral("QUALDO mini"));
        return;
    }
    m_ui.openUrl(url);
}

QString StationLogic::makerUrl() const
{
    const QString ini = m_paths.program(QStringLiteral("station.ini"));
    return QSettings(ini, QSettings::IniFormat).value(QStringLiteral("maker/url")).toString();
}

void StationLogic::Command1Click()
{
    m_state.control(Control::Frame1).visible = false;
    m_procedures.Option2();
    m_procedures.Option11();
    refresh();
}

void StationLogic::Command5Click()
{
    m_procedures.Option11();
    refresh();
}

void StationLogic::Text1Enter()
{
    m_procedures.Option1();
    refresh();
}

StationSettings StationLogic::currentSettings() const
{
    StationSettings settings;
    settings.pharmacyCode = m_state.PharmacyCode;
    settings.serviceUser = m_state.ServiceUser;
    settings.servicePassword = m_state.ServicePassword;
    settings.notePrinter = m_state.NotePrinter;
    settings.noteFont = m_state.NoteFont;
    settings.rememberPassword = m_state.RememberPassword.isEmpty() ? QStringLiteral("0") : m_state.RememberPassword;
    settings.swapYZ = m_state.SwapYZ.isEmpty() ? QStringLiteral("0") : m_state.SwapYZ;
    return settings;
}

QString StationLogic::saveConfiguration(const StationSettings &settings)
{
    StationState &s = m_state;
    const QString error = StationConfig::save(m_paths.program(QStringLiteral("\\datos\\ReConfigL")), settings);
    s.NoteFont = settings.noteFont;
    s.NotePrinter = settings.notePrinter;
    s.RememberPassword = settings.rememberPassword;
    s.PharmacyCode = settings.pharmacyCode;
    s.ServiceUser = settings.serviceUser;
    s.ServicePassword = settings.servicePassword;
    s.SwapYZ = settings.swapYZ;

    if (settings.rememberPassword == u"1") {
        m_configurationNote = m_secrets.store(secretKeyServicePassword(), settings.servicePassword)
            ? QString()
            : QStringLiteral("No hay almacén de claves del sistema: la clave se guarda sólo en "
                             "memoria hasta que cierre el programa.");
    } else {
        m_secrets.remove(secretKeyServicePassword());
        m_configurationNote = QStringLiteral("La clave se guarda sólo en memoria hasta que cierre el programa.");
    }
    refresh();
    if (!error.isEmpty())
        return error;
    return m_configurationNote;
}

void StationLogic::loadConfiguration()
{
    StationState &s = m_state;
    const QString path = m_paths.program(QStringLiteral("\\datos\\ReConfigL"));
    if (std::optional<StationSettings> settings = StationConfig::load(path)) {
        s.PharmacyCode = settings->pharmacyCode;
        s.ServiceUser = settings->serviceUser;
        s.NotePrinter = settings->notePrinter;
        s.NoteFont = settings->noteFont;
        s.RememberPassword = settings->rememberPassword;
        s.SwapYZ = settings->swapYZ;
        if (!settings->servicePassword.isEmpty()) {
            // An older file keeps the password in clear: it moves to the
            // keyring, or without one lives in memory for this session only.
            // The file is rewritten without it either way.
            s.ServicePassword = settings->servicePassword;
            const bool kept = m_secrets.store(secretKeyServicePassword(), settings->servicePassword);
            settings->rememberPassword = kept ? QStringLiteral("1") : QStringLiteral("0");
            s.RememberPassword = settings->rememberPassword;
            const QString error = StationConfig::save(path, *settings);
            if (!error.isEmpty()) {
                m_ui.ReAlerta(QStringLiteral("Clave del servicio"),
                    QStringLiteral("La clave del servicio está guardada sin cifrar en ReConfigL"), error,
                    QStringLiteral("Borre el archivo y vuelva a configurar el programa"));
            } else if (!kept) {
                m_ui.ReAlerta(QStringLiteral("Clave del servicio"),
                    QStringLiteral("La clave del servicio estaba guardada sin cifrar en ReConfigL"),
                    QStringLiteral("Se ha borrado del archivo. No hay almacén de claves del sistema: la clave vale "
                                   "hasta que cierre el programa"),
                    QStringLiteral("Después tecléela en Configuración o use QUALDOMINI_SERVICE_PASSWORD"));
            }
        } else if (s.RememberPassword == u"1") {
            s.ServicePassword = m_secrets.load(secretKeyServicePassword()).value_or(QString());
        }
    }
    const QString fromEnvironment = qEnvironmentVariable("QUALDOMINI_SERVICE_PASSWORD");
    if (!fromEnvironment.isEmpty())
        s.ServicePassword = fromEnvironment;
    if (!s.ServiceUser.isEmpty() && s.ServicePassword.isEmpty())
        s.ServicePassword = m_ui.askServicePassword(s.ServiceUser, servicePasswordPromptReason(s.RememberPassword == u"1"));
}

void StationLogic::refresh()
{
    m_ui.refresh();
}
