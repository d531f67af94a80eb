/*
 * Declares the Qt-widget implementation of Ui that the station logic calls to open its windows.
 * The logic is built holding a reference to this object, so the StationLogic and the main window
 * are handed in later through attach, and the catalogue through setCatalogue; until then these
 * pointers are null. Each override maps one request of the logic to one window.
 */
#pragma once

#include "shell/Ui.h"

#include <QPointer>

class Catalogue;
class QualdoMini;
class ReAlerta;
class ReConecta;
class ReExpandir;
class StationLogic;

// The station's windows on a screen: each call opens the modal Qt window the
// logic asks for.
class WidgetUi : public Ui
{
public:
    void attach(StationLogic &station, QualdoMini &window);
    // The product data that the own-prices window edits.
    void setCatalogue(Catalogue *catalogue) { m_catalogue = catalogue; }

    void ReAlerta(const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje) override;
    bool ReAlertaReintentar(
        const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje) override;
    DialogReply ReMasInfo(int dialogMode, const QString &heading, const QString &text) override;
    DialogReply ReMedico(const QString &cn, const QString &nombre) override;
    void ReConecta(bool show) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    void messageBox(const QString &text, const QString &title) override;
    void ReExpandir() override;
    void REconfigurar() override;
    void ReSystem() override;
    void showMainWindow() override;
    void hideMainWindow() override;
    bool isMainWindowVisible() const override;
    void endProgram() override;
    void openUrl(const QString &url) override;
    void refresh() override;
    DialogReply ReBuscar(const QString &texto, const QStringList &entries) override;
    void loadingNotice(const QString &title, int percent) override;
    DialogReply ReCobrar(const QString &importe) override;
    void ReCatalogo(CatalogueBrowser &browser) override;
    void ReTickets(bool ordersOnly) override;
    void ReExportar() override;
    void ReMiCatalogo() override;
    void ReManual() override;
    QString askServicePassword(const QString &user, const QString &reason) override;

private:
    // Not owned; set by attach and read by nearly every call.
    StationLogic *m_station = nullptr;
    Catalogue *m_catalogue = nullptr;
    // Guarded so calls made after the main window is destroyed see null instead of a dangling
    // pointer; refresh and isMainWindowVisible check it.
    QPointer<QualdoMini> m_window;
    // Made on the first alert with the main window as parent, which deletes it; the pointer then
    // reads null and the next alert makes a new one.
    QPointer<::ReAlerta> m_alerta;
    QPointer<::ReConecta> m_conecta;
    // Null whenever no loading notice is up; loadingNotice uses this to tell opening from
    // updating.
    QPointer<::ReExpandir> m_notice;
};
