/*
 * Decides from the typed amount whether charging closes, needs the debtor's name or waits for a
 * correction, and gives the texts and the reply for each case.
 */
#include "CobrarForm.h"

#include "SaleNumbers.h"

CobrarForm::CobrarForm(Money total)
    : m_total(total)
{
}

CobrarForm::AmountEntry CobrarForm::enterAmount(const QString &text1) const
{
    // The amount goes to the ticket files with the point they are read by.
    const QString amount = text1.isEmpty() ? m_total.toString() : SaleNumbers::typedAmount(text1.trimmed());
    const Money value = Money::fromText(amount);
    // With a total of 10.00, an empty entry becomes 10.00 and closes, 7 asks for the client and 12
    // stays.
    if (value == m_total)
        return { Step::Close, amount };
    if (value < m_total)
        return { Step::AskClient, amount };
    return { Step::Stay, amount };
}

bool CobrarForm::acceptsClient(const QString &name) const
{
    // Inner blanks count: "A B C" passes, "  Ana " does not.
    return name.trimmed().size() >= kMinimumClientName;
}

QString CobrarForm::amountHint(const AmountEntry &entry) const
{
    if (entry.step != Step::Stay)
        return QString();
    return QStringLiteral("A caja no puede ir más que el total (") + m_total.toString()
        + QStringLiteral("): teclee lo que queda en caja");
}

QString CobrarForm::clientHint()
{
    return QStringLiteral("Escriba el nombre de quien debe el resto: 5 letras como mínimo");
}

DialogReply CobrarForm::finalizar(const QString &amount, const QString &client)
{
    return DialogReply { amount, client };
}
