#pragma once

#include <QString>

class Catalogue;
class CatalogueLoadView;
class StationLogic;

// The station's procedures over its product data: opening the product files
// for the station's mode, loading and building the catalogue, the own-product
// extract of the menu "Generar Archivo", and the search by name.
class CatalogueProcedures
{
public:
    CatalogueProcedures(StationLogic &station, Catalogue &catalogue);

    void OpenProductFiles();
    // The backup window's start: element 0 emptied; a catalogue already
    // loaded stays.
    void clearCatalogueLists();

    // Loads catalogo.txt into LCAT once per run, then the charge table; a
    // missing or unreadable cargos.txt opens the own-prices window.
    void LeerCatalogo(CatalogueLoadView *view = nullptr);

    // "Sumar": builds catalogo.txt and tells the time it took.
    void Sumar();

    // Menu "Generar Archivo": writes catalogo\BAmini.txt.
    void gar();

    // Searches products whose name starts with the text and lets the user
    // choose one; returns its code (also left in DialogAnswer), or empty.
    QString buscarnombre(const QString &text);

private:
    StationLogic &m_station;
    Catalogue &m_catalogue;
};
