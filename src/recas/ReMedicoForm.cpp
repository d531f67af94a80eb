/*
 * Turns the alert window's entry into a reply holding the grade and the text from
 * ServiceText::textos.
 */
#include "ReMedicoForm.h"

#include "ServiceText.h"

std::optional<DialogReply> ReMedicoForm::accept(const QString &message, bool urgent)
{
    if (message.isEmpty())
        return std::nullopt;
    return DialogReply{urgent ? QStringLiteral("1") : QStringLiteral("0"), ServiceText::textos(message)};
}
