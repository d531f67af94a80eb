#pragma once

#include "PackReader.h"

#include <QString>

#include <functional>

class PrescriptionViews;
class StationLogic;
class StationState;

// The main window's key handler: no text box takes the keys, so every
// character typed or read by a scanner or a card reader is collected here
// into EntryBuffer, and Enter decides what the entry is: a name to search, a
// health-card track, a CIP, or a pack (2D code, 13-digit barcode or 6-digit
// CN). A pack in the pending view is counted on its prescribed line, refused
// as one too many, or put aside in "Sustituir por:"; on the sale face it goes
// to the sale.
class KeyHandler
{
public:
    // The description of a national code in the product files; empty when
    // the code is not there.
    using ProductName = std::function<QString(const QString &code)>;

    KeyHandler(StationLogic &station, PrescriptionViews &views, ProductName productName);

    void keyPress(int key, const QString &text);

    PackReader &packs() { return m_packs; }

private:
    StationState &state();
    void showEntry();
    // Enter, or "_" ending a card track.
    void decide(bool underscore);
    // A pack read from its 2D code.
    void readPack(const QString &entry);
    // Counts the pack on the pending view or adds it to the sale; false when
    // it was refused.
    bool takePack(const QString &code);
    bool match(const QString &code);
    bool notPrescribed(const QString &code);
    void notInDatabase(const QString &code);
    // The counter sale shows the pack instead of the prescription grid.
    bool saleFace();
    void clearSubstitutionSelections();
    void endOfKey(bool bang);

    StationLogic &m_station;
    PrescriptionViews &m_views;
    ProductName m_productName;
    PackReader m_packs;
};
