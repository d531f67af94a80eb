#pragma once

#include "core/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

// The receipt (simplified invoice) of a charged sale: its text lines and the
// QR code of the tax agency's verification address.
namespace Receipt {

// [receipt] of station.ini: enabled=0 turns receipts off; printer= names the
// receipt printer ("PDF" saves "\datos\recibos\<number>.pdf"); pharmacy= the
// name printed at the top. [training] active=1 marks a training home, whose
// receipts say they are worth nothing.
struct Settings
{
    bool enabled = true;
    QString printer = QStringLiteral("PDF");
    QString pharmacy;
    bool training = false;

    static Settings load(const QString &iniPath);
};

struct Line
{
    QString name;
    QString units;
    QString price;
    QString contribution;
};

struct Content
{
    QString pharmacy;
    QString nif;
    QString number;
    // "DD-MM-AAAA" and "hh:mm:ss".
    QString date;
    QString time;
    QList<Line> lines;
    Money total;
    Money till;
    QString client;
    bool training = false;
};

// The words a receipt printed in training carries at its top and its end.
inline QString trainingMark()
{
    return QStringLiteral("FORMACIÓN - SIN VALIDEZ");
}

// The verification address the receipt's QR code carries.
QString qrPayload(const QString &nif, const QString &number, const QString &date, Money total);
QString qrPayload(const Content &content);

// The receipt as lines of text, 40 characters at most.
QStringList lines(const Content &content);

// The modules of a QR code, row by row; empty when the text cannot be encoded.
struct QrMatrix
{
    int width = 0;
    QList<bool> dark;
    bool at(int x, int y) const { return dark.at(y * width + x); }
};
QrMatrix qrMatrix(const QString &text);

} // namespace Receipt
