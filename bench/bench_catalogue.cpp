// Speed of the catalogue's hot paths on a generated catalogue (100,000
// records unless QM_BENCH_RECORDS says otherwise), each beside the time it
// takes just to read the same bytes from disk.

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueTypes.h"
#include "core/SafeFile.h"
#include "core/StationPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

const char *const kWords[] = { "ACETIL", "BRONCO", "CALMA", "DERMO", "EFER", "FLUI", "GASTRO", "HIDRA", "IBU", "JARABE",
    "KALI", "LACTO", "MUCO", "NASAL", "OFTAL", "PARA", "QUINO", "RINO", "SOLAR", "TOS", "URSO", "VITA", "ZINC" };
const char *const kForms[] = { "COMP", "CAPS", "SOBRES", "JARABE", "CREMA", "GEL", "GOTAS", "SPRAY" };

const char kTypes[] = "<Proveedor>\r\nBanco de pruebas\r\n<Archivo>\r\ntarifa.txt\r\n<Precios>\r\npensada\r\n"
                      "<0-Codigo>\r\n%1,6\r\n<1-Nombre>\r\n%7,30\r\n<2-Coste>\r\n%37,8\r\n<3-PVP>\r\n%45,8\r\n"
                      "<4-IVA>\r\n%53,1\r\n0-General G\r\nB-Reducido R\r\nC-Superreducido S\r\nE-Exento E\r\n"
                      "<5-Tipos>\r\n%54,1\r\nM-Medicamentos\r\nP-Parafarmacia\r\n<6-Familia>\r\n%55,1\r\n"
                      "<7-Compra>\r\n%56,2\r\n<8-Regalo>\r\n%58,2\r\n";

qint64 recordCount()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariableIntValue("QM_BENCH_RECORDS", &ok);
    return ok && n > 0 ? n : 100000;
}

// A station home with a distributor price file of n lines, a BAmini.txt for
// one product in ten, and the catalogue built from them.
struct Data
{
    QTemporaryDir dir;
    QStringList codes;
    QByteArray priceFile;
    QByteArray ownProducts;
    std::unique_ptr<Catalogue> catalogue;

    Data()
    {
        const qint64 n = recordCount();
        std::mt19937 random(20240611);
        std::uniform_int_distribution<int> code(1, 999999);
        std::uniform_int_distribution<int> word(0, int(std::size(kWords)) - 1);
        std::uniform_int_distribution<int> form(0, int(std::size(kForms)) - 1);
        std::uniform_int_distribution<int> cents(50, 25000);
        priceFile.reserve(n * 62);
        for (qint64 i = 0; i < n; ++i) {
            const QByteArray cn = QByteArray::number(code(random)).rightJustified(6, '0');
            codes.append(QString::fromLatin1(cn));
            QByteArray name = QByteArray(kWords[word(random)]) + kWords[word(random)] + ' '
                + QByteArray::number(cents(random) % 1000) + " MG " + kForms[form(random)];
            const int cost = cents(random);
            priceFile += cn + name.leftJustified(30, ' ', true) + QByteArray::number(cost).rightJustified(8, '0')
                + QByteArray::number(i % 7 == 0 ? 0 : cost * 3 / 2).rightJustified(8, '0') + (i % 3 == 0 ? 'B' : '0')
                + (cn.at(0) > '5' ? 'M' : 'P') + 'A' + (i % 11 == 0 ? "02" : "  ") + (i % 11 == 0 ? "01" : "  ")
                + "\r\n";
            if (i % 10 == 0)
                ownProducts += cn + "R01  12.00  11.00  10.50V  N02BA   77\n";
        }
        SafeFile::makeFolder(dir.filePath(QStringLiteral("catalogo")));
        SafeFile::writeWhole(dir.filePath(QStringLiteral("catalogo/catalogo-tipos.txt")), kTypes);
        SafeFile::writeWhole(dir.filePath(QStringLiteral("catalogo/tarifa.txt")), priceFile);
        SafeFile::writeWhole(dir.filePath(QStringLiteral("catalogo/BAmini.txt")), ownProducts);
        SafeFile::writeWhole(dir.filePath(QStringLiteral("catalogo/cargos.txt")), "5\r\n-1\r\n");
        catalogue = std::make_unique<Catalogue>(StationPaths(dir.path(), QProcessEnvironment()));
        catalogue->buildCatalogue();
        catalogue->openCatalogueFile();
    }
};

Data &data()
{
    static Data d;
    return d;
}

QByteArray readRaw(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_ReadRaw_Catalogue(benchmark::State &state)
{
    const QString path = data().catalogue->cataloguePath();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray all = readRaw(path);
        bytes += all.size();
        benchmark::DoNotOptimize(all.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadRaw_Catalogue)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogue(benchmark::State &state)
{
    Catalogue &catalogue = *data().catalogue;
    qint64 records = 0;
    int lastPercent = 0;
    for (auto _ : state) {
        const Catalogue::LoadResult loaded = catalogue.loadCatalogue([&](int percent) { lastPercent = percent; });
        records += loaded.records;
    }
    benchmark::DoNotOptimize(lastPercent);
    state.SetBytesProcessed(records * 100);
    state.counters["records"] = double(catalogue.LCAT(1).count() + catalogue.LCAT(2).count());
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

void BM_FindCatalogueEntry(benchmark::State &state)
{
    Catalogue &catalogue = *data().catalogue;
    catalogue.loadCatalogue();
    const QStringList &codes = data().codes;
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalogue.FindCatalogueEntry(codes.at(i)));
        i = (i + 7919) % codes.size();
    }
}
BENCHMARK(BM_FindCatalogueEntry);

// The look-up as a scan from the top of the list, for comparison.
void BM_FindByLinearScan(benchmark::State &state)
{
    Catalogue &catalogue = *data().catalogue;
    catalogue.loadCatalogue();
    const QStringList &codes = data().codes;
    qsizetype i = 0;
    for (auto _ : state) {
        const QByteArray cn = codes.at(i).toLatin1();
        const CatalogueList &list = catalogue.LCAT(cn.at(0) > '5' ? 2 : 1);
        qint64 found = 0;
        for (qsizetype e = 0; e < list.count(); ++e) {
            if (list.line(e).first(6) == QByteArrayView(cn)) {
                found = list.recordNumber(e);
                break;
            }
        }
        benchmark::DoNotOptimize(found);
        i = (i + 7919) % codes.size();
    }
}
BENCHMARK(BM_FindByLinearScan);

// Reading the record the look-up found: one raw record read from disk.
void BM_ReadCatalogueRecord(benchmark::State &state)
{
    Catalogue &catalogue = *data().catalogue;
    const qint64 count = catalogue.LCAT(1).count() + catalogue.LCAT(2).count();
    qint64 n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalogue.ReadCatalogueRecord(n));
        n = n % count + 1;
    }
    state.SetBytesProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ReadCatalogueRecord);

void BM_ReadRaw_BuildInputs(benchmark::State &state)
{
    const QString folder = data().dir.filePath(QStringLiteral("catalogo/"));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray prices = readRaw(folder + QStringLiteral("tarifa.txt"));
        const QByteArray own = readRaw(folder + QStringLiteral("BAmini.txt"));
        bytes += prices.size() + own.size();
        benchmark::DoNotOptimize(prices.constData());
        benchmark::DoNotOptimize(own.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadRaw_BuildInputs)->Unit(benchmark::kMillisecond);

// "Sumar" end to end: read both sources, sort, merge, write catalogo.txt.
void BM_BuildCatalogue(benchmark::State &state)
{
    Catalogue &catalogue = *data().catalogue;
    qint64 records = 0;
    for (auto _ : state)
        records += catalogue.buildCatalogue().records;
    state.SetBytesProcessed(qint64(state.iterations()) * (data().priceFile.size() + data().ownProducts.size()));
    state.counters["records"] = double(records) / double(qMax<qint64>(1, state.iterations()));
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMillisecond);

// The build's sorting and merging alone, in memory.
void BM_BuildInMemory(benchmark::State &state)
{
    const CatalogueBuilder builder(data().catalogue->types());
    for (auto _ : state) {
        const CatalogueBuilder::Result result = builder.build(data().priceFile, data().ownProducts);
        benchmark::DoNotOptimize(result.bytes.constData());
    }
}
BENCHMARK(BM_BuildInMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
