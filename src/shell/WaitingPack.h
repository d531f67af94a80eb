#pragma once

#include <QString>

// An entry of "Sustituir por:" (List2(2)): packs read that no prescription
// asked for, waiting to be paired with one. The list shows it as the national
// code, the count in two digits and the description, each after a blank:
// "712786 02 DOLOTRAN 500 MG".
struct WaitingPack
{
    QString code;
    int count = 0;
    QString description;

    QString item() const;
    static WaitingPack fromItem(const QString &item);
};
