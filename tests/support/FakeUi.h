#pragma once

#include "shell/Ui.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

// A scripted Ui for tests: it records what the station showed and answers
// from queues that the test fills beforehand.
class FakeUi : public Ui
{
public:
    struct Alert
    {
        QString alerta, titulo, sustituye, mensaje;
    };
    struct MasInfoCall
    {
        int mode;
        QString heading, text;
    };

    // What was shown.
    QList<Alert> alerts;
    QList<MasInfoCall> masInfoCalls;
    struct MedicoCall
    {
        QString cn, nombre;
    };
    QList<MedicoCall> medicoCalls;
    // ReConecta: how often it was shown and closed, and whether it is up.
    int conectaShown = 0;
    int conectaClosed = 0;
    bool conectaVisible = false;
    QStringList inputPrompts;
    QStringList messages;
    QStringList openedUrls;
    int expandirCount = 0;
    int configurarCount = 0;
    int systemCount = 0;
    int refreshCount = 0;
    bool ended = false;
    bool mainWindowVisible = true;

    struct BuscarCall
    {
        QString texto;
        QStringList entries;
    };
    QList<BuscarCall> buscarCalls;
    // Title and percent of each loading notice update (-1: closed).
    QList<QPair<QString, int>> loadingNotices;
    int miCatalogoCount = 0;
    // The totals the charging window was opened with, and its queued answers.
    QStringList cobrarTotals;
    QQueue<DialogReply> cobrarAnswers;

    // Queued answers; an empty queue answers "cancelled".
    QQueue<DialogReply> masInfoAnswers;
    QQueue<DialogReply> buscarAnswers;
    QQueue<QString> inputAnswers;
    // The service password asked at start: the user and the reason given,
    // and the queued answers (cancelled when empty).
    QList<std::pair<QString, QString>> passwordPrompts;
    QQueue<QString> passwordAnswers;
    QQueue<DialogReply> medicoAnswers;
    // Runs in place of the backup expansion window.
    std::function<void()> onExpandir;
    // Runs in place of the own-prices window (it may write cargos.txt).
    std::function<void()> onMiCatalogo;

    // Answers of the alerts that offer "Reintentar", in order; none left: no.
    QQueue<bool> retryAnswers;
    int retryOffers = 0;
    bool ReAlertaReintentar(
        const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje) override
    {
        ++retryOffers;
        ReAlerta(alerta, titulo, sustituye, mensaje);
        return !retryAnswers.isEmpty() && retryAnswers.dequeue();
    }

    Alert lastAlert() const { return alerts.isEmpty() ? Alert{} : alerts.last(); }

    void ReAlerta(const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje) override;
    DialogReply ReMasInfo(int dialogMode, const QString &heading, const QString &text) override;
    DialogReply ReMedico(const QString &cn, const QString &nombre) override;
    void ReConecta(bool show) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    void messageBox(const QString &text, const QString &title) override;
    void ReExpandir() override;
    void REconfigurar() override { ++configurarCount; }
    void ReSystem() override { ++systemCount; }
    void showMainWindow() override { mainWindowVisible = true; }
    void hideMainWindow() override { mainWindowVisible = false; }
    bool isMainWindowVisible() const override { return mainWindowVisible; }
    void endProgram() override { ended = true; }
    void openUrl(const QString &url) override { openedUrls.append(url); }
    void refresh() override { ++refreshCount; }
    DialogReply ReBuscar(const QString &texto, const QStringList &entries) override;
    void loadingNotice(const QString &title, int percent) override { loadingNotices.append({title, percent}); }
    void ReMiCatalogo() override;
    DialogReply ReCobrar(const QString &importe) override;
    void ReManual() override { ++manualCount; }
    QString askServicePassword(const QString &user, const QString &reason) override
    {
        passwordPrompts.append({ user, reason });
        return passwordAnswers.isEmpty() ? QString() : passwordAnswers.dequeue();
    }
    int manualCount = 0;
};
