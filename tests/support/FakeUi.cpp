/*
 * A scripted Ui for tests. Each dialog method appends its arguments to a list the test inspects,
 * and the dialogs that return a value take it from a queue the test filled beforehand, falling
 * back to a default-constructed reply when the queue is empty. ReExpandir and ReMiCatalogo run the
 * optional hooks in place of their windows.
 */
#include "FakeUi.h"

void FakeUi::ReAlerta(const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje)
{
    alerts.append({alerta, titulo, sustituye, mensaje});
}

DialogReply FakeUi::ReMasInfo(int dialogMode, const QString &heading, const QString &text)
{
    masInfoCalls.append({dialogMode, heading, text});
    // When no answer is queued, the default DialogReply is returned.
    return masInfoAnswers.isEmpty() ? DialogReply{} : masInfoAnswers.dequeue();
}

DialogReply FakeUi::ReMedico(const QString &cn, const QString &nombre)
{
    medicoCalls.append({cn, nombre});
    return medicoAnswers.isEmpty() ? DialogReply{} : medicoAnswers.dequeue();
}

void FakeUi::ReConecta(bool show)
{
    if (show)
        ++conectaShown;
    else
        ++conectaClosed;
    // Counts opens and closes apart; conectaVisible holds only the latest state.
    conectaVisible = show;
}

QString FakeUi::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    Q_UNUSED(defaultText);
    // Stored as "title: prompt"; the default text is not recorded.
    inputPrompts.append(title + QStringLiteral(": ") + prompt);
    return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
}

void FakeUi::messageBox(const QString &text, const QString &title)
{
    Q_UNUSED(title);
    messages.append(text);
}

void FakeUi::ReExpandir()
{
    ++expandirCount;
    // The hook runs after the count, so it can see its own call already counted.
    if (onExpandir)
        onExpandir();
}

DialogReply FakeUi::ReBuscar(const QString &texto, const QStringList &entries)
{
    buscarCalls.append({texto, entries});
    return buscarAnswers.isEmpty() ? DialogReply{} : buscarAnswers.dequeue();
}

void FakeUi::ReMiCatalogo()
{
    ++miCatalogoCount;
    if (onMiCatalogo)
        onMiCatalogo();
}

DialogReply FakeUi::ReCobrar(const QString &importe)
{
    // The total shown is recorded as text, just as the window received it.
    cobrarTotals.append(importe);
    return cobrarAnswers.isEmpty() ? DialogReply{} : cobrarAnswers.dequeue();
}
