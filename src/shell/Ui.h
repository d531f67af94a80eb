#pragma once

#include "StationState.h"

#include <QString>
#include <QStringList>

class CatalogueBrowser;

// Everything that waits for the user or shows a window. The station's logic
// talks to the user only through here: the real implementation opens the
// modal Qt windows, tests use a scripted fake.
class Ui
{
public:
    virtual ~Ui() = default;

    // The message window: heading, main line, second text, third text.
    virtual void ReAlerta(const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje) = 0;
    // The message window of a failed exchange, which also offers
    // "Reintentar": true when the user asked to send the same again.
    virtual bool ReAlertaReintentar(
        const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje)
    {
        ReAlerta(alerta, titulo, sustituye, mensaje);
        return false;
    }

    // The line entry dialog in the given mode; returns what it asked.
    virtual DialogReply ReMasInfo(int dialogMode, const QString &heading, const QString &text) = 0;

    // The prescriber-alert window for a prescription line (national code and
    // description): grade and message, both empty when cancelled.
    virtual DialogReply ReMedico(const QString &cn, const QString &nombre) = 0;

    // The connection notice shown, without waiting, while the service is
    // called; false closes it.
    virtual void ReConecta(bool show) = 0;

    // A plain input box; an empty text means cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) = 0;

    // A plain message box, for the few notices that are not ReAlerta.
    virtual void messageBox(const QString &text, const QString &title) = 0;

    // Runs the backup expansion window modally; it sets StationMode.
    virtual void ReExpandir() = 0;

    virtual void REconfigurar() = 0;
    virtual void ReSystem() = 0;

    virtual void showMainWindow() = 0;
    virtual void hideMainWindow() = 0;
    virtual bool isMainWindowVisible() const = 0;

    // Ends the program at once, without the main window's closing steps.
    virtual void endProgram() = 0;

    virtual void openUrl(const QString &url) = 0;

    // The state changed: bring the widgets up to date.
    virtual void refresh() = 0;

    // The name search window: shows the search entries under the text searched
    // and returns the chosen national code, or an empty answer.
    virtual DialogReply ReBuscar(const QString &texto, const QStringList &entries)
    {
        Q_UNUSED(texto);
        Q_UNUSED(entries);
        return {};
    }

    // The backup window used as a loading notice, shown without waiting: its
    // title and progress bar; a negative percent closes it.
    virtual void loadingNotice(const QString &title, int percent)
    {
        Q_UNUSED(title);
        Q_UNUSED(percent);
    }

    // The catalogue browser's window, modal, over the browser given.
    virtual void ReCatalogo(CatalogueBrowser &browser) { Q_UNUSED(browser); }

    // The own-prices window, modal; it saves cargos.txt.
    virtual void ReMiCatalogo() { }

    // The charging window for a sale of the total given (two decimals): the
    // amount put into the till and the client who owes the rest; both empty
    // when the pharmacist cancels.
    virtual DialogReply ReCobrar(const QString &importe)
    {
        Q_UNUSED(importe);
        return {};
    }

    // The tickets of the day with the till totals, or (ordersOnly) the same
    // window opened to make an order; modal.
    virtual void ReTickets(bool ordersOnly) { Q_UNUSED(ordersOnly); }

    // The export of the charged sales to a drive; modal.
    virtual void ReExportar() { }
    // The user manual, modal.
    virtual void ReManual() { }

    // Asks the service password of the user once, masked, saying why it is
    // asked; empty when cancelled. What is typed is neither shown nor kept.
    virtual QString askServicePassword(const QString &user, const QString &reason)
    {
        Q_UNUSED(user);
        Q_UNUSED(reason);
        return {};
    }
};
