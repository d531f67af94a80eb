#pragma once

#include <QString>

// The labels, frames, menus and buttons of the main window that the station's
// logic shows, hides or writes into. Each is the widget of the same Qt object
// name (controlName); an index in parentheses is written with an underscore.
enum class Control {
    CIPX,
    EntDatos,
    Label2,
    Aviso,
    veo,
    veo2,
    espera,
    esperaTexto,
    Image2,
    logo,
    Frame1,
    Frame5,
    SSTab1,
    Label5_0,
    Label5_1,
    Label6,
    Label4_0,
    Label4_1,
    Label4_2,
    Label7,
    Command3,
    Incid,
    SumaT,
    Desde,
    Totales,
    Label10_2,
    Label10_3,
    accion,
    opciones,
    stc,
};

inline constexpr int kControlCount = int(Control::stc) + 1;

// The Qt object name of the control's widget: "Label5(0)" for Label5_0.
QString controlName(Control control);
