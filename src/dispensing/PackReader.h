#pragma once

#include "Gs1ElementString.h"
#include "shell/ConfirmationNote.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class StationLogic;

// What the key handler does with a pack read from its 2D code before and
// after the pack goes where a 6-digit code goes: the code must read right, the
// pack must not have expired, and the same physical pack (its serial) is taken
// once per patient visit or per sale. A pack taken is written to the day's
// traceability log, and warned about when it expires soon.
class PackReader
{
public:
    explicit PackReader(StationLogic &station);

    struct Pack
    {
        Gs1ElementString read;
        QString code; // the national code; empty when the pack gives none
    };

    // Reads an element string. A refusal is told to the pharmacist and gives
    // nothing; nothing is counted or written.
    std::optional<Pack> check(const QString &entry, bool saleFace);
    // The pack went onto a line of the visit or of the sale.
    void taken(const Pack &pack, bool saleFace);
    // A CIP read again starts a new visit, even for the same patient.
    void newVisit();
    // The confirmation with this billing document is done: the packs of the
    // visit on the confirmed lines are written again with the document; the
    // others were taken back and may be read again.
    void confirmed(const QString &document);
    // The packs of the visit not yet confirmed, for a confirmation's note.
    QList<ConfirmationNote::Pack> visitPacks() const;
    // A confirmation that a crash interrupted was accepted: its packs, up to
    // the packs handed over of each code, are written with its document, as
    // confirmed() would have; a pack the log holds with it already is not
    // written again.
    void recovered(const ConfirmationNote &note, const QHash<QString, int> &handedOver);
    // Tells the pharmacist that a code read wrong: what is shown under the
    // heading "Código de barras erróneo, vuelva a leerlo".
    void misread(const QString &what);

private:
    struct TakenPack
    {
        Pack pack;
        int saleRow = 0;
        bool confirmed = false;
    };

    QString visitKey(bool saleFace) const;
    void enterVisit(bool saleFace);
    void writeLog(const Pack &pack, const QString &cipOrSale, const QString &document);

    StationLogic &m_station;
    QString m_visit;
    QList<TakenPack> m_taken;
};
