/*
 * Test doubles and a fixture for the station shell. RecordingProcedures notes each procedure by
 * name, FakePrinters serves a fixed printer list and stores what is printed, and StationFixture
 * builds StationLogic over these doubles, a FakeUi and a memory secret store inside a TempHome.
 * The fixture can reopen another fixture's home to play a restarted station over the files a
 * killed one left.
 */
#pragma once

#include "FakeUi.h"
#include "TempHome.h"
#include "shell/NotePrinterBackend.h"
#include "shell/SecretStore.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"

#include <QStringList>

// Procedures that only note that they ran, for tests of the shell.
class RecordingProcedures : public StationProcedures
{
public:
    QStringList calls;
    // The value PatientRegime gives back; tests set it directly.
    QString regime;

    void Option1() override { calls.append(QStringLiteral("Option1")); }
    void Option2() override { calls.append(QStringLiteral("Option2")); }
    void Option4() override { calls.append(QStringLiteral("Option4")); }
    void Option5() override { calls.append(QStringLiteral("Option5")); }
    void Option6() override { calls.append(QStringLiteral("Option6")); }
    void Option9() override { calls.append(QStringLiteral("Option9")); }
    void Option10() override { calls.append(QStringLiteral("Option10")); }
    void Option11() override { calls.append(QStringLiteral("Option11")); }
    void Option13() override { calls.append(QStringLiteral("Option13")); }
    void Option14() override { calls.append(QStringLiteral("Option14")); }
    void Option15() override { calls.append(QStringLiteral("Option15")); }
    void Option16() override { calls.append(QStringLiteral("Option16")); }
    QString PatientRegime() const override { return regime; }
    void Option20() override { calls.append(QStringLiteral("Option20")); }
    void Option21() override { calls.append(QStringLiteral("Option21")); }
    // The function number is recorded, so tests can tell sale functions apart.
    void funcionesVenta(int function) override { calls.append(QStringLiteral("funcionesVenta(%1)").arg(function)); }
    void OpenProductFiles() override { calls.append(QStringLiteral("OpenProductFiles")); }
    void clearCatalogueLists() override { calls.append(QStringLiteral("clearCatalogueLists")); }
    void keyPress(int key, const QString &text) override
    {
        // Only the key text is recorded, not the key code.
        Q_UNUSED(key);
        calls.append(QStringLiteral("keyPress(%1)").arg(text));
    }
    void ReCatalogo() override { calls.append(QStringLiteral("ReCatalogo")); }
    void ReExportar() override { calls.append(QStringLiteral("ReExportar")); }
    void ReTickets(bool ordersOnly) override { calls.append(QStringLiteral("ReTickets(%1)").arg(ordersOnly)); }
};

// A printer list that the test sets, and the documents "printed" on it.
class FakePrinters : public NotePrinterBackend
{
public:
    QStringList installed;
    struct Document
    {
        QString printer, font;
        QStringList lines;
        QString qrText;
        QString pdfPath;
    };
    QList<Document> printed;

    // The installed list comes first and the PDF choice is always last.
    QStringList printers() const override { return installed + QStringList{pdfChoice()}; }
    // The same two fonts are offered for any printer.
    QStringList fonts(const QString &) const override { return {QStringLiteral("Courier New"), QStringLiteral("Arial")}; }
    QString print(const QString &printer, const QString &font, const QStringList &lines, const QString &pdfPath) override
    {
        // Plain prints leave the QR text empty; receipts below leave the font empty instead.
        printed.append({printer, font, lines, QString(), pdfPath});
        // Never fails: an empty string is returned for every print.
        return {};
    }
    QString printReceipt(const QString &printer, const QStringList &lines, const QString &qrText, const QString &pdfPath) override
    {
        printed.append({printer, QString(), lines, qrText, pdfPath});
        return {};
    }
};

// A station with its logic, in a temporary home, with scripted windows.
struct StationFixture
{
    TempHome home;
    FakeUi ui;
    RecordingProcedures procedures;
    MemorySecretStore secrets;
    FakePrinters printers;
    // Declared last on purpose: members are built in declaration order, and logic takes the paths
    // and references to all the members above it.
    StationLogic logic;

    // A new home, or the home a crashed station left (a restart).
    explicit StationFixture(bool keyringAnswers = false, const QString &existingHome = QString())
        : home(existingHome.isEmpty() ? TempHome() : TempHome(existingHome))
        , secrets(keyringAnswers)
        , logic(home.paths(), ui, procedures, secrets, printers)
    {
    }

    StationState &state() { return logic.state(); }
};
