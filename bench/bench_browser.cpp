// Speed of the catalogue browser's searches on a generated catalogue (100,000
// records unless QM_BENCH_RECORDS says otherwise), each beside a plain
// substring scan of the same names, the least any search over them can cost.

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CatalogueBrowserView.h"
#include "catalogue/CatalogueProcedures.h"
#include "core/SafeFile.h"
#include "core/StationPaths.h"
#include "shell/NotePrinterBackend.h"
#include "shell/SecretStore.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

const char *const kWords[] = { "ACETIL", "BRONCO", "CALMA", "DERMO", "EFER", "FLUI", "GASTRO", "HIDRA", "IBU", "JARABE",
    "KALI", "LACTO", "MUCO", "NASAL", "OFTAL", "PARA", "QUINO", "RINO", "SOLAR", "TOS", "URSO", "VITA", "ZINC" };
const char *const kForms[] = { "COMP", "CAPS", "SOBRES", "JARABE", "CREMA", "GEL", "GOTAS", "SPRAY" };
// Type codes: most products are medicines or parapharmacy, a few dietetics.
const char kTypeCodes[] = "MMMMMMPPPPPPPPPD";

const char kTypes[]
    = "<Proveedor>\r\nBanco de pruebas\r\n<Archivo>\r\ntarifa.txt\r\n<Precios>\r\npensada\r\n"
      "<0-Codigo>\r\n%1,6\r\n<1-Nombre>\r\n%7,30\r\n<2-Coste>\r\n%37,8\r\n<3-PVP>\r\n%45,8\r\n"
      "<4-IVA>\r\n%53,1\r\n0-General G\r\nB-Reducido R\r\nC-Superreducido S\r\nE-Exento E\r\n"
      "<5-Tipos>\r\n%54,1\r\nM-Medicamentos\r\nP-Parafarmacia\r\nD-Dietetica\r\n<6-Familia>\r\n%55,1\r\n"
      "<7-Compra>\r\n%56,2\r\n<8-Regalo>\r\n%58,2\r\n";

qint64 recordCount()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariableIntValue("QM_BENCH_RECORDS", &ok);
    return ok && n > 0 ? n : 100000;
}

class QuietUi : public Ui
{
public:
    void ReAlerta(const QString &, const QString &, const QString &, const QString &) override { }
    DialogReply ReMasInfo(int, const QString &, const QString &) override { return {}; }
    DialogReply ReMedico(const QString &, const QString &) override { return {}; }
    void ReConecta(bool) override { }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    void messageBox(const QString &, const QString &) override { }
    void ReExpandir() override { }
    void REconfigurar() override { }
    void ReSystem() override { }
    void showMainWindow() override { }
    void hideMainWindow() override { }
    bool isMainWindowVisible() const override { return true; }
    void endProgram() override { }
    void openUrl(const QString &) override { }
    void refresh() override { }
};

class NoPrinters : public NotePrinterBackend
{
public:
    QStringList printers() const override { return {}; }
    QStringList fonts(const QString &) const override { return {}; }
    QString print(const QString &, const QString &, const QStringList &, const QString &) override { return {}; }
};

// A window that lets every search run to its end.
class RunningView : public CatalogueBrowserView
{
public:
    int reports = 0;
    bool searchProgress(int) override
    {
        ++reports;
        return true;
    }
    QString CirGT(const QString &) override { return {}; }
    QString CirLAB(const QString &) override { return {}; }
    void showExtranetPage(const QString &) override { }
};

// A station home with catalogo.txt of n generated records, loaded, and a
// browser over it.
struct Data
{
    QTemporaryDir dir;
    QList<QByteArray> names;
    QList<qint64> medicineRecords;
    QuietUi ui;
    StationProcedures procedures;
    MemorySecretStore secrets;
    NoPrinters printers;
    std::unique_ptr<StationLogic> station;
    std::unique_ptr<Catalogue> catalogue;
    std::unique_ptr<CatalogueProcedures> catalogueProcedures;
    std::unique_ptr<CatalogueBrowser> browser;
    RunningView view;

    Data()
    {
        const qint64 n = recordCount();
        std::mt19937 random(20240611);
        std::uniform_int_distribution<int> word(0, int(std::size(kWords)) - 1);
        std::uniform_int_distribution<int> form(0, int(std::size(kForms)) - 1);
        std::uniform_int_distribution<int> cents(50, 25000);
        std::uniform_int_distribution<int> small(0, 99);
        QByteArray file;
        file.reserve(n * 100);
        names.reserve(n);
        for (qint64 i = 0; i < n; ++i) {
            // Codes rise through the file, as the build writes them.
            const QByteArray cn = QByteArray::number(100000 + i * 899999 / qMax<qint64>(1, n)).rightJustified(6, '0');
            QByteArray name = QByteArray(kWords[word(random)]) + kWords[word(random)] + ' ';
            name += QByteArray::number(cents(random) % 1000) + " MG " + kForms[form(random)];
            name = name.leftJustified(30, ' ', true);
            names.append(name);
            QByteArray line(97, ' ');
            line.replace(0, 6, cn);
            QByteArray group = "G" + QByteArray::number(small(random)).rightJustified(2, '0');
            group += "AA";
            line.replace(33, 5, group);
            line.replace(38, 5, QByteArray::number(1 + small(random) / 2).rightJustified(5, ' '));
            line.replace(43, 30, name);
            const int cost = cents(random);
            QByteArray costText = QByteArray::number(cost / 100) + '.';
            costText += QByteArray::number(cost % 100).rightJustified(2, '0');
            line.replace(73, 8, costText.rightJustified(8, ' '));
            line.replace(81, 8, i % 7 == 0 ? QByteArray("    0.00") : QByteArray("   12.50"));
            line[89] = char('0' + i % 4);
            line[90] = kTypeCodes[small(random) % 16];
            line.replace(92, 5, i % 11 == 0 ? "02+01" : "     ");
            file += line + "#\r\n";
        }
        SafeFile::makeFolder(dir.filePath(QStringLiteral("catalogo")));
        SafeFile::writeWhole(dir.filePath(QStringLiteral("catalogo/catalogo-tipos.txt")), kTypes);
        SafeFile::writeWhole(dir.filePath(QStringLiteral("catalogo/catalogo.txt")), file);
        SafeFile::writeWhole(dir.filePath(QStringLiteral("catalogo/cargos.txt")),
            "5\r\n1\r\n\"M-Medicamentos\",\"0\",\"20\"\r\n\"P-Parafarmacia\",\"10\",\"25\"\r\n");
        const StationPaths paths(dir.path(), QProcessEnvironment());
        station = std::make_unique<StationLogic>(paths, ui, procedures, secrets, printers);
        station->state().StationMode = 4;
        catalogue = std::make_unique<Catalogue>(paths);
        catalogueProcedures = std::make_unique<CatalogueProcedures>(*station, *catalogue);
        browser = std::make_unique<CatalogueBrowser>(*station, *catalogue, *catalogueProcedures);
        browser->setView(&view);
        browser->load();
        browser->firstDisplay(nullptr);
        const CatalogueList &medicines = catalogue->LCAT(2);
        for (qsizetype e = 0; e < medicines.count(); ++e)
            medicineRecords.append(medicines.recordNumber(e));
    }
};

Data &data()
{
    static Data d;
    return d;
}

// The anchor: every name scanned once for the fragment, nothing else.
void plainScan(benchmark::State &state, const QByteArray &fragment)
{
    const QList<QByteArray> &names = data().names;
    qint64 found = 0;
    for (auto _ : state) {
        found = 0;
        for (const QByteArray &name : names)
            found += name.contains(fragment) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
    state.SetItemsProcessed(state.iterations() * names.size());
}

void BM_PlainScan_Rare(benchmark::State &state)
{
    plainScan(state, "GASTROHIDRA");
}
BENCHMARK(BM_PlainScan_Rare)->Unit(benchmark::kMillisecond);

void BM_PlainScan_None(benchmark::State &state)
{
    plainScan(state, "XYZQ");
}
BENCHMARK(BM_PlainScan_None)->Unit(benchmark::kMillisecond);

// Mode 97 with a name fragment: the scan, and for each match its record read
// and priced into the name-search list.
void textSearch(benchmark::State &state, const QString &fragment)
{
    CatalogueBrowser &browser = *data().browser;
    for (auto _ : state) {
        browser.searchValue = fragment;
        browser.buscarcat(CatalogueBrowser::TextSearch);
        benchmark::DoNotOptimize(browser.nameSearchList().size());
    }
    state.counters["matches"] = double(browser.nameSearchList().size());
    state.SetItemsProcessed(state.iterations() * data().names.size());
}

void BM_TextSearch_Rare(benchmark::State &state)
{
    textSearch(state, QStringLiteral("GASTROHIDRA"));
}
BENCHMARK(BM_TextSearch_Rare)->Unit(benchmark::kMillisecond);

void BM_TextSearch_None(benchmark::State &state)
{
    textSearch(state, QStringLiteral("XYZQ"));
}
BENCHMARK(BM_TextSearch_None)->Unit(benchmark::kMillisecond);

// The rows a window shows after a filter: it scrolls to the last match, the
// current row.
constexpr int kShownRows = 40;

// Reads every cell of the rows the window shows, as the window would.
void readShownRows(const GridTable &grid)
{
    qsizetype shown = 0;
    for (int row = qMax(1, grid.rows() - kShownRows); row < grid.rows(); ++row) {
        for (int column = 0; column < grid.columns(); ++column)
            shown += grid.text(row, column).size();
    }
    benchmark::DoNotOptimize(shown);
}

// The field filters, each filling the grid with what it matches and reading
// every cell of the rows the window then shows, as the window would. Each
// passes over every entry once, as the plain scans pass over every name: they
// stand beside the faster of the two, BM_PlainScan_Rare.
void filter(benchmark::State &state, const std::function<void(CatalogueBrowser &)> &run)
{
    CatalogueBrowser &browser = *data().browser;
    for (auto _ : state) {
        run(browser);
        readShownRows(browser.grid());
    }
    state.counters["matches"] = double(browser.grid().rows() - 1);
    state.SetItemsProcessed(state.iterations() * data().names.size());
}

void BM_Filter_Type(benchmark::State &state)
{
    // "D": about one product in sixteen.
    filter(state, [](CatalogueBrowser &b) { b.SSTab1Click(2); });
}
BENCHMARK(BM_Filter_Type)->Unit(benchmark::kMillisecond);

void BM_Filter_Bonus(benchmark::State &state)
{
    filter(state, [](CatalogueBrowser &b) { b.Bonific(); });
}
BENCHMARK(BM_Filter_Bonus)->Unit(benchmark::kMillisecond);

void BM_Filter_Laboratory(benchmark::State &state)
{
    filter(state, [](CatalogueBrowser &b) {
        b.Label2 = QStringLiteral(">   17 LABORATORIO");
        b.buscarcat(CatalogueBrowser::LaboratoryFilter);
    });
}
BENCHMARK(BM_Filter_Laboratory)->Unit(benchmark::kMillisecond);

void BM_Filter_Group(benchmark::State &state)
{
    filter(state, [](CatalogueBrowser &b) {
        b.Label2 = QStringLiteral(">-G42AA   GRUPO");
        b.buscarcat(CatalogueBrowser::GroupFilter);
    });
}
BENCHMARK(BM_Filter_Group)->Unit(benchmark::kMillisecond);

// añadir of 5,000 matches: each record read from the catalogue file, priced
// when it has no PVP, and appended to the grid, then the cells of the rows the
// window shows read. It stands beside BM_PlainScan_Rare, the faster plain
// scan.
void BM_Anadir5000(benchmark::State &state)
{
    Data &d = data();
    CatalogueBrowser &browser = *d.browser;
    const qsizetype count = qMin<qsizetype>(5000, d.medicineRecords.size());
    for (auto _ : state) {
        browser.grid().setRows(1);
        for (qsizetype i = 0; i < count; ++i) {
            d.catalogue->ReadCatalogueRecord(d.medicineRecords.at(i));
            browser.añadir();
        }
        readShownRows(browser.grid());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Anadir5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
