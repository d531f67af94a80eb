/*
 * Carries out the logic's Ui calls with Qt windows parented to the main window. Most calls build a
 * dialog on the stack, run exec() and hand back its answer, giving an empty DialogReply when the
 * user cancels. Three windows live longer and sit in guarded pointers: the shared alert, the
 * connecting notice and the loading notice, each made on first need and then reused. attach must
 * run before the other calls, since nearly all of them read the station or the window it stores.
 */
#include "WidgetUi.h"

#include "backup/GzipExpander.h"
#include "QualdoMini.h"
#include "ReAlerta.h"
#include "ReBuscar.h"
#include "ReCatalogo.h"
#include "ReCobrar.h"
#include "ReConecta.h"
#include "REconfigurar.h"
#include "ReExpandir.h"
#include "ReExportar.h"
#include "ReManual.h"
#include "ReMasInfo.h"
#include "ReMedico.h"
#include "ReMiCatalogo.h"
#include "ReSystem.h"
#include "ReTickets.h"
#include "ServicePasswordDialog.h"
#include "shell/StationLogic.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

void WidgetUi::attach(StationLogic &station, QualdoMini &window)
{
    m_station = &station;
    m_window = &window;
}

void WidgetUi::ReAlerta(const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje)
{
    // One shared message window, made on first use.
    if (!m_alerta)
        m_alerta = new ::ReAlerta(m_window);
    // SaleMode is passed on every showing, so the reused window follows the current mode.
    m_alerta->setTexts(alerta, titulo, sustituye, mensaje, m_station->state().SaleMode);
    m_alerta->exec();
}

bool WidgetUi::ReAlertaReintentar(
    const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje)
{
    if (!m_alerta)
        m_alerta = new ::ReAlerta(m_window);
    m_alerta->setTexts(alerta, titulo, sustituye, mensaje, m_station->state().SaleMode);
    // Retry is switched off again after exec so a later plain ReAlerta on the same shared window
    // does not offer it.
    m_alerta->setRetry(true);
    // Accepted means the user chose to retry; any other way of closing counts as giving up.
    const bool retry = m_alerta->exec() == QDialog::Accepted;
    m_alerta->setRetry(false);
    return retry;
}

DialogReply WidgetUi::ReMasInfo(int dialogMode, const QString &heading, const QString &text)
{
    StationState &state = m_station->state();
    // The answer of an earlier showing never stands for this one.
    state.DialogAnswer = {};
    const MasInfoForm form(state, dialogMode, heading, text);
    ::ReMasInfo dialog(form, state.SaleMode, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The mode changes only on acceptance; a cancelled dialog keeps the old mode and returns an
    // empty reply.
    state.DialogMode = form.modeAfterAccept();
    return dialog.answer();
}

DialogReply WidgetUi::ReMedico(const QString &cn, const QString &nombre)
{
    ::ReMedico dialog(cn, nombre, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.answer();
}

void WidgetUi::ReConecta(bool show)
{
    if (!show) {
        // Hiding keeps the window for the next showing; a hide before any show does nothing.
        if (m_conecta)
            m_conecta->hide();
        return;
    }
    if (!m_conecta)
        m_conecta = new ::ReConecta(m_window);
    m_conecta->adjustSize();
    // Centred on the main window only while that is visible; otherwise the notice keeps its
    // previous or default position.
    if (m_window && m_window->isVisible())
        m_conecta->move(m_window->geometry().center() - m_conecta->rect().center());
    // show() rather than exec(): the call returns at once and the logic keeps working while the
    // notice is up.
    m_conecta->show();
}

QString WidgetUi::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_window, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancel returns an empty string, the same as accepting an empty entry, so callers cannot tell
    // the two apart.
    return ok ? text : QString();
}

void WidgetUi::messageBox(const QString &text, const QString &title)
{
    QMessageBox::information(m_window, title, text);
}

void WidgetUi::ReExpandir()
{
    GzipExpander expander;
    BackupExpansion expansion(*m_station, expander);
    ::ReExpandir dialog(expansion, m_station->makerUrl(), m_window);
    // The dialog is the context object, so this connection ends with the dialog when the method
    // returns.
    QObject::connect(&dialog, &::ReExpandir::makerLinkClicked, &dialog, [this] { openUrl(m_station->makerUrl()); });
    dialog.exec();
}

void WidgetUi::REconfigurar()
{
    ::REconfigurar dialog(*m_station, m_window);
    dialog.adjustSize();
    // Centred on the primary screen's free area rather than on the main window; with no primary
    // screen it stays where Qt places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    dialog.exec();
}

void WidgetUi::ReSystem()
{
    ::ReSystem dialog(m_station->paths().program(QStringLiteral("datos\\sistema\\comunidades")), m_window);
    dialog.exec();
}

void WidgetUi::showMainWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WidgetUi::hideMainWindow()
{
    m_window->hide();
}

bool WidgetUi::isMainWindowVisible() const
{
    return m_window && m_window->isVisible();
}

void WidgetUi::endProgram()
{
    QCoreApplication::exit(0);
}

void WidgetUi::openUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}

void WidgetUi::refresh()
{
    if (m_window)
        m_window->refreshFromState();
}

DialogReply WidgetUi::ReBuscar(const QString &texto, const QStringList &entries)
{
    ::ReBuscar dialog(texto, entries, m_station->state().SaleMode, m_window);
    // The reply is read whether or not the dialog was accepted, unlike ReMedico and ReCobrar.
    dialog.exec();
    return dialog.answer();
}

void WidgetUi::loadingNotice(const QString &title, int percent)
{
    if (percent < 0) {
        // Hidden at once: the deletion waits for this event loop, and a
        // window opened next (the own-prices window after the catalogue's
        // load) runs a loop of its own with the notice still showing.
        if (m_notice) {
            m_notice->hide();
            m_notice->deleteLater();
        }
        // Reset at once rather than waiting for the deletion, so the next call with a percent of
        // zero or more opens a fresh notice.
        m_notice.clear();
        return;
    }
    // Calls with 10, 50 and then -1 open the notice, update the same window, then hide and delete
    // it.
    const bool opening = !m_notice;
    if (opening) {
        m_notice = new ::ReExpandir(m_window);
        m_notice->setModal(false);
        m_notice->show();
    }
    m_notice->setTitle(title);
    m_notice->setProgress(percent);
    // Once, so that the new window is mapped and painted; later updates
    // repaint themselves.
    if (opening)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WidgetUi::ReManual()
{
    ::ReManual dialog(m_window);
    dialog.exec();
}

QString WidgetUi::askServicePassword(const QString &user, const QString &reason)
{
    ServicePasswordDialog dialog(user, reason, m_window);
    dialog.exec();
    // A cancelled or closed dialog yields an empty string here.
    return dialog.password();
}

DialogReply WidgetUi::ReCobrar(const QString &importe)
{
    ::ReCobrar dialog(Money::fromText(importe), m_window);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.answer();
}

void WidgetUi::ReTickets(bool ordersOnly)
{
    ::ReTickets dialog(*m_station, !ordersOnly, m_window);
    if (m_window)
        dialog.resize(m_window->size() * 9 / 10);
    dialog.exec();
}

void WidgetUi::ReExportar()
{
    ::ReExportar dialog(*m_station, m_window);
    dialog.exec();
}

void WidgetUi::ReMiCatalogo()
{
    // Nothing opens until setCatalogue has supplied a catalogue.
    if (!m_catalogue)
        return;
    ::ReMiCatalogo dialog(*m_catalogue, m_station->secrets(), QApplication::activeWindow());
    dialog.exec();
}

void WidgetUi::ReCatalogo(CatalogueBrowser &browser)
{
    ::ReCatalogo window(browser, *this, QApplication::activeWindow());
    window.exec();
}
