#include "CobrarForm.h"

CobrarForm::CobrarForm(Money total)
    : m_total(total)
{
}

CobrarForm::AmountEntry CobrarForm::enterAmount(const QString &text1) const
{
    const QString amount = text1.isEmpty() ? m_total.toString() : text1;
    const Money value = Money::fromText(amount);
    if (value == m_total)
        return { Step::Close, amount };
    if (value < m_total)
        return { Step::AskClient, amount };
    return { Step::Stay, amount };
}

bool CobrarForm::acceptsClient(const QString &name) const
{
    return name.trimmed().size() >= kMinimumClientName;
}

DialogReply CobrarForm::finalizar(const QString &amount, const QString &client)
{
    return DialogReply { amount, client };
}
