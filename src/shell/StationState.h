#pragma once

#include "Control.h"
#include "GridTable.h"
#include "ListBox.h"

#include <QString>

#include <array>

// The answer of the last modal dialog: an empty first string means cancelled.
struct DialogReply
{
    QString first;
    QString second;
};

struct ToolButtonState
{
    QString caption;
    QString toolTip;
    QString key;
    bool separator = false;
    bool visible = true;
    bool enabled = true;
};

// Text, visibility and enabled state of a label, frame, menu or button.
struct ControlState
{
    QString text;
    bool visible = true;
    bool enabled = true;
};

// Everything the main window shows and remembers, held apart from the widgets
// so that the station's behaviour can be driven and checked without a screen.
// Names follow the station's own documents.
class StationState
{
public:
    StationState();

    // Shared variables.
    QString CurrentCip;
    QString PharmacyCode;
    QString ServiceUser;
    QString ServicePassword;
    QString CommandLineArg;
    QString NotePrinter;
    QString NoteFont;
    QString RememberPassword;
    QString SwapYZ;
    int DialogMode = 0;
    DialogReply DialogAnswer;
    int StationMode = 0;
    // kVenta while the counter sale is on, empty on the e-prescription face.
    QString SaleMode;
    static inline const QString kVenta = QStringLiteral("VENTA");
    // (table kind, row, column): code in column 0, its text in column 1.
    std::array<std::array<std::array<QString, 2>, 10>, 10> ReasonCodes;
    std::array<std::array<QString, 10>, 10> ReasonLabels;

    // Main-window fields.
    int OperationNumber = 0;
    QString RequestXml;
    QString AnswerXml;
    int ResultCode = 0;
    int ResultIndex = 0;
    std::array<QString, 5> ServiceErrorTexts;
    std::array<std::array<QString, 2>, 8> OperationTitles;
    std::array<std::array<QString, 2>, 10> ResultCodes;
    std::array<std::array<QString, 3>, 3> PatientRegimes;
    QString DateFrom;
    QString DateTo;
    QString HandOffFlag = QStringLiteral(" ");
    int RequeryAfterProcessing = 0;
    // Billing document of the last confirmation the service accepted; emptied
    // by the next pending query.
    QString BillingDocument;
    // Seconds since midnight when F10 was last pressed outside counter sales.
    double F10Time = 0;
    // The characters typed or read so far (shown in Label2 inside EntDatos).
    QString EntryBuffer;
    // The patient of the pending query, as the service named them.
    QString PatientName;
    // The grid row the station last put the pharmacist on; 999 while the
    // station itself moves the grid.
    int RememberedRow = 0;

    // Controls.
    GridTable Grid1 { 16 };
    // Width of Grid1 in twips, as the window last laid it out; the views
    // scale their columns to it.
    int Grid1Width = 9300;
    // The refused lines of the last confirmation or annulment ("&Alertas").
    GridTable Grid2 { 16 };
    GridTable grid { 2 };
    ListBox List1;
    std::array<ListBox, 3> List2;
    ListBox List3;
    std::array<ListBox, 2> List4;
    // Toolbar1 buttons by number, 1 to 26 (index 0 unused).
    std::array<ToolButtonState, 27> Toolbar1;
    QString caption;
    bool iconIsRel = false;
    int SSTab1 = 0;

    // Labels, frames, menus and other controls of the main window.
    ControlState &control(Control c) { return m_controls[size_t(c)]; }
    const ControlState &control(Control c) const { return m_controls[size_t(c)]; }

    // Fills the code tables of the health service and the station.
    void fillServiceErrorTexts();
    void fillOperationTitles();
    void fillResultCodes();
    void fillPatientRegimes();
    void fillReasonCodes();
    // List4(1) gets the label and List4(0) the code of each substitution reason.
    void fillSubstitutionReasonLists();
    // Forgets what the screen shows of the last patient: the regime picture,
    // the line in "&Información", the prescriptions and packs of
    // "&Sustituciones" and the refused lines of "&Alertas".
    void clearPatientScreen();
    // Forgets the selected line: its text in "&Información", the
    // prescriptions and packs of "&Sustituciones", and "Sustituir" hidden.
    void clearSelectedLine();
    // A short line on the main window ("Aviso") that says what a key did
    // not do and what to do instead; the next key clears it.
    void hint(const QString &text) { control(Control::Aviso).text = text; }

private:
    std::array<ControlState, kControlCount> m_controls;
};
