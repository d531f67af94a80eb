/*
 * Sets up the station's shown state. The constructor fills the 26 toolbar buttons from a fixed
 * table and hides the controls the window keeps out of sight. The fill methods load the fixed
 * tables of service texts, operation titles, result codes, patient regimes and reason codes.
 * fillSubstitutionReasonLists builds its lists from ReasonCodes, so fillReasonCodes must run
 * first, as create does. The clear methods empty the patient's part of the screen.
 */
#include "StationState.h"

namespace {

// One toolbar button's caption, tooltip and key text, held as UTF-16 literals and turned into
// QString when the state is built.
struct ButtonDef
{
    const char16_t *caption;
    const char16_t *toolTip;
    const char16_t *key;
};

// Toolbar1 as the station has always shown it; buttons 4 and 8 are separators.
const std::array<ButtonDef, 27> kButtons = { {
    { u"", u"", u"" },
    { u"F1-Rece", u"Consultar Dispensaciones Pendientes", u"Receta" },
    { u"F2-Nota", u"Imrimir Medicamentos a Dispensar", u"Nota" },
    { u"F3-Dispe", u"Confimar Dispensación", u"" },
    { u"", u"", u"" },
    { u"F5-C.Disp", u"Consultar Dispensaciones Realizadas", u"" },
    { u"F6-Anula", u"Anular Dispensaciones Realizadas", u"" },
    { u"F7-C.Anul", u"Consultar Anulaciones Realizadas", u"" },
    { u"", u"", u"" },
    { u"F9-Médi", u"Enviar Alerta al Médico", u"" },
    { u"F10-Vent", u"Pasar dispensaciones a ventas", u"VentaMini" },
    { u"F1-Libre", u"Venta Libre 100%", u"" },
    { u"F2-Activ", u"Receta de Activo", u"" },
    { u"F3-Mutu", u"Receta de Mutualidad", u"" },
    { u"F4-Pens", u"Receta de Pensionista", u"" },
    { u"F5-Espe", u"Aportación Especial", u"" },
    { u"F6-Enca", u"Cncargo", u"" },
    { u"F7-Apor", u"Modificar Aportación", u"" },
    { u"F8-PVP", u"Modificar PVP", u"" },
    { u"&Manual", u"Manual de QUALDOmini", u"" },
    { u"F10-Total", u"Totalizar Cuenta", u"" },
    { u"F11-RElec", u"Receta Electrónica", u"" },
    { u"Caja&Tiket", u"Consultar Catálogo", u"" },
    { u"&Pedidos", u"Hacer Pedido", u"" },
    { u"&Etiquetas", u"Etiquetas Tair y PVP", u"" },
    { u"&Actualizar", u"Actualizar BD", u"" },
    { u"&Catálogo", u"Catálogo", u"" },
} };

QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

StationState::StationState()
{
    // Entry 0 of the table is never read; the buttons run 1..26 to match the numbers the
    // dispatcher and toolbarClick use.
    for (int i = 1; i <= 26; ++i) {
        ToolButtonState &b = Toolbar1[i];
        b.caption = s(kButtons[i].caption);
        b.toolTip = s(kButtons[i].toolTip);
        b.key = s(kButtons[i].key);
        // Separators are marked here, and toolbarClick drops clicks on them.
        b.separator = i == 4 || i == 8;
        // The counter-sale set shows only in counter-sale mode.
        b.visible = i <= 10;
    }
    // What the window keeps out of sight until the station shows it.
    for (Control hidden : { Control::espera, Control::Frame1, Control::logo, Control::SumaT, Control::Label4_0,
             Control::Command3, Control::opciones, Control::stc })
        control(hidden).visible = false;
}

void StationState::fillServiceErrorTexts()
{
    // Entry 0 is an empty text; the four messages follow at 1..4.
    ServiceErrorTexts
        = { QString(), QStringLiteral("Certificado no encontrado"), QStringLiteral("Error cargando el certificado"),
              QStringLiteral("Servicio Web no disponible o sin conexión"), QStringLiteral("Usuario o Clave vacios") };
}

void StationState::fillOperationTitles()
{
    // Reset first, so a refill leaves every title not set below empty.
    OperationTitles = {};
    OperationTitles[1][0] = QStringLiteral("Dispensaciones Pendientes");
    OperationTitles[2][0] = QStringLiteral("Confirmacion Dispensaciones Pendientes");
    OperationTitles[4][0] = QStringLiteral("Consulta Dispensaciones");
    // The second column is set only for the two queries that take a date range, 4 and 6.
    OperationTitles[4][1] = QStringLiteral("fechas");
    OperationTitles[5][0] = QStringLiteral("Anula Dispensaciones");
    OperationTitles[6][0] = QStringLiteral("Consulta Anulaciones");
    OperationTitles[6][1] = QStringLiteral("fechas");
    OperationTitles[7][0] = QStringLiteral("Enviar Alerta");
}

void StationState::fillResultCodes()
{
    // Pairs of a service result code and the message shown for it.
    ResultCodes = { {
        { QStringLiteral("SESCAM_EXE_000"), QStringLiteral("Ejecución correcta del método") },
        { QStringLiteral("CCFCAM_USR_001"), QStringLiteral("Usuario o contraseña no válidos") },
        { QStringLiteral("CCFCAM_USR_002"), QStringLiteral("Cuenta de usuario deshabilitada") },
        { QStringLiteral("CCFCAM_USR_003"), QStringLiteral("Certificado no válido o inexistente") },
        { QStringLiteral("CCFCAM_USR_004"), QStringLiteral("Certificado deshabilitado") },
        { QStringLiteral("CCFCAM_USR_005"), QStringLiteral("No se encuentra el certificado en la petición") },
        { QStringLiteral("CCFCAM_USR_006"), QStringLiteral("Petición no firmada o firma incorrecta") },
        { QStringLiteral("CCFCAM_USR_007"),
            QStringLiteral("Formato del parámetro XmlInput inválido (no cumple el esquema .xsd)") },
        { QStringLiteral("SESCAM_GLOBAL_001"), QStringLiteral("CIP inexistente") },
        { QStringLiteral("CCFCAM_INT_001"), QStringLiteral("Error inesperado del sistema") },
    } };
}

void StationState::fillPatientRegimes()
{
    // Each regime holds its service code, the name shown and a one-digit code.
    PatientRegimes = { {
        { QStringLiteral("REG_PACIENTE_1"), QStringLiteral("Activo"), QStringLiteral("0") },
        { QStringLiteral("REG_PACIENTE_2"), QStringLiteral("Pensionista"), QStringLiteral("1") },
        { QStringLiteral("REG_PACIENTE_3"), QStringLiteral("Otros"), QStringLiteral("2") },
    } };
}

void StationState::fillReasonCodes()
{
    // Both tables are reset so unset rows have empty texts, which fillSubstitutionReasonLists
    // skips.
    ReasonCodes = {};
    ReasonLabels = {};
    // kind picks the table: 0 is substitution reasons, 1 invalid dispensations, 2 annulment
    // reasons and 3 invalid annulments. Only kind 0 gets labels. Each row keeps the code at [0]
    // and the text at [1].
    auto set = [this](int kind, int row, const QString &code, const QString &text, const QString &label = QString()) {
        ReasonCodes[kind][row] = { code, text };
        ReasonLabels[kind][row] = label;
    };
    set(0, 0, QStringLiteral("SUSTITUCION_MOTIVO_001"), QStringLiteral("Medicamento prescrito no disponible en stock"),
        QStringLiteral("STOCK sin existencias"));
    set(0, 1, QStringLiteral("SUSTITUCION_MOTIVO_002"),
        QStringLiteral("Medicamento sustituído por un medicamento genérico"),
        QStringLiteral("GENER Sustituido por Generico"));
    set(1, 0, QStringLiteral("DISP_NOVALIDA_001"),
        QStringLiteral("No existen dispensaciones pendientes del medicamento"));
    set(1, 1, QStringLiteral("DISP_NOVALIDA_002"),
        QStringLiteral("Número de envases a dispensar mayor que el número de envases pendientes de dispensación"));
    set(1, 2, QStringLiteral("DISP_NOVALIDA_003"), QStringLiteral("Sustitucion de medicamentos no permitida"));
    set(1, 3, QStringLiteral("DISP_NOVALIDA_004"), QStringLiteral("Medicamento dispensado inexistente"));
    set(1, 4, QStringLiteral("DISP_NOVALIDA_005"), QStringLiteral("Medicamento sustituído inexistente"));
    set(2, 0, QStringLiteral("ANULACION_MOTIVO_001"), QStringLiteral("Devolucion del medicamento"));
    set(3, 0, QStringLiteral("ANU_NOVALIDA_001"),
        QStringLiteral("Número de envases a anular mayor que el número de envases dispensados"));
    set(3, 1, QStringLiteral("ANU_NOVALIDA_002"), QStringLiteral("Dispensacion inexistente"));
}

void StationState::fillSubstitutionReasonLists()
{
    // List4[0] holds the codes and List4[1] the labels shown. They are filled in step, so one
    // index names the same reason in both; with the table above, each gets two entries.
    List4[0].clear();
    List4[1].clear();
    for (int row = 0; row <= 9; ++row) {
        // A row without text counts as unused.
        if (ReasonCodes[0][row][1].isEmpty())
            continue;
        List4[1].addItem(ReasonLabels[0][row]);
        List4[0].addItem(ReasonCodes[0][row][0]);
    }
}

void StationState::clearPatientScreen()
{
    control(Control::Image2).text.clear();
    clearSelectedLine();
    List1.clear();
    List3.clear();
    // Only the label list loses its selection; its items stay, as they are the fixed reason
    // labels.
    List4[1].setListIndex(-1);
    Grid2.setRows(1);
}

void StationState::clearSelectedLine()
{
    control(Control::Label5_0).text.clear();
    control(Control::Label5_1).text.clear();
    // Every List2 list is emptied, List2[2] included, whose items leftoverPacks counts.
    for (ListBox &list : List2)
        list.clear();
    control(Control::Command3).visible = false;
}
