/*
 * Moves the station's settings between StationState, the ReConfigL file and the secret store.
 * currentSettings copies the state out for the dialog, and saveConfiguration writes the file and
 * the state, then keeps the password in the keyring or drops the keyring copy. loadConfiguration
 * reads the file at start and takes a password out of an older file, then lets the environment
 * override the password and, when none is found, asks for it.
 */
#include "SecretStore.h"
#include "StationLogic.h"
#include "Ui.h"

StationSettings StationLogic::currentSettings() const
{
    StationSettings settings;
    settings.pharmacyCode = m_state.PharmacyCode;
    settings.serviceUser = m_state.ServiceUser;
    settings.servicePassword = m_state.ServicePassword;
    settings.notePrinter = m_state.NotePrinter;
    settings.noteFont = m_state.NoteFont;
    // Empty check fields are given as "0", so the dialog and the file only ever see a set value.
    settings.rememberPassword = m_state.RememberPassword.isEmpty() ? QStringLiteral("0") : m_state.RememberPassword;
    settings.swapYZ = m_state.SwapYZ.isEmpty() ? QStringLiteral("0") : m_state.SwapYZ;
    return settings;
}

QString StationLogic::saveConfiguration(const StationSettings &settings)
{
    StationState &s = m_state;
    // The state takes the new settings even when the file could not be written, so they hold for
    // this session; the file's error is then returned in place of the note.
    const QString error = StationConfig::save(m_paths.program(QStringLiteral("\\datos\\ReConfigL")), settings);
    s.NoteFont = settings.noteFont;
    s.NotePrinter = settings.notePrinter;
    s.RememberPassword = settings.rememberPassword;
    s.PharmacyCode = settings.pharmacyCode;
    s.ServiceUser = settings.serviceUser;
    s.ServicePassword = settings.servicePassword;
    s.SwapYZ = settings.swapYZ;

    // Only the exact text "1" asks to remember; a failed store leaves the password in the state
    // for the session, with a note saying so.
    if (settings.rememberPassword == u"1") {
        m_configurationNote = m_secrets.store(secretKeyServicePassword(), settings.servicePassword)
            ? QString()
            : QStringLiteral("No hay almacén de claves del sistema: la clave se guarda sólo en "
                             "memoria hasta que cierre el programa.");
    } else {
        // Not remembering removes any earlier keyring copy, so a later start does not find it.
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
            // Remember is set to what actually happened, so the rewritten file says "1" only when
            // the keyring took the password.
            settings->rememberPassword = kept ? QStringLiteral("1") : QStringLiteral("0");
            s.RememberPassword = settings->rememberPassword;
            const QString error = StationConfig::save(path, *settings);
            // A failed rewrite warns that the password is still in clear in the file; a good
            // rewrite with no keyring warns that the password lasts only until the program closes.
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
            // A keyring without the password leaves it empty, which leads to the prompt below.
            s.ServicePassword = m_secrets.load(secretKeyServicePassword()).value_or(QString());
        }
    }
    // The environment variable overrides any password from the file or the keyring.
    const QString fromEnvironment = qEnvironmentVariable("QUALDOMINI_SERVICE_PASSWORD");
    if (!fromEnvironment.isEmpty())
        s.ServicePassword = fromEnvironment;
    // Asks only when a user is set and no source gave a password; the prompt's text depends on
    // whether remembering was asked.
    if (!s.ServiceUser.isEmpty() && s.ServicePassword.isEmpty())
        s.ServicePassword = m_ui.askServicePassword(s.ServiceUser, servicePasswordPromptReason(s.RememberPassword == u"1"));
}
