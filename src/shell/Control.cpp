/*
 * Maps each Control to its widget's Qt object name through a table indexed by the enum's value, so
 * kNames has to list the names in the enum's declaration order.
 */
#include "Control.h"

#include <array>

namespace {

// One entry per enumerator, the array sized by kControlCount; an index in parentheses keeps the
// form the widgets are named with.
constexpr std::array<const char16_t *, kControlCount> kNames = {
    u"CIPX",
    u"EntDatos",
    u"Label2",
    u"Aviso",
    u"veo",
    u"veo2",
    u"espera",
    u"esperaTexto",
    u"Image2",
    u"logo",
    u"Frame1",
    u"Frame5",
    u"SSTab1",
    u"Label5(0)",
    u"Label5(1)",
    u"Label6",
    u"Label4(0)",
    u"Label4(1)",
    u"Label4(2)",
    u"Label7",
    u"Command3",
    u"Incid",
    u"SumaT",
    u"Desde",
    u"Totales",
    u"Label10(2)",
    u"Label10(3)",
    u"accion",
    u"opciones",
    u"stc",
};

} // namespace

QString controlName(Control control)
{
    return QString::fromUtf16(kNames[size_t(control)]);
}
