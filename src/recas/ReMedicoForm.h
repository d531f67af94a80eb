#pragma once

#include "shell/StationState.h"

#include <QString>

#include <optional>

// What the prescriber-alert window answers: the grade ("1" urgent, "0" not)
// and the message folded to plain letters. The window only lays this out.
class ReMedicoForm
{
public:
    // "&Aceptar": nothing while the message is empty (the window stays open).
    static std::optional<DialogReply> accept(const QString &message, bool urgent);
    // "&Cancelar" or Escape: both strings empty.
    static DialogReply cancel() { return {}; }
};
