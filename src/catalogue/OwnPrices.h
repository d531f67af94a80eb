#pragma once

#include "shell/GridTable.h"

#include <QString>

class Catalogue;
class SecretStore;

// The own-prices window ReMiCatalogo without its widgets: the charge and
// margin of each product group (saved to cargos.txt and into the charge
// table in memory) and the pharmacy's member number for the distributor's
// extranet (usuario.txt). The extranet password goes to the system keyring;
// where there is none it lives in memory for the session. It is never
// written to a file.
class OwnPrices
{
public:
    OwnPrices(Catalogue &catalogue, SecretStore &secrets);

    static QString secretKeyExtranetPassword() { return QStringLiteral("extranet-password"); }
    QString usuarioPath() const;

    // Option1: builds the grid from catalogo-tipos.txt and the charge table,
    // and reads usuario.txt (created empty when missing).
    void Option1();

    GridTable &grid() { return m_grid; }
    const GridTable &grid() const { return m_grid; }
    int groupingField() const { return m_groupingField; }
    QString Label5; // "Catálogo de " and the distributor
    QString Text1; // member number
    QString Text2; // extranet password

    // A key typed into a cell; only columns 1 and 2 take it. False when the
    // cell did not change.
    bool keyPress(int row, int column, int key, const QString &text);

    struct Result
    {
        QString error; // nothing was saved, or not everything: the window stays
        QString note; // saved; something to tell before closing
    };
    // "Guardar": checks the percentages, writes cargos.txt and usuario.txt,
    // updates the charge table in memory and keeps the password.
    Result Guardar();

private:
    void readUsuario();
    QString writeUsuario();
    QString keepPassword();

    Catalogue &m_catalogue;
    SecretStore &m_secrets;
    GridTable m_grid { 3 };
    int m_groupingField = 5;
};
