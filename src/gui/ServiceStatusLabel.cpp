#include "ServiceStatusLabel.h"

#include "core/Clock.h"
#include "recas/RecasClientSettings.h"
#include "recas/ServiceStatus.h"
#include "shell/StationLogic.h"

namespace {
constexpr int kEveryMs = 3000;
}

ServiceStatusLabel::ServiceStatusLabel(StationLogic &station, QWidget *parent)
    : QLabel(parent)
    , m_station(station)
{
    setObjectName(QStringLiteral("EstadoServicio"));
    connect(&m_timer, &QTimer::timeout, this, &ServiceStatusLabel::update);
    m_timer.start(kEveryMs);
    update();
}

void ServiceStatusLabel::update()
{
    const StationPaths &paths = m_station.paths();
    const bool configured = !m_station.state().ServiceUser.trimmed().isEmpty()
        && !RecasClientSettings::load(paths.home() + QStringLiteral("/RecasClient.ini"), paths.home()).url.isEmpty();
    const ServiceStatus status = ServiceStatus::read(paths.program(QStringLiteral("\\datos\\RSeslog.txt")), configured);
    const QString text = status.text(Clock::today());
    if (text != this->text())
        setText(text);
    const bool failing = status.state == ServiceStatus::State::Failing;
    setStyleSheet(failing ? QStringLiteral("QLabel { color: #b71c1c; font-weight: bold; }") : QString());
}
