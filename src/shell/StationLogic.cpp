/*
 * Builds and tears down the station's shell. The constructor wires the four timers, and create
 * prepares folders, state tables, the hand-off file and the configuration, in that order. destroy
 * or endProgram stop it all. The hand-off file stays open while the station runs: destroy writes
 * the flag 2 to it on the way out, while endProgram closes it without writing.
 */
#include "StationLogic.h"

#include "core/SafeFile.h"
#include "NotePrinterBackend.h"
#include "SecretStore.h"
#include "StationLogicInternal.h"
#include "StationProcedures.h"
#include "Ui.h"

namespace {

using StationLogicInternal::kCipPrompt;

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
    // Timers 1 and 2 fire once, 1 ms after they start; timers 3 and 4 repeat every 1 ms until
    // stopped.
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
    // The e-prescription buttons start disabled; button 10 is not disabled here but is hidden
    // further down.
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = false;
    s.control(Control::CIPX).text = u' ' + kCipPrompt;
    // A command line of exactly 16 characters is taken as the patient's CIP; any other length
    // leaves the prompt showing.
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
    // Builds its lists from ReasonCodes, so it must come after fillReasonCodes.
    s.fillSubstitutionReasonLists();
    openHandOff();
    s.Toolbar1[10].visible = false;
    for (int b = 22; b <= 26; ++b)
        s.Toolbar1[b].visible = false;
    s.SSTab1 = 0;
    loadConfiguration();
    // Recovery of interrupted work runs last before the first refresh, once the state tables,
    // hand-off file and configuration are in place.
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
    // Closing first lets this reopen the file after menuExport released it, and keeps a second
    // open from stacking on the first.
    m_handOff.close();
    m_handOff.open(m_paths.program(QStringLiteral("TestVent")));
}

void StationLogic::destroy()
{
    // The flag 2 is written only when the file is open; close follows either way.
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

void StationLogic::refresh()
{
    m_ui.refresh();
}
