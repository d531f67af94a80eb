/*
 * Generates the demo's invented products and encodes them in the fixed-width files the station
 * reads. pharmacy() starts from hand-made products that the demo notes name, then fills fixed
 * ranges of code prefixes with products drawn from a seeded generator, so every run yields the
 * same list. distributorOnly() adds products that only the price file knows. productFiles() places
 * one fixed-length record per product, at its record number, in several files and builds a name
 * index over them. priceFile() writes price lines whose columns catalogueTypes() describes, and
 * the remaining functions write the code-and-name files for groups and laboratories.
 */
#include "DemoProducts.h"

#include "catalogue/ExtendedRecord.h"
#include "catalogue/NameSearch.h"
#include "core/TextCodec.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <random>

namespace {

// Medicine groups (therapeutic codes of five characters) and parapharmacy
// families, with their names for the comun files.
struct Group
{
    const char *code;
    const char16_t *name;
};

// A hierarchy of one-letter, three-character and five-character codes. Products only ever get the
// five-character codes of kMedicineGroups; the shorter ones appear only in the therapeutic groups
// file.
const Group kTherapeutic[] = {
    { "A", u"APARATO DIGESTIVO Y METABOLISMO" },
    { "A02", u"ANTIÁCIDOS Y ANTIULCEROSOS" },
    { "A02BC", u"INHIBIDORES DE LA BOMBA DE PROTONES" },
    { "A10", u"FÁRMACOS USADOS EN DIABETES" },
    { "A10AB", u"INSULINAS DE ACCIÓN RÁPIDA" },
    { "C", u"SISTEMA CARDIOVASCULAR" },
    { "C10", u"AGENTES MODIFICADORES DE LÍPIDOS" },
    { "C10AA", u"INHIBIDORES DE LA HMG COA REDUCTASA" },
    { "J", u"ANTIINFECCIOSOS PARA USO SISTÉMICO" },
    { "J01", u"ANTIBACTERIANOS PARA USO SISTÉMICO" },
    { "J01CA", u"PENICILINAS DE AMPLIO ESPECTRO" },
    { "N", u"SISTEMA NERVIOSO" },
    { "N02", u"ANALGÉSICOS" },
    { "N02BA", u"ÁCIDO SALICÍLICO Y DERIVADOS" },
    { "N02BE", u"ANILIDAS" },
    { "N05", u"PSICOLÉPTICOS" },
    { "N05BA", u"DERIVADOS DE LA BENZODIAZEPINA" },
    { "R", u"SISTEMA RESPIRATORIO" },
    { "R05", u"PREPARADOS PARA LA TOS Y EL RESFRIADO" },
    { "R05DA", u"ALCALOIDES DEL OPIO Y DERIVADOS" },
};
// Groups drawn for generated medicines; each is a five-character code of kTherapeutic.
const char *const kMedicineGroups[] = { "A02BC", "A10AB", "C10AA", "J01CA", "N02BA", "N02BE", "N05BA", "R05DA" };

// Parapharmacy family codes; products only get the subset listed in kParapharmacyFamilies.
const Group kFamilies[] = {
    { "10000", u"HIGIENE Y COSMÉTICA" },
    { "10100", u"CUIDADO DE LA PIEL" },
    { "10200", u"CUIDADO DEL CABELLO" },
    { "20000", u"DIETÉTICA Y NUTRICIÓN" },
    { "20100", u"COMPLEMENTOS ALIMENTICIOS" },
    { "30000", u"MATERIAL DE CURAS" },
    { "30100", u"APÓSITOS Y GASAS" },
    { "40000", u"ORTOPEDIA" },
};
const char *const kParapharmacyFamilies[] = { "10100", "10200", "20100", "30100", "40000" };

// Index plus one is the number laboratories() writes, and generated parapharmacy labs 1 to 6 pick
// from it.
const char16_t *const kLaboratories[]
    = { u"LABORATORIOS DEMOFARMA", u"COSMÉTICA DEL NORTE", u"DERMOSUAVE", u"NUTRIVIDA", u"CURASANA", u"ORTOMANCHA" };
// Numbered from 21 by specialLaboratories(), so medicine labs 21 to 25 name these five.
const char16_t *const kSpecialLaboratories[]
    = { u"FARMALAB DEMO", u"QUIMIFARMA ESPAÑOLA", u"GENÉRICOS DEL SUR", u"LABORATORIO ALCÁZAR", u"BIOTOLEDO" };

// brand() joins two or three of these at random.
const char *const kSyllables[]
    = { "DO", "LI", "VEX", "TRA", "MI", "SAN", "FLU", "COR", "DEX", "NOL", "PRA", "ZEN", "VIR", "TEL", "MAX", "RIN",
          "SOL", "BEN", "QUI", "LAN", "ORA", "TIL", "GAS", "NEO", "ALG", "CAL", "FER", "HEP", "KET", "URO" };
const char *const kMedicineForms[] = { "COMP", "CAPS", "SOBRES", "COMP EFG", "CAPS EFG", "COMP RECUB" };
const char *const kParapharmacyKinds[] = { "CREMA", "GEL", "CHAMPU", "LOCION", "TOALLITAS", "LECHE CORPORAL",
    "PROTECTOR SOLAR", "PASTILLAS", "APOSITOS", "GASAS", "VENDA", "TALCO" };

// Every text field of the record files goes through this encoding.
QByteArray cp1252(const QString &text)
{
    return TextCodec::toCp1252(text);
}

// Pads with spaces or cuts to width: "ABC" at width 5 gives "ABC  ", "ABCDEFG" gives "ABCDE".
QByteArray field(const QString &text, int width)
{
    return cp1252(text.leftJustified(width, u' ', true));
}

// Right-aligned counterpart, used for numbers and amounts.
QByteArray rightField(const QString &text, int width)
{
    return cp1252(text.rightJustified(width, u' ', true));
}

// Cents to a decimal text: 1840 gives "18.40" and 5 gives "0.05".
QString amount(qint64 cents)
{
    return QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
}

// Record r is 1-based and starts at (r - 1) × record size; for example, a 62-byte record 3 covers
// bytes 124 to 185. The file grows with spaces, so records never placed stay blank. Every call on
// one file must use the same record size.
void placeRecord(QByteArray &file, qint64 r, const QByteArray &record)
{
    const qint64 start = (r - 1) * record.size();
    if (file.size() < start + record.size())
        file.append(start + record.size() - file.size(), ' ');
    file.replace(start, record.size(), record);
}

// The products the demo notes name, so that a pharmacist trying the demo
// meets every kind of line.
QList<DemoProduct> namedProducts()
{
    QList<DemoProduct> list;
    // Cost is 10/14 of the PVP, truncated (310 gives 221). The returned reference points into list
    // and holds only until the next append, so each caller below sets its fields before the next
    // call.
    auto medicine
        = [&](const char *code, const char16_t *name, qint64 pvp, const char *group, int lab) -> DemoProduct & {
        DemoProduct p;
        p.code = QString::fromLatin1(code);
        p.name = QString::fromUtf16(name);
        p.pvpCents = pvp;
        p.costCents = pvp * 10 / 14;
        p.typeLetter = QStringLiteral("R");
        p.group = QString::fromLatin1(group);
        p.lab = lab;
        p.distributorType = 'M';
        p.vatCode = 'C';
        p.stock = 6;
        list.append(p);
        return list.last();
    };
    // Cost is 10/16 of the PVP (1295 gives 809); the distributor type comes from the caller.
    auto parapharmacy = [&](const char *code, const char16_t *name, qint64 pvp, const char *family, int lab,
                            char type) -> DemoProduct & {
        DemoProduct p;
        p.code = QString::fromLatin1(code);
        p.name = QString::fromUtf16(name);
        p.pvpCents = pvp;
        p.costCents = pvp * 10 / 16;
        p.group = QString::fromLatin1(family);
        p.lab = lab;
        p.distributorType = type;
        p.vatCode = '0';
        p.stock = 3;
        list.append(p);
        return list.last();
    };

    // The brand's reference equals its PVP, and the generic below sells at 250 under the same
    // reference of 310.
    medicine("712786", u"DOLOTRAN 500 MG 20 COMP", 310, "N02BE", 21).referenceCents = 310;
    DemoProduct &generic = medicine("712794", u"DOLOTRAN EFG 500 MG 20 COMP", 250, "N02BE", 23);
    generic.referenceCents = 310;
    medicine("660001", u"AMOXIDEM 500 MG 30 CAPS", 245, "J01CA", 22).referenceCents = 245;
    DemoProduct &reduced = medicine("668892", u"OMEPRAL 20 MG 28 CAPS", 1840, "A02BC", 21);
    reduced.contribution = QStringLiteral("1A");
    // PVP 2290 is above the reference 1450 at which the generic 703455 sells, the pair the
    // rejection case uses.
    DemoProduct &above = medicine("703447", u"ATORVAL 20 MG 28 COMP", 2290, "C10AA", 24);
    above.referenceCents = 1450;
    above.lowerPrice1 = 14.50f;
    above.lowerPrice2 = 16.80f;
    above.flag = QStringLiteral("*");
    DemoProduct &atorGeneric = medicine("703455", u"ATORVAL EFG 20 MG 28 COMP", 1450, "C10AA", 23);
    atorGeneric.referenceCents = 1450;
    DemoProduct &visa = medicine("681205", u"INSULEX 100 UI/ML 5 PLUMAS", 4275, "A10AB", 25);
    visa.visa = QStringLiteral("V");
    DemoProduct &psycho = medicine("695310", u"CALMODIX 5 MG 30 COMP", 198, "N05BA", 22);
    psycho.typeLetter = QStringLiteral("P");
    DemoProduct &excluded = medicine("677770", u"TOSEFIN JARABE 200 ML", 675, "R05DA", 21);
    excluded.contribution = QStringLiteral("01");
    excluded.typeLetter = QStringLiteral(" ");
    DemoProduct &noCharge = medicine("684406", u"DIABETIRAS 50 TIRAS REACTIVAS", 1980, "A10AB", 25);
    noCharge.visaWithoutContribution = QStringLiteral("0");
    // A PVP of 0 makes baseA show "0.00"; the notes list it as the formula without a price.
    DemoProduct &priceless = medicine("699991", u"FORMULA MAGISTRAL G* DEMO", 0, "N02BA", 21);
    priceless.typeLetter = QStringLiteral("R");

    parapharmacy("154321", u"CREMA HIDRATANTE ALOEVA 50 ML", 1295, "10100", 2, 'H').flag = QStringLiteral("*");
    parapharmacy("160007", u"GASAS ESTERILES 20X20 50 UND", 385, "30100", 5, 'P');
    parapharmacy("171115", u"CHAMPU SUAVIDERM 250 ML", 890, "10200", 3, 'H');
    parapharmacy("183339", u"VITAMINA C NUTRIVIDA 30 COMP", 1150, "20100", 4, 'D').bonusBought = 6;
    parapharmacy("190004", u"RODILLERA ELASTICA T-M", 2450, "40000", 6, 'O');
    return list;
}

QString brand(std::mt19937 &random)
{
    std::uniform_int_distribution<int> syllable(0, int(std::size(kSyllables)) - 1);
    std::uniform_int_distribution<int> count(2, 3);
    QString name;
    for (int i = count(random); i > 0; --i)
        name += QLatin1String(kSyllables[syllable(random)]);
    return name;
}

} // namespace

namespace DemoProducts {

QList<DemoProduct> pharmacy()
{
    // Named products come first, so every generated product follows them in the list.
    QList<DemoProduct> list = namedProducts();
    // add() skips any prefix already in this set, which holds the named products' record numbers
    // and then each prefix taken.
    QSet<qint64> used;
    for (const DemoProduct &p : list)
        used.insert(p.recordNumber());

    // A fixed seed gives the same list every run. Draws happen in a fixed order, so adding or
    // moving one changes every product after it.
    std::mt19937 random(4500);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> strength(1, 40);
    std::uniform_int_distribution<int> units(1, 6);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> price(150, 6000);
    std::uniform_int_distribution<int> small(0, 1000);

    // Parapharmacy at 15000-19995 and medicines at 65000-70997, one product
    // per five-digit prefix.
    auto add = [&](qint64 prefix, bool medicine) {
        if (used.contains(prefix))
            return;
        used.insert(prefix);
        DemoProduct p;
        // Prefix plus one random digit: prefix 15005 and digit 7 give "150057".
        p.code = QString::number(prefix) + QString::number(digit(random));
        if (medicine) {
            const QString form = QLatin1String(kMedicineForms[size_t(small(random)) % std::size(kMedicineForms)]);
            // Strength is 25 to 1000 mg in steps of 25, and the pack is 10 to 60 units.
            p.name = brand(random) + u' ' + QString::number(strength(random) * 25) + QStringLiteral(" MG ")
                + QString::number(units(random) * 10) + u' ' + form;
            p.typeLetter = percent(random) < 85 ? QStringLiteral("R") : QStringLiteral(" ");
            p.group = QLatin1String(kMedicineGroups[size_t(small(random)) % std::size(kMedicineGroups)]);
            // Lab 21 to 25, the special laboratories.
            p.lab = 20 + small(random) % 5 + 1;
            p.distributorType = 'M';
            p.vatCode = 'C';
            p.pvpCents = price(random);
            if (percent(random) < 30) {
                // Reference is the PVP rounded down to ten cents: 1234 gives 1230, and lowerPrice2
                // becomes 12.30.
                p.referenceCents = p.pvpCents - p.pvpCents % 10;
                p.lowerPrice2 = float(p.referenceCents) / 100.0f;
            }
            if (percent(random) < 8)
                p.contribution = QStringLiteral("1A");
        } else {
            const QString kind
                = QLatin1String(kParapharmacyKinds[size_t(small(random)) % std::size(kParapharmacyKinds)]);
            p.name = kind + u' ' + brand(random) + u' ' + QString::number(units(random) * 50) + QStringLiteral(" ML");
            p.group = QLatin1String(kParapharmacyFamilies[size_t(small(random)) % std::size(kParapharmacyFamilies)]);
            p.lab = 1 + small(random) % int(std::size(kLaboratories));
            static const char types[] = { 'H', 'P', 'D', 'O' };
            p.distributorType = types[small(random) % 4];
            p.vatCode = p.distributorType == 'D' ? 'B' : '0';
            // PVP from 200 to 2150 cents.
            p.pvpCents = price(random) / 3 + 150;
            if (percent(random) < 5)
                p.bonusBought = 3 + small(random) % 10;
        }
        // 30 characters is the width of the name field in baseA and the price file.
        p.name = p.name.left(30);
        p.costCents = p.pvpCents * 10 / 14;
        p.flag = percent(random) < 15 ? QStringLiteral("*") : QStringLiteral(" ");
        p.stock = small(random) % 12;
        list.append(p);
    };
    // 1000 parapharmacy prefixes, added before the medicines.
    for (qint64 prefix = 15000; prefix < 20000; prefix += 5)
        add(prefix, false);
    // 2000 medicine prefixes, added last, so the tail of the list is generated medicines.
    for (qint64 prefix = 65000; prefix < 71000; prefix += 3)
        add(prefix, true);
    return list;
}

QList<DemoProduct> distributorOnly(const QList<DemoProduct> &pharmacy, int count)
{
    QSet<QString> codes;
    for (const DemoProduct &p : pharmacy)
        codes.insert(p.code);
    // Its own seed, so the distributor list does not depend on how many draws pharmacy() made.
    std::mt19937 random(1913);
    std::uniform_int_distribution<int> code(10000, 999999);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> price(90, 9000);
    std::uniform_int_distribution<int> small(0, 1000);
    QList<DemoProduct> list;
    while (list.size() < count) {
        DemoProduct p;
        // Zero-padded to six digits: 10000 gives "010000".
        p.code = QString::number(code(random)).rightJustified(6, u'0');
        // A clash with a pharmacy code or an earlier draw is redrawn. count must stay below the
        // free codes in 10000 to 999999, or the loop cannot end.
        if (codes.contains(p.code))
            continue;
        codes.insert(p.code);
        // A first digit of 6 to 9 makes a medicine.
        const bool medicine = p.code.at(0) > u'5';
        if (medicine) {
            p.name = brand(random) + u' ' + QString::number((1 + small(random) % 40) * 25) + QStringLiteral(" MG ")
                + QString::number((1 + small(random) % 6) * 10) + u' '
                + QLatin1String(kMedicineForms[size_t(small(random)) % std::size(kMedicineForms)]);
            p.distributorType = 'M';
            p.vatCode = 'C';
        } else {
            p.name = QLatin1String(kParapharmacyKinds[size_t(small(random)) % std::size(kParapharmacyKinds)]) + u' '
                + brand(random) + u' ' + QString::number((1 + small(random) % 6) * 50) + QStringLiteral(" ML");
            static const char types[] = { 'H', 'P', 'D', 'O', 'V' };
            p.distributorType = types[small(random) % 5];
            // The letters are entries of the IVA list in catalogueTypes(): B for dietetics, E for
            // orthopaedics, 0 otherwise.
            p.vatCode = p.distributorType == 'D' ? 'B' : p.distributorType == 'O' ? 'E' : '0';
        }
        p.name = p.name.left(30);
        p.costCents = price(random);
        // One in eight comes without a PVP: the station prices it.
        p.pvpCents = percent(random) < 12 ? 0 : p.costCents * 14 / 10;
        if (percent(random) < 5) {
            p.bonusBought = 2 + small(random) % 12;
            p.bonusFree = 1 + small(random) % 3;
        }
        list.append(p);
    }
    return list;
}

ProductFiles productFiles(const QList<DemoProduct> &products)
{
    ProductFiles files;
    QMap<int, QList<const DemoProduct *>> byKey;
    for (const DemoProduct &p : products) {
        const qint64 r = p.recordNumber();
        // Layout: code at 0-5, name at 6-35, flag at 44, PVP right-aligned at 51-58, type letter
        // at 59, contribution at 60-61; the other bytes stay spaces.
        QByteArray a(62, ' ');
        a.replace(0, 6, cp1252(p.code));
        a.replace(6, 30, field(p.name, 30));
        a.replace(44, 1, field(p.flag, 1));
        a.replace(51, 8, rightField(p.pvpCents > 0 ? amount(p.pvpCents) : QStringLiteral("0.00"), 8));
        a.replace(59, 1, field(p.typeLetter, 1));
        a.replace(60, 2, field(p.contribution, 2));
        placeRecord(files.baseA, r, a);

        // The slot record of the code is the product's own record.
        QByteArray y(128, ' ');
        y.replace(0, 6, cp1252(p.code));
        // d is the code's last digit, and the record number goes into slot d at byte 6 + 6d:
        // 712786 gives d = 6 and bytes 42-47.
        const int d = p.code.right(1).toInt();
        y.replace(6 + 6 * d, 6, rightField(QString::number(r), 6));
        // Reference amount at 66-74, blank when there is none.
        y.replace(66, 9, rightField(p.referenceCents > 0 ? amount(p.referenceCents) : QString(), 9));
        y.replace(75, 6, field(p.group, 6));
        // Both lower prices are stored as four bytes each from ExtendedRecord::singleBytes.
        y.replace(81, 4, ExtendedRecord::singleBytes(p.lowerPrice1));
        y.replace(85, 4, ExtendedRecord::singleBytes(p.lowerPrice2));
        // A 20-character short name, then further one-byte flags and the first four characters of
        // the group at 118.
        y.replace(89, 20, field(p.name.left(20), 20));
        y.replace(109, 1, field(p.visa75, 1));
        y.replace(118, 4, field(p.group.left(4), 4));
        y.replace(122, 1, field(p.visa, 1));
        y.replace(123, 1, field(p.visaWithoutContribution, 1));
        placeRecord(files.basey, r, y);

        // Code, group at 6-10 and lab number right-aligned at 11-15.
        QByteArray g(17, ' ');
        g.replace(0, 6, cp1252(p.code));
        g.replace(6, 5, field(p.group, 5));
        g.replace(11, 5, rightField(QString::number(p.lab), 5));
        placeRecord(files.labgt, r, g);

        // Code and stock right-aligned at 6-11.
        QByteArray stock(18, ' ');
        stock.replace(0, 6, cp1252(p.code));
        stock.replace(6, 6, rightField(QString::number(p.stock), 6));
        placeRecord(files.almacen, r, stock);

        // Pointers into products, valid until this function returns. QMap keeps keys ascending, so
        // the runs are laid out in key order.
        byKey[NameSearch::nameKey(p.name)].append(&p);
    }

    // The name index: each key's run of positions in nom-bd. Names are stored
    // from Z to A, because the search visits a run from its last position.
    qint64 position = 0;
    for (auto it = byKey.begin(); it != byKey.end(); ++it) {
        // Names whose key is below 1 get no index entry, though their other records are still
        // written.
        if (it.key() < 1)
            continue;
        QList<const DemoProduct *> &run = it.value();
        std::sort(run.begin(), run.end(), [](const DemoProduct *a, const DemoProduct *b) { return a->name > b->name; });
        // For example, if key 3 has two names and key 5 has one, key 3 covers positions 1-2 and
        // key 5 covers 3-3.
        const qint64 first = position + 1;
        for (const DemoProduct *p : run)
            files.nomBd += rightField(QString::number(p->recordNumber()), 7);
        position += run.size();
        // Each innBd record, at the key's number, holds the first and last positions in two
        // 7-character fields; keys with no names leave their records blank.
        placeRecord(
            files.innBd, it.key(), rightField(QString::number(first), 7) + rightField(QString::number(position), 7));
    }
    // The pharmacy name, padded to 32 characters.
    files.clave012 = field(QStringLiteral("FARMACIA DEMO QUALDO MINI"), 32);
    return files;
}

// A CRLF sectioned description of priceFile(). Under each numbered field, the number after % is
// the 1-based column where priceFile() puts that field and the number after the comma is its
// width: %37,8 is the cost at bytes 36-43. The letters listed under IVA and Tipos are the vatCode
// and distributorType values used here. Field 5 is the grouping field of DemoHome's charge table.
QByteArray catalogueTypes()
{
    const QString text = QStringLiteral(
        "<Proveedor>\r\nDistribuidora Farmacéutica Demo\r\n\r\n"
        "<Archivo>\r\ntarifa-demo.txt\r\n\r\n"
        "<Precios>\r\npensada\r\n\r\n"
        "<0-Codigo>\r\n%1,6\r\n"
        "<1-Nombre>\r\n%7,30\r\n"
        "<2-Coste>\r\n%37,8\r\n"
        "<3-PVP>\r\n%45,8\r\n"
        "<4-IVA>\r\n%53,1\r\n0-General 21% + RE G\r\nB-Reducido 10% + RE R\r\nC-Superreducido 4% + RE S\r\n"
        "E-Exento E\r\n"
        "<5-Tipos>\r\n%54,1\r\nM-Medicamentos\r\nP-Parafarmacia\r\nD-Dietética\r\nH-Higiene\r\nO-Ortopedia\r\n"
        "V-Veterinaria\r\n"
        "<6-Familia>\r\n%55,1\r\n"
        "<7-Compra>\r\n%56,2\r\n"
        "<8-Regalo>\r\n%58,2\r\n");
    return cp1252(text);
}

// Each line is 59 bytes plus CRLF. Cost and PVP are whole cents, zero-padded to 8 with no point:
// 1407 gives "00001407".
QByteArray priceFile(const QList<DemoProduct> &products)
{
    QByteArray bytes;
    bytes.reserve(products.size() * 62);
    for (const DemoProduct &p : products) {
        bytes += cp1252(p.code);
        bytes += field(p.name, 30);
        bytes += QByteArray::number(p.costCents).rightJustified(8, '0');
        bytes += QByteArray::number(p.pvpCents).rightJustified(8, '0');
        bytes += p.vatCode;
        bytes += p.distributorType;
        // For medicines, the first letter of the group ("N02BE" gives 'N'), or 'A' when there is
        // none; every other type gets 'F'.
        bytes += p.distributorType == 'M' ? (p.group.isEmpty() ? 'A' : p.group.at(0).toLatin1()) : 'F';
        // Two zero-padded digits (6 gives "06") or two spaces when there is no bonus.
        bytes += p.bonusBought > 0 ? QByteArray::number(p.bonusBought).rightJustified(2, '0') : QByteArray("  ");
        bytes += p.bonusFree > 0 ? QByteArray::number(p.bonusFree).rightJustified(2, '0') : QByteArray("  ");
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

// Encoded as CP850, unlike the CP1252 of the record files: each line is the start text, then the
// name, then CRLF.
QByteArray nameFile(const QList<QPair<QString, QString>> &lines)
{
    QByteArray bytes;
    for (const auto &[start, name] : lines)
        bytes += TextCodec::toCp850(start + name) + "\r\n";
    return bytes;
}

} // namespace

// Codes padded to 6 characters: "A02" gives "A02   ".
QByteArray therapeuticGroups()
{
    QList<QPair<QString, QString>> lines;
    for (const Group &g : kTherapeutic)
        lines.append({ QString::fromLatin1(g.code).leftJustified(6), QString::fromUtf16(g.name) });
    return nameFile(lines);
}

// Family codes padded to 11 characters.
QByteArray parapharmacyGroups()
{
    QList<QPair<QString, QString>> lines;
    for (const Group &g : kFamilies)
        lines.append({ QString::fromLatin1(g.code).leftJustified(11), QString::fromUtf16(g.name) });
    return nameFile(lines);
}

// Numbered from 1, right-aligned to 4 and followed by two spaces; these are the lab numbers of
// parapharmacy products.
QByteArray laboratories()
{
    QList<QPair<QString, QString>> lines;
    int code = 1;
    for (const char16_t *name : kLaboratories)
        lines.append({ QString::number(code++).rightJustified(4) + QStringLiteral("  "), QString::fromUtf16(name) });
    return nameFile(lines);
}

// Numbered from 21, so the five names match medicine labs 21 to 25.
QByteArray specialLaboratories()
{
    QList<QPair<QString, QString>> lines;
    int code = 21;
    for (const char16_t *name : kSpecialLaboratories)
        lines.append({ QString::number(code++).rightJustified(4) + QStringLiteral("  "), QString::fromUtf16(name) });
    return nameFile(lines);
}

} // namespace DemoProducts
