/*
 * Builds the service component used when no factory was given, and holds small helpers shared by
 * the main window's procedures for redrawing, enabling toolbar buttons and reading the selected
 * grid line.
 */
#include "RecasProcedures.h"

#include "RecasClient.h"
#include "RecasClientSettings.h"
#include "shell/SecretStore.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"

RecasProcedures::RecasProcedures(StationLogic &station, ComponentFactory factory)
    : m_station(station)
    , m_factory(std::move(factory))
{
}

RecasProcedures::~RecasProcedures() = default;

// The settings come from RecasClient.ini in the program folder. The passphrase is looked up only
// when the callback runs, and the environment variable wins over the secret store. The station is
// captured by pointer, so the component must not outlive it.
std::unique_ptr<ServiceComponent> RecasProcedures::defaultComponent()
{
    const StationPaths &paths = m_station.paths();
    const RecasClientSettings settings
        = RecasClientSettings::load(paths.program(QStringLiteral("RecasClient.ini")), paths.home());
    StationLogic *station = &m_station;
    return std::make_unique<RecasClient>(settings, [station]() -> std::optional<QString> {
        if (qEnvironmentVariableIsSet("QUALDOMINI_CERT_PASSPHRASE"))
            return qEnvironmentVariable("QUALDOMINI_CERT_PASSPHRASE");
        return station->secrets().load(secretKeyCertificatePassphrase());
    });
}

void RecasProcedures::refresh()
{
    m_station.ui().refresh();
}

// Buttons 1 to 9 are all switched off first, then only the listed ones are switched on; {2, 5}
// leaves just those two enabled.
void RecasProcedures::setButtons(std::initializer_list<int> enabled)
{
    StationState &s = m_station.state();
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = false;
    for (int b : enabled)
        s.Toolbar1[b].enabled = true;
}

// Row 0 and any row at or past rows() both read as no selection; with 3 rows, only 1 and 2 count.
int RecasProcedures::selectedLine() const
{
    const GridTable &grid = m_station.state().Grid1;
    const int row = grid.row();
    return row >= 1 && row < grid.rows() ? row : 0;
}
