#pragma once

#include "core/Money.h"
#include "shell/StationState.h"

#include <QString>

// The charging window's rules without its widgets: the total shown, what
// Enter does in the amount entry and in the client entry, and the answer
// the window leaves in DialogAnswer.
class CobrarForm
{
public:
    static constexpr int kMinimumClientName = 5;

    explicit CobrarForm(Money total);

    Money total() const { return m_total; }
    // The label Importe.
    QString importe() const { return m_total.toString(); }

    enum class Step {
        Close, // the whole amount goes into the till
        AskClient, // less than the total: someone owes the rest
        Stay, // more than the total: the pharmacist corrects it
    };
    struct AmountEntry
    {
        Step step;
        QString text1; // the entry, holding the total when it was left empty
    };
    AmountEntry enterAmount(const QString &text1) const;

    // A client who owes money must be named with at least five characters
    // other than blanks.
    bool acceptsClient(const QString &name) const;
    // What the window says under an entry it did not take.
    QString amountHint(const AmountEntry &entry) const;
    static QString clientHint();

    // The answer: amount into the till and the client's name.
    static DialogReply finalizar(const QString &amount, const QString &client);

private:
    Money m_total;
};
