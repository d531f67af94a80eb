/*
 * Shows the program's Markdown manual, read from a Qt resource, in a text browser sized to the
 * screen, with a short fallback text when the resource is absent.
 */
#include "ReManual.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

ReManual::ReManual(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReManual"));
    setWindowTitle(QStringLiteral("Manual de QUALDOmini"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("manualText"));
    // Links are not followed, so clicking one never replaces the manual in the browser.
    m_browser->setOpenLinks(false);
    m_browser->setMarkdown(text());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    // Capped at 900x700 and at 90% of the free screen: with 1280x720 available the window is
    // 900x648.
    resize(qMin(900, room.width() * 9 / 10), qMin(700, room.height() * 9 / 10));
    m_browser->setFocus();
}

QString ReManual::text()
{
    QFile file(QStringLiteral(":/manual/manual.md"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("# Manual de QUALDOmini\n\nEl manual no está en esta instalación.");
    return QString::fromUtf8(file.readAll());
}
