#pragma once

#include <QList>
#include <QString>

// The six request messages of the e-prescription service, as the service
// expects them: no declaration, no namespaces, no attributes, no white space
// between tags; every value escaped.
namespace RequestMessages {

// One line of a confirmation: the prescribed medicine, what was dispensed in
// its place (sent only when it differs), and the packs.
struct ConfirmationLine
{
    QString prescribedCode;
    QString prescribedDescription;
    QString dispensedCode;
    QString dispensedDescription;
    QString substitutionReason;
    QString packs;
};

// The performed dispensation to annul, as it was confirmed, and why. Its
// dispensed medicine is sent when the dispensed code reads as a number above 0.
struct AnnulmentLine : ConfirmationLine
{
    QString billingDocument;
    QString dispensedAt;
    QString reasonCode;
    QString reasonText;
};

QString pendingQuery(const QString &pharmacy, const QString &cip);

// Performed dispensations or annulments between two dates (AAAA-MM-DD).
QString performedQuery(const QString &pharmacy, const QString &cip, const QString &from, const QString &to);
QString annulmentsQuery(const QString &pharmacy, const QString &cip, const QString &from, const QString &to);

QString confirmation(const QString &pharmacy, const QString &cip, const QList<ConfirmationLine> &lines,
                     const QString &billingDocument);

QString annulment(const QString &pharmacy, const QString &cip, const AnnulmentLine &line);

QString alert(const QString &pharmacy, const QString &cip, const QString &code, const QString &description,
              const QString &grade, const QString &message);

// The root element of a message: the name of the operation it asks for.
QString operationOf(int operationNumber);

} // namespace RequestMessages
