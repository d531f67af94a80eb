#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The laboratory picker's search over the browser's list LAB.
namespace LabPicker {

struct Row
{
    QString code; // "Código": marker, blank, 4-character code
    QString name; // "Laboratorio"
    QString products; // "Productos": "Parafarm" or "Especial"
};

// Every laboratory whose entry holds the text (upper-cased), in list order.
QList<Row> search(const QStringList &lab, const QString &text);

// What the picker hands back in the browser's Label2.
QString choice(const Row &row);

} // namespace LabPicker
