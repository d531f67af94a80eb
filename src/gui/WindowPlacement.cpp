/*
 * Keeps the main window's geometry in the user's INI settings between runs. restore reapplies the
 * saved geometry when there is one and Qt accepts it. Otherwise it maximises the window on a
 * screen below kSmallWidth by kSmallHeight, or centres a window of at most 1280 by 860 on the
 * primary screen's free area. save stores the current geometry under the same key.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>

namespace {

const QString kGeometry = QStringLiteral("ventana/geometria");

QSettings userSettings()
{
    // Named here, so that a program without its organisation set (a test)
    // does not write under "Unknown Organization".
    return QSettings(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmarco"), QStringLiteral("QualdoMini"));
}

} // namespace

namespace WindowPlacement {

void restore(QMainWindow &window)
{
    const QByteArray saved = userSettings().value(kGeometry).toByteArray();
    // An empty value, as on a first run, and a blob that restoreGeometry rejects both fall through
    // to the default placement.
    if (!saved.isEmpty() && window.restoreGeometry(saved))
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, a 1366 by 768 area is assumed, which is below the small-screen
    // limits and so maximises.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    if (available.width() < kSmallWidth || available.height() < kSmallHeight) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        return;
    }
    const QSize size(qMin(1280, available.width()), qMin(860, available.height()));
    // Example: a free area of 1920 by 1040 at the origin has its centre at (959, 519). The 1280 by
    // 860 rectangle's centre is (639, 429), so the window moves by (320, 90).
    window.setGeometry(QRect(QPoint(0, 0), size).translated(available.center() - QRect(QPoint(0, 0), size).center()));
}

void save(const QMainWindow &window)
{
    QSettings settings = userSettings();
    settings.setValue(kGeometry, window.saveGeometry());
}

} // namespace WindowPlacement
