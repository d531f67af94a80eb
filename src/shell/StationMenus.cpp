/*
 * Handles the main window's menu items and command buttons: each is passed to the Ui or the
 * procedures, and the shown state is then refreshed.
 */
#include "StationLogic.h"
#include "StationProcedures.h"
#include "Ui.h"

#include <QSettings>

void StationLogic::menuConfigurar()
{
    m_ui.REconfigurar();
    refresh();
}

void StationLogic::menuExport()
{
    // The hand-off file is closed while the export runs and reopened afterwards.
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
    // The ini file is read again on each call, so an edited address is seen without a restart; an
    // absent key yields an empty string.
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
