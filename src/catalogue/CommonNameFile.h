#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One of the four name files of catalogo\comun\: each line is cut to the
// file's width and converted before its code and name are taken.
class CommonNameFile
{
public:
    enum Kind {
        TherapeuticGroups, // gtecon.txt: medicines, code 1-6, name 7-56
        ParapharmacyGroups, // paragte.txt: code 1-6, name 12-61
        Laboratories, // laborat.txt: code 1-4, name 7-26
        SpecialLaboratories, // paralab.txt: code 1-4, name 7-26
    };

    struct Entry
    {
        QString line; // the cut and converted line
        QString code;
        QString name;
    };

    static QString relativePath(Kind kind);
    static int width(Kind kind);
    static QList<Entry> parse(const QByteArray &bytes, Kind kind);
};
