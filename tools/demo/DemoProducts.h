#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The invented products of the demo pharmacy and of its drug distributor.
// Every product of the pharmacy sits at the baseA record number given by the
// first five digits of its code, so that the basey record holding its slot is
// also its extended record.
struct DemoProduct
{
    QString code;
    QString name;
    qint64 pvpCents = 0;
    qint64 costCents = 0;
    QString flag = QStringLiteral(" ");
    QString typeLetter = QStringLiteral(" "); // R Receta, P Psicotropo, E Estupefaciente...
    QString contribution = QStringLiteral("  ");
    qint64 referenceCents = 0;
    float lowerPrice1 = 0; // R4
    float lowerPrice2 = 0; // R2
    QString visa75 = QStringLiteral(" ");
    QString visa = QStringLiteral(" ");
    QString visaWithoutContribution = QStringLiteral(" ");
    QString group; // 5 characters: therapeutic group or parapharmacy family
    int lab = 0;
    char distributorType = 'M'; // type code of the price file (catalogo-tipos.txt)
    char vatCode = 'C';
    int bonusBought = 0;
    int bonusFree = 0;
    int stock = 0;

    qint64 recordNumber() const { return code.left(5).toLongLong(); }
};

namespace DemoProducts {

// The pharmacy's products: a few named ones the demo notes point at, then
// generated ones, about three thousand in all.
QList<DemoProduct> pharmacy();
// Products only the distributor sells; their codes never clash with the pharmacy's.
QList<DemoProduct> distributorOnly(const QList<DemoProduct> &pharmacy, int count);

struct ProductFiles
{
    QByteArray baseA, basey, innBd, nomBd, labgt, almacen, clave012;
};
ProductFiles productFiles(const QList<DemoProduct> &products);

// The distributor's price file in the layout of the demo's catalogo-tipos.txt.
QByteArray priceFile(const QList<DemoProduct> &products);
QByteArray catalogueTypes();

// Name files of catalogo\comun\ in code page 850.
QByteArray therapeuticGroups();
QByteArray parapharmacyGroups();
QByteArray laboratories();
QByteArray specialLaboratories();

} // namespace DemoProducts
