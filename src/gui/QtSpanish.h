#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of message boxes, "Aceptar", "Cancelar"...)
// in Spanish, from the translations the distribution installs with Qt.
namespace QtSpanish {

// False when no translation was found: the buttons stay in English.
bool install(QCoreApplication &app);

} // namespace QtSpanish
