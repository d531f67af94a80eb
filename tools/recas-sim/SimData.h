#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the simulated service knows: pharmacies and their credentials,
// medicines, patients with their pending prescriptions, and what has been
// dispensed, annulled and alerted. Read from a JSON file at start and kept
// in memory while the simulator runs (README.md describes the file).
struct SimData
{
    struct Pharmacy
    {
        QString code;
        QString user;
        QString password;
    };
    struct Medicine
    {
        QString cn;
        QString description;
    };
    struct Prescription
    {
        QString cn;
        QString description;
        int packs = 0;
        QString type;
        QString instructions;
        bool substitutionAllowed = true;
    };
    struct Patient
    {
        QString cip;
        QString name;
        QString regime;
        QList<Prescription> pending;
    };
    struct Dispensation
    {
        QString cip;
        QString pharmacy;
        QString cn;
        QString description;
        // Empty when the prescribed medicine itself was dispensed.
        QString dispensedCn;
        QString dispensedDescription;
        QString substitutionReason;
        int packs = 0;
        QString billingDocument;
        // "AAAA-MM-DD hh:mm:ss"
        QString dispensedAt;
        // What the prescription was, to make it pending again on annulment.
        QString type;
        QString instructions;
        bool substitutionAllowed = true;
    };
    struct Annulment
    {
        QString cip;
        QString pharmacy;
        QString cn;
        QString description;
        QString dispensedCn;
        QString dispensedDescription;
        QString substitutionReason;
        int packs = 0;
        QString billingDocument;
        QString dispensedAt;
        QString reasonCode;
        QString reasonText;
        QString annulledAt;
    };
    struct Alert
    {
        QString cip;
        QString pharmacy;
        QString cn;
        QString description;
        QString grade;
        QString message;
        QString sentAt;
    };

    QList<Pharmacy> pharmacies;
    QList<Medicine> medicines;
    QList<Patient> patients;
    QList<Dispensation> dispensations;
    QList<Annulment> annulments;
    QList<Alert> alerts;

    // Gives nothing and the reason when the file does not hold the format.
    static std::optional<SimData> fromJson(const QByteArray &json, QString *error);
    QByteArray toJson() const;
};
