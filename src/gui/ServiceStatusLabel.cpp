/*
 * Keeps a status-bar label showing the service state up to date. A timer calls update() every
 * three seconds, and once at construction. update() builds a stamp from the service user, the size
 * and modification time of the client settings file and of the exchange log, and today's date.
 * Only when that stamp differs from the one kept in m_stamp does it reload the settings, read the
 * log through ServiceStatus and set the text and style, so quiet ticks cost a few file stats.
 */
#include "ServiceStatusLabel.h"

#include "core/Clock.h"
#include "recas/RecasClientSettings.h"
#include "recas/ServiceStatus.h"
#include "shell/StationLogic.h"

#include <QFileInfo>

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
    // Called directly once so the label has text before the first timeout.
    update();
}

namespace {

// What the status depends on, cheap to compare: the files are read again
// only when one of them or the user or the day changed.
QString stamp(const QString &user, const QFileInfo &settings, const QFileInfo &log, const QDate &today)
{
    const auto of = [](const QFileInfo &file) -> QString {
        // A 512-byte file gives "512:" followed by its modification time in milliseconds, so
        // rewriting a file with the same size still changes the stamp.
        return QString::number(file.size()) + u':' + QString::number(file.lastModified().toMSecsSinceEpoch());
    };
    // The date is part of the stamp because the shown text depends on today, so the label is
    // rebuilt when the day turns even if no file changed.
    return user + u'|' + of(settings) + u'|' + of(log) + u'|' + today.toString(Qt::ISODate);
}

} // namespace

void ServiceStatusLabel::update()
{
    const StationPaths &paths = m_station.paths();
    const QString settingsPath = paths.program(QStringLiteral("RecasClient.ini"));
    const QString logPath = paths.program(QStringLiteral("\\datos\\RSeslog.txt"));
    const QString user = m_station.state().ServiceUser.trimmed();
    const QDate today = Clock::today();
    const QString now = stamp(user, QFileInfo(settingsPath), QFileInfo(logPath), today);
    if (now == m_stamp)
        return;
    m_stamp = now;

    // The service counts as configured only with a non-blank user and a URL in the settings file;
    // this flag goes to ServiceStatus::read with the log path.
    const bool configured = !user.isEmpty() && !RecasClientSettings::load(settingsPath, paths.home()).url.isEmpty();
    const ServiceStatus status = ServiceStatus::read(logPath, configured);
    setText(status.text(today));
    const bool failing = status.state == ServiceStatus::State::Failing;
    // An empty style sheet removes the red bold style once the state leaves Failing.
    setStyleSheet(failing ? QStringLiteral("QLabel { color: #b71c1c; font-weight: bold; }") : QString());
}
