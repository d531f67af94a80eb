/*
 * Builds a complete demo station home on disk from invented data, under the folder given to the
 * constructor. write() lays out the drive files, two dated backups, the catalogue sources with the
 * built catalogue and charge table, the simulator data, the client and station settings, four days
 * of tickets and a notes file. Every file goes through put(), which records a failure in m_errors
 * instead of stopping, so write() can return every problem of a run at once. One product list from
 * DemoProducts feeds the live files, the backups, the price file and the simulator's medicines, so
 * they all describe the same products. The patient table feeds both the simulator data and the
 * notes, and cases() repeats some of its CIPs literally, so a change to a patient must be checked
 * in both places.
 */
#include "DemoHome.h"

#include "backup/GzipExpander.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueTypes.h"
#include "catalogue/ChargeTable.h"
#include "catalogue/OwnProductExtract.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "DemoProducts.h"
#include "DemoTickets.h"
#include "shell/StationConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One pending prescription line as the simulator receives it; pendingLine() maps each field to a
// JSON key, with substitutable becoming substitutionAllowed.
struct DemoLine
{
    // Every code here is a named product of DemoProducts except 999992, which no generated code
    // range reaches, so the pharmacy does not have it.
    const char *cn;
    const char16_t *description;
    // Packs prescribed on the line; DIABETIRAS asks for 2 and the VAZQ patient's AMOXIDEM line for
    // 3.
    int packs;
    const char *type;
    const char16_t *instructions;
    // False makes the service refuse a different pack on this line, which the FERN patient's
    // rejection case relies on.
    bool substitutable;
};

// One simulator patient; note is printed only by notes() and is never sent to the simulator.
struct DemoPatient
{
    const char *cip;
    const char16_t *name;
    const char *regime;
    const char16_t *note; // what the patient shows in the demo
    // An empty list is sent as an empty pending array, which is the patient with nothing to
    // dispense.
    QList<DemoLine> pending;
};

// CIPs: four letters, year, month and day of birth (plus 40 for women), six more.
const QList<DemoPatient> &patients()
{
    // Built once on first call and shared by recasSimData() and notes(); the order here is the
    // order of the JSON array and of the notes list. cases() repeats five of these CIPs, so
    // renaming one means editing cases() too.
    static const QList<DemoPatient> list = {
        { "GARC750412ABCD01", u"GARCIA LOPEZ, ANTONIO", "REG_PACIENTE_1", u"activo, una línea",
            { { "712786", u"DOLOTRAN 500 MG 20 COMP", 1, "MEDICAMENTO", u"1 comprimido cada 8 horas si dolor",
                true } } },
        { "MART800462EFGH02", u"MARTINEZ RUIZ, CARMEN", "REG_PACIENTE_1", u"dos líneas del mismo código",
            { { "660001", u"AMOXIDEM 500 MG 30 CAPS", 1, "MEDICAMENTO", u"1 cápsula cada 8 horas, 7 días", true },
                { "660001", u"AMOXIDEM 500 MG 30 CAPS", 1, "MEDICAMENTO", u"Segundo envase para completar 10 días",
                    true } } },
        { "SANC680105IJKL03", u"SANCHEZ GOMEZ, JOSE", "REG_PACIENTE_1",
            u"sustitución: pase 712794 (DOLOTRAN EFG) en lugar de 712786",
            { { "712786", u"DOLOTRAN 500 MG 20 COMP", 1, "MEDICAMENTO", u"1 comprimido cada 6 horas", true } } },
        { "FERN590743MNOP04", u"FERNANDEZ DIAZ, LUISA", "REG_PACIENTE_1",
            u"rechazo: ATORVAL no admite sustitución; pase 703455 y el servicio la rechaza",
            { { "703447", u"ATORVAL 20 MG 28 COMP", 1, "MEDICAMENTO", u"1 comprimido por la noche", false } } },
        { "LOPE400220QRST05", u"LOPEZ MORENO, FRANCISCO", "REG_PACIENTE_2", u"pensionista, dos medicamentos",
            { { "668892", u"OMEPRAL 20 MG 28 CAPS", 1, "MEDICAMENTO", u"1 cápsula en ayunas", true },
                { "703447", u"ATORVAL 20 MG 28 COMP", 1, "MEDICAMENTO", u"1 comprimido por la noche", true } } },
        { "JIME850670UVWX06", u"JIMENEZ NAVARRO, ELENA", "REG_PACIENTE_3", u"régimen Otros",
            { { "695310", u"CALMODIX 5 MG 30 COMP", 1, "MEDICAMENTO", u"1 comprimido al acostarse", false } } },
        { "ROME520911YZAB07", u"ROMERO GIL, MANUEL", "REG_PACIENTE_2", u"visado (INSULEX) y tiras sin aportación",
            { { "681205", u"INSULEX 100 UI/ML 5 PLUMAS", 1, "MEDICAMENTO", u"Según pauta de su médico", false },
                { "684406", u"DIABETIRAS 50 TIRAS REACTIVAS", 2, "PRODUCTO_SANITARIO", u"3 controles al día",
                    true } } },
        { "ALON901248CDEF08", u"ALONSO VEGA, LAURA", "REG_PACIENTE_1", u"producto excluido de la financiación",
            { { "677770", u"TOSEFIN JARABE 200 ML", 1, "MEDICAMENTO", u"10 ml cada 8 horas", true } } },
        { "TORR770315GHIJ09", u"TORRES CASTRO, PEDRO", "REG_PACIENTE_1", u"aportación reducida (OMEPRAL)",
            { { "668892", u"OMEPRAL 20 MG 28 CAPS", 2, "MEDICAMENTO", u"1 cápsula en ayunas", true } } },
        { "DOMI650167KLMN10", u"DOMINGUEZ RAMOS, ISABEL", "REG_PACIENTE_1",
            u"medicamento que la farmacia no tiene en su base (999992)",
            { { "999992", u"NEUROVAL 10 MG 30 COMP", 1, "MEDICAMENTO", u"1 comprimido al día", true } } },
        { "VAZQ480610OPQR11", u"VAZQUEZ ORTEGA, RAMON", "REG_PACIENTE_2", u"varios envases de una línea",
            { { "660001", u"AMOXIDEM 500 MG 30 CAPS", 3, "MEDICAMENTO", u"1 cápsula cada 8 horas", true },
                { "712786", u"DOLOTRAN 500 MG 20 COMP", 1, "MEDICAMENTO", u"Si fiebre", true } } },
        { "CRUZ990449STUV12", u"CRUZ MEDINA, SARA", "REG_PACIENTE_1", u"sin dispensaciones pendientes", {} },
    };
    // Returns the static list by reference, valid for the rest of the program.
    return list;
}

// Printed in the notes but absent from patients(), so the simulator has no record for it.
const char *const kUnknownCip = "NADI010101XXXX99";

// Relative to the home folder, inside the drive-C folder that station.ini maps. The notes spell
// this folder as C:\$$Copias2 by hand, so a rename must change that text too.
const QString kNewestCopy = QStringLiteral("drives/c/$$Copias2");
// In write() this copy gets the shorter product list and the older modification time.
const QString kOlderCopy = QStringLiteral("drives/c/$$Copias1");

// Codes and types are plain ASCII and go through Latin-1; the texts are UTF-16 literals.
QJsonObject pendingLine(const DemoLine &line)
{
    return { { QStringLiteral("cn"), QString::fromLatin1(line.cn) },
        { QStringLiteral("description"), QString::fromUtf16(line.description) },
        { QStringLiteral("packs"), line.packs }, { QStringLiteral("type"), QString::fromLatin1(line.type) },
        { QStringLiteral("instructions"), QString::fromUtf16(line.instructions) },
        { QStringLiteral("substitutionAllowed"), line.substitutable } };
}

} // namespace

// Made absolute at construction, so every path put() builds stays the same if the working
// directory changes later.
DemoHome::DemoHome(const QString &folder)
    : m_folder(QDir(folder).absolutePath())
{
}

// Creates the parent folders, then writes the bytes whole. A failure is appended to m_errors, not
// thrown or returned, and the full path comes back even when nothing was written, so write()'s
// backup loop still tries to date the file and logs a second error.
QString DemoHome::put(const QString &relativePath, const QByteArray &bytes, bool ownerOnly)
{
    const QString path = QDir(m_folder).filePath(relativePath);
    if (!SafeFile::makeFolder(QFileInfo(path).path())) {
        m_errors.append(QStringLiteral("No se puede crear la carpeta de ") + path);
        return path;
    }
    // An empty string from SafeFile means the write succeeded.
    const QString error = SafeFile::writeWhole(path, bytes, ownerOnly);
    if (!error.isEmpty())
        m_errors.append(error);
    return path;
}

QByteArray DemoHome::recasSimData()
{
    // A single pharmacy whose code and user match what write() stores in the station settings and
    // what the notes print.
    QJsonArray pharmacies { QJsonObject { { QStringLiteral("code"), pharmacyCode() },
        { QStringLiteral("user"), serviceUser() }, { QStringLiteral("password"), servicePassword() } } };
    // Every medicine of the pharmacy exists for the service, so that a pack
    // dispensed in place of a prescribed one is one it knows.
    QJsonArray medicines;
    for (const DemoProduct &product : DemoProducts::pharmacy()) {
        // Only products of distributor type 'M', the medicines; parapharmacy never reaches the
        // service.
        if (product.distributorType == 'M')
            medicines.append(QJsonObject {
                { QStringLiteral("cn"), product.code }, { QStringLiteral("description"), product.name.simplified() } });
    }
    QJsonArray list;
    for (const DemoPatient &patient : patients()) {
        QJsonArray pending;
        for (const DemoLine &line : patient.pending)
            pending.append(pendingLine(line));
        list.append(QJsonObject { { QStringLiteral("cip"), QString::fromLatin1(patient.cip) },
            { QStringLiteral("name"), QString::fromUtf16(patient.name) },
            { QStringLiteral("regime"), QString::fromLatin1(patient.regime) },
            { QStringLiteral("pending"), pending } });
    }
    // Dispensations, annulments and alerts start as empty arrays, so a freshly written simulator
    // file has no history.
    const QJsonObject root { { QStringLiteral("pharmacies"), pharmacies }, { QStringLiteral("medicines"), medicines },
        { QStringLiteral("patients"), list }, { QStringLiteral("dispensations"), QJsonArray() },
        { QStringLiteral("annulments"), QJsonArray() }, { QStringLiteral("alerts"), QJsonArray() } };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString DemoHome::notes()
{
    QString text = QStringLiteral("QUALDO mini - estación de demostración (todos los datos son inventados)\n"
                                  "\n"
                                  "Farmacia %1, usuario del servicio %2.\n"
                                  "La estación arranca como PUESTO de QualdoVisual: expande la copia de seguridad más\n"
                                  "reciente (C:\\$$Copias2) y trabaja en venta de mostrador con esos archivos.\n"
                                  "\n"
                                  "Pacientes (teclee el CIP y pulse Intro en receta electrónica):\n")
                       .arg(pharmacyCode(), serviceUser());
    for (const DemoPatient &patient : patients()) {
        // Names are padded to 26 characters so the notes line up; longer names are not cut and
        // push their note to the right. For example, "ROMERO GIL, MANUEL" (18 characters) gets 8
        // spaces.
        text += QStringLiteral("  %1  %2 - %3\n")
                    .arg(QString::fromLatin1(patient.cip), QString::fromUtf16(patient.name).leftJustified(26),
                        QString::fromUtf16(patient.note));
    }
    text += QStringLiteral("  %1  CIP que el servicio no conoce\n").arg(QString::fromLatin1(kUnknownCip));
    // Every code listed here is a named product in DemoProducts; changing one there means editing
    // this text.
    text += QStringLiteral("\n"
                           "Códigos para pasar en la venta: 712786 DOLOTRAN, 712794 DOLOTRAN EFG, 703447 ATORVAL\n"
                           "(PVP por encima del de referencia), 668892 OMEPRAL (aportación reducida), 677770 TOSEFIN\n"
                           "(excluido), 699991 fórmula sin precio, 154321 CREMA HIDRATANTE, 160007 GASAS.\n"
                           "Búsqueda por nombre: teclee DOL, ATO, CRE o GAS y pulse Intro.\n"
                           "\n"
                           "Catálogo: qualdomini-tool build-catalogue --home ESTA_CARPETA reconstruye catalogo.txt;\n"
                           "sin el archivo c:\\i.bat la estación arranca en modo catálogo.\n");
    return text;
}

QByteArray DemoHome::clientSettings(int port)
{
    return QStringLiteral("[service]\nurl=http://127.0.0.1:%1/recas\ntimeout=30\n").arg(port).toLatin1();
}

// Each CIP must be a patient of patients(). An empty fault means the simulator behaves normally;
// only the last case sets one, and it reuses the GARC patient of the first case.
QList<DemoCase> DemoHome::cases()
{
    return {
        { QStringLiteral("Visita sencilla"),
            QStringLiteral("Lea el CIP, pase el envase 712786, confirme con F3 y un documento de facturación."),
            QStringLiteral("GARC750412ABCD01"), QString() },
        { QStringLiteral("Sustitución"),
            QStringLiteral("Pase 712794 (DOLOTRAN EFG) por el 712786 recetado y sustitúyalo en «Sustituciones»."),
            QStringLiteral("SANC680105IJKL03"), QString() },
        { QStringLiteral("Un envase de más"),
            QStringLiteral("Hay dos líneas de una caja de 660001: páselo tres veces y el tercero se rechaza."),
            QStringLiteral("MART800462EFGH02"), QString() },
        { QStringLiteral("Anulación"),
            QStringLiteral("Dispense y confirme; después F5 consulta lo dispensado y F6 lo anula."),
            QStringLiteral("VAZQ480610OPQR11"), QString() },
        { QStringLiteral("Rechazo y aviso al prescriptor"),
            QStringLiteral("ATORVAL no admite sustitución: pase 703455, vea el rechazo y escriba al médico con F9."),
            QStringLiteral("FERN590743MNOP04"), QString() },
        { QStringLiteral("Fallo del servicio"),
            QStringLiteral("El servicio responde con error: lea el CIP, vea el aviso y el estado del servicio abajo."),
            QStringLiteral("GARC750412ABCD01"), QStringLiteral("http500") },
    };
}

QString DemoHome::write(const QDateTime &now)
{
    // Cleared so that a second call reports only its own failures.
    m_errors.clear();
    // Only a missing home folder stops write(); every later failure is collected and the remaining
    // files are still written.
    if (!SafeFile::makeFolder(m_folder))
        return QStringLiteral("No se puede crear la carpeta ") + m_folder;

    // A made-up NIF and series for the ticket journal, and receipts saved as
    // PDF in Datos/recibos so that the demo shows them without a printer.
    // [drives] stays last, where a drive letter added later lands.
    put(QStringLiteral("station.ini"),
        "[journal]\nnif=B12345678\nseries=T1-\n\n[receipt]\nprinter=PDF\npharmacy=FARMACIA DE DEMOSTRACION\n\n"
        "[drives]\nC=drives/c\n");

    // The management program: live files and the workstation's start script.
    const QList<DemoProduct> products = DemoProducts::pharmacy();
    const DemoProducts::ProductFiles live = DemoProducts::productFiles(products);
    // The notes tell the user that without this file the station starts in catalogue mode; lines
    // end in CRLF.
    put(QStringLiteral("drives/c/i.bat"),
        "@ECHO OFF\r\nNET USE Q: \\\\SERVIDOR\\QUALDO\r\nQ:\r\nCD \\QV\r\nQV.EXE /PUESTO\r\n");
    // Seven files built from one product set; the backups below repeat four of them.
    put(QStringLiteral("drives/c/VELMARCO/farm-5/baseA"), live.baseA);
    put(QStringLiteral("drives/c/VELMARCO/farm-5/basey"), live.basey);
    put(QStringLiteral("drives/c/VELMARCO/farm-4/inn-bd"), live.innBd);
    put(QStringLiteral("drives/c/VELMARCO/farm-4/nom-bd"), live.nomBd);
    put(QStringLiteral("drives/c/VELMARCO/farm-6/almacen"), live.almacen);
    put(QStringLiteral("drives/c/VELMARCO/farm-6/clave012"), live.clave012);
    put(QStringLiteral("drives/c/VELMARCO/BASES/LABGT"), live.labgt);

    // Two backups: last week's lacks the newest products, yesterday's has all.
    const DemoProducts::ProductFiles older = DemoProducts::productFiles(products.mid(0, products.size() - 100));
    // Pairs a backup folder with its file set and modification time. files points at older or
    // live, which both outlive the loop.
    struct Copy
    {
        QString folder;
        const DemoProducts::ProductFiles *files;
        QDateTime when;
    };
    // The older copy is built from every product except the last hundred in the list, the last
    // generated medicines, and is dated eight days back; the newest has all products and is dated
    // one day back.
    for (const Copy &copy :
        { Copy { kOlderCopy, &older, now.addDays(-8) }, Copy { kNewestCopy, &live, now.addDays(-1) } }) {
        const QList<QPair<QString, QByteArray>> backups = {
            { QStringLiteral("/NOM-BD~VELMARCO~FARM-4~.f_C"), copy.files->nomBd },
            { QStringLiteral("/INN-BD~VELMARCO~FARM-4~.f_C"), copy.files->innBd },
            { QStringLiteral("/BASEA~VELMARCO~FARM-5~.f_C"), copy.files->baseA },
            { QStringLiteral("/BASEY~VELMARCO~FARM-5~.f_C"), copy.files->basey },
        };
        for (const auto &[name, bytes] : backups) {
            // Each file is gzip-compressed before being written.
            const QString path = put(copy.folder + name, GzipExpander::compress(bytes));
            QFile file(path);
            // setFileTime works on an open file. The two times give the copies their order by age,
            // and the notes tell the user the station expands the most recent one.
            if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(copy.when, QFileDevice::FileModificationTime))
                m_errors.append(QStringLiteral("No se puede fechar ") + path);
        }
    }

    // The catalogue sources and the catalogue built from them.
    const QList<DemoProduct> distributorOnly = DemoProducts::distributorOnly(products, 18500);
    const QByteArray types = DemoProducts::catalogueTypes();
    const QByteArray prices = DemoProducts::priceFile(products + distributorOnly);
    // Derived from the live files, so the extract matches what the pharmacy holds.
    const QByteArray ownProducts = OwnProductExtract::generate(live.labgt, live.baseA, live.basey).bytes;
    put(QStringLiteral("catalogo/catalogo-tipos.txt"), types);
    put(QStringLiteral("catalogo/tarifa-demo.txt"), prices);
    put(QStringLiteral("catalogo/BAmini.txt"), ownProducts);
    // Built from the same types, prices and own products written just above, so catalogo.txt
    // agrees with its sources; the notes give the tool command that rebuilds it.
    put(QStringLiteral("catalogo/catalogo.txt"),
        CatalogueBuilder(CatalogueTypes::parse(types)).build(prices, ownProducts).bytes);
    put(QStringLiteral("catalogo/comun/gtecon.txt"), DemoProducts::therapeuticGroups());
    put(QStringLiteral("catalogo/comun/paragte.txt"), DemoProducts::parapharmacyGroups());
    put(QStringLiteral("catalogo/comun/laborat.txt"), DemoProducts::laboratories());
    put(QStringLiteral("catalogo/comun/paralab.txt"), DemoProducts::specialLaboratories());
    // Grouped by field 5, the types field that catalogueTypes() declares as <5-Tipos>.
    ChargeTable charges;
    charges.groupingField = 5;
    const CatalogueTypes parsed = CatalogueTypes::parse(types);
    const QStringList groups = parsed.FieldValues(5);
    // N is the last row index, one less than the number of values: six values give N = 5 and rows
    // 0 to 5.
    charges.N = int(groups.size()) - 1;
    // Margins repeat every six rows by r % 6; row 2 alone gets 5 in the second column and every
    // other row gets 0.
    const char *const margins[] = { "20", "30", "25", "35", "30", "25" };
    for (int r = 0; r <= charges.N; ++r)
        charges.rows[size_t(r)]
            = { groups.at(r), r == 2 ? QStringLiteral("5") : QStringLiteral("0"), QString::fromLatin1(margins[r % 6]) };
    put(QStringLiteral("catalogo/cargos.txt"), charges.format());

    // The service: the simulator's patients and the station's client settings.
    put(QStringLiteral("recas-sim.json"), recasSimData(), true);
    put(QStringLiteral("RecasClient.ini"), clientSettings(defaultPort()));

    // The station's settings; the service password is never kept here.
    StationSettings settings;
    settings.pharmacyCode = pharmacyCode();
    settings.serviceUser = serviceUser();
    settings.notePrinter = QStringLiteral("PDF");
    settings.noteFont = QStringLiteral("DejaVu Sans Mono");
    // The Datos folder must exist before ReConfigL is saved inside it.
    SafeFile::makeFolder(QDir(m_folder).filePath(QStringLiteral("Datos")), true);
    const QString config = StationConfig::save(QDir(m_folder).filePath(QStringLiteral("Datos/ReConfigL")), settings);
    if (!config.isEmpty())
        m_errors.append(config);

    // The tickets of the last few days, before today's sales begin.
    for (int back = 4; back >= 1; --back) {
        const QDate date = now.date().addDays(-back);
        put(QStringLiteral("Datos/tickets/") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".tk"),
            DemoTickets::day(date, products), true);
    }

    // Written last, as UTF-8.
    put(QStringLiteral("LEEME-demo.txt"), notes().toUtf8());
    // An empty string when nothing failed, otherwise one line per failure.
    return m_errors.join(u'\n');
}
