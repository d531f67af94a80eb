// Speed of the catalogue's hot paths on a generated catalogue (100,000
// records unless QM_BENCH_RECORDS says otherwise), each beside the time it
// takes just to read the same bytes from disk.

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueTypes.h"
#include "catalogue/NameSearch.h"
#include "core/SafeFile.h"
#include "core/StationPaths.h"

#include <QByteArrayMatcher>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>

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

QByteArray readRaw(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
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
        checkBuiltCatalogue();
        writeNameIndex();
        // With QM_BENCH_KEEP_HOME set the station home stays, for timing
        // qualdomini-tool build-catalogue and sort on the same files.
        if (qEnvironmentVariableIsSet("QM_BENCH_KEEP_HOME")) {
            dir.setAutoRemove(false);
            fprintf(stderr, "station home kept: %s\n", qPrintable(dir.path()));
        }
    }

    // The built catalogue's SHA-256, printed so that builds of different
    // versions can be compared on the same generated data; when
    // QM_BENCH_EXPECT_SHA256 gives the hash an earlier build produced, a
    // different catalogue stops the benchmark.
    void checkBuiltCatalogue() const
    {
        const QByteArray hash
            = QCryptographicHash::hash(readRaw(catalogue->cataloguePath()), QCryptographicHash::Sha256).toHex();
        fprintf(stderr, "catalogo.txt of %lld records: sha256 %s\n", static_cast<long long>(recordCount()),
            hash.constData());
        const QByteArray expected = qgetenv("QM_BENCH_EXPECT_SHA256");
        if (!expected.isEmpty() && expected != hash) {
            fprintf(stderr, "catalogo.txt differs from the expected build (%s)\n", expected.constData());
            std::abort();
        }
    }

    // The management program's local copies (mode 3) of the same products:
    // baseA in the price file's order, and the three-letter name index over it.
    void writeNameIndex()
    {
        const qint64 n = recordCount();
        QByteArray baseA;
        baseA.reserve(n * 62);
        QMap<int, QList<qint64>> byKey;
        const qint64 lineLength = priceFile.size() / n;
        for (qint64 i = 0; i < n; ++i) {
            const QByteArray line = priceFile.mid(i * lineLength, lineLength);
            QByteArray record
                = line.left(36) + QByteArray(8, ' ') + (i % 5 == 0 ? '*' : ' ') + "      " + line.mid(44, 8) + "R  ";
            baseA += record;
            byKey[NameSearch::nameKey(QString::fromLatin1(line.mid(6, 3)))].append(i + 1);
        }
        QByteArray innBd(27 * 27 * 27 * 14, ' ');
        QByteArray nomBd;
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
            const qint64 first = nomBd.size() / 7 + 1;
            for (const qint64 r : it.value())
                nomBd += QByteArray::number(r).rightJustified(7, ' ');
            const QByteArray record = QByteArray::number(first).rightJustified(7, ' ')
                + QByteArray::number(first + it.value().size() - 1).rightJustified(7, ' ');
            if (it.key() >= 1)
                innBd.replace((it.key() - 1) * 14, 14, record);
        }
        SafeFile::makeFolder(dir.filePath(QStringLiteral("csegur")));
        SafeFile::writeWhole(dir.filePath(QStringLiteral("csegur/baseA")), baseA);
        SafeFile::writeWhole(dir.filePath(QStringLiteral("csegur/inn-bd")), innBd);
        SafeFile::writeWhole(dir.filePath(QStringLiteral("csegur/nom-bd")), nomBd);
    }
};

Data &data()
{
    static Data d;
    return d;
}

// The CPU time this thread has used, in seconds: on a busy machine it
// varies less than the clock.
double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times a search together with its anchors, one after the other in every
// iteration, so that all see the same machine and the same caches; the
// search's CPU time as a multiple of each anchor's is printed beside it as
// x_<anchor>, the anchor's own time per iteration as <anchor>_ms.
class AnchorClock
{
public:
    explicit AnchorClock(benchmark::State &state)
        : m_state(state)
    {
    }
    ~AnchorClock()
    {
        const double iterations = double(qMax<benchmark::IterationCount>(1, m_state.iterations()));
        for (const auto &[name, seconds] : m_anchors) {
            m_state.counters[name + "_ms"] = seconds / iterations * 1e3;
            m_state.counters["x_" + name] = seconds > 0 ? m_search / seconds : 0;
        }
    }
    template <typename Search> void search(Search &&run)
    {
        const double start = threadSeconds();
        run();
        m_search += threadSeconds() - start;
    }
    template <typename Anchor> void anchor(const std::string &name, Anchor &&run)
    {
        m_state.PauseTiming();
        const double start = threadSeconds();
        run();
        m_anchors[name] += threadSeconds() - start;
        m_state.ResumeTiming();
    }

private:
    benchmark::State &m_state;
    double m_search = 0;
    std::map<std::string, double> m_anchors;
};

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

// The warm anchor: the same read into one buffer kept across iterations.
void BM_ReadRaw_Catalogue_Reused(benchmark::State &state)
{
    QFile file(data().catalogue->cataloguePath());
    file.open(QIODevice::ReadOnly);
    QByteArray buffer(file.size(), Qt::Uninitialized);
    for (auto _ : state) {
        file.seek(0);
        benchmark::DoNotOptimize(file.read(buffer.data(), buffer.size()));
    }
    state.SetBytesProcessed(state.iterations() * buffer.size());
}
BENCHMARK(BM_ReadRaw_Catalogue_Reused)->Unit(benchmark::kMillisecond);

// Cold: a new catalogue each time, its lists in freshly allocated memory;
// compare with BM_ReadRaw_Catalogue, which reads into a new buffer.
void BM_LoadCatalogue_Cold(benchmark::State &state)
{
    const StationPaths paths(data().dir.path(), QProcessEnvironment());
    qint64 records = 0;
    for (auto _ : state) {
        Catalogue fresh(paths);
        records += fresh.loadCatalogue().records;
        benchmark::DoNotOptimize(fresh.LCAT(2).count());
    }
    state.SetBytesProcessed(records * 100);
}
BENCHMARK(BM_LoadCatalogue_Cold)->Unit(benchmark::kMillisecond);

// Warm: the same catalogue reloaded, its lists' memory reused; compare with
// BM_ReadRaw_Catalogue_Reused.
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

// The anchor of the build: LC_ALL=C sort of the same price file into a file,
// timed as the CPU time the sort process used.
void BM_Sort_Anchor(benchmark::State &state)
{
    const QString folder = data().dir.filePath(QStringLiteral("catalogo/"));
    for (auto _ : state) {
        rusage before {};
        getrusage(RUSAGE_CHILDREN, &before);
        QProcess sort;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        sort.setProcessEnvironment(environment);
        sort.start(QStringLiteral("sort"),
            { QStringLiteral("-o"), folder + QStringLiteral("sorted.txt"), folder + QStringLiteral("tarifa.txt") });
        sort.waitForFinished(-1);
        rusage after {};
        getrusage(RUSAGE_CHILDREN, &after);
        const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        state.SetIterationTime(
            seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime));
        state.counters["peak_rss_mb"] = double(after.ru_maxrss) / 1024.0;
    }
}
BENCHMARK(BM_Sort_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// ----- Name search. Argument 0 looks for a word in one name in twelve,
// argument 1 for a name in about five hundred.
const char *const kNeedles[] = { "GASTRO", "ZINCRINO" };

// The anchor: a plain substring scan over the same entries' bytes, counting
// the lines that hold the text.
qint64 substringScan(const Catalogue &catalogue, const QByteArrayMatcher &matcher)
{
    qint64 hits = 0;
    for (int element = 1; element <= 2; ++element) {
        const CatalogueList &list = catalogue.LCAT(element);
        for (qsizetype i = 0; i < list.count(); ++i) {
            const QByteArrayView line = list.line(i);
            hits += matcher.indexIn(line.data(), line.size(), 0) >= 0;
        }
    }
    return hits;
}

void BM_NameSearch_SubstringScan_Anchor(benchmark::State &state)
{
    Catalogue &catalogue = *data().catalogue;
    catalogue.loadCatalogue();
    const QByteArrayMatcher matcher(kNeedles[state.range(0)]);
    qint64 hits = 0;
    for (auto _ : state) {
        hits = substringScan(catalogue, matcher);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_NameSearch_SubstringScan_Anchor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Catalogue-only mode: every entry holding the text, each hit's record read
// and priced; x_scan is its CPU time over the substring scan's.
void BM_NameSearch_Catalogue(benchmark::State &state)
{
    Catalogue &catalogue = *data().catalogue;
    catalogue.loadCatalogue();
    catalogue.loadChargeTable();
    catalogue.openCatalogueFile();
    const QString text = QString::fromLatin1(kNeedles[state.range(0)]);
    const QByteArrayMatcher matcher(kNeedles[state.range(0)]);
    qsizetype hits = 0;
    {
        AnchorClock clock(state);
        for (auto _ : state) {
            clock.search([&] { hits = catalogue.searchByName(text, 4).size(); });
            clock.anchor("scan", [&] { benchmark::DoNotOptimize(substringScan(catalogue, matcher)); });
        }
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_NameSearch_Catalogue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Index search: the names that start with the text, through inn-bd and nom-bd.
// Argument 0: a key of about 1/23 of the products; 1: a longer text with the
// same key, fewer hits.
const char *const kBeginnings[] = { "GAS", "GASTROHIDRA" };

Catalogue &indexStation()
{
    static Catalogue *station = [] {
        auto *c = new Catalogue(StationPaths(data().dir.path(), QProcessEnvironment()));
        c->OpenProductFiles(3);
        return c;
    }();
    return *station;
}

// The anchor: the same baseA records, already in memory, compared by name.
struct PrefixScan
{
    QByteArray baseA = readRaw(data().dir.filePath(QStringLiteral("csegur/baseA")));
    QByteArray nomBd = readRaw(data().dir.filePath(QStringLiteral("csegur/nom-bd")));
    QByteArray innBd = readRaw(data().dir.filePath(QStringLiteral("csegur/inn-bd")));
    QByteArray wanted;
    qint64 first = 0;
    qint64 last = 0;

    explicit PrefixScan(const char *text)
        : wanted(text)
    {
        const int key = NameSearch::nameKey(QString::fromLatin1(wanted));
        first = innBd.mid((key - 1) * 14, 7).trimmed().toLongLong();
        last = innBd.mid((key - 1) * 14 + 7, 7).trimmed().toLongLong();
    }

    qint64 hits() const
    {
        qint64 hits = 0;
        for (qint64 p = last; p >= first; --p) {
            const qint64 r = QByteArrayView(nomBd).sliced((p - 1) * 7, 7).trimmed().toLongLong();
            hits += QByteArrayView(baseA).sliced((r - 1) * 62 + 6, 30).startsWith(wanted);
        }
        return hits;
    }

    // A search must read baseA afresh each time, since the management
    // program may change it: the same scan after reading the whole file
    // into a buffer kept across searches.
    qint64 readAndHits(QFile &file)
    {
        file.seek(0);
        file.read(baseA.data(), baseA.size());
        return hits();
    }
};

void BM_NameIndex_PrefixScan_Anchor(benchmark::State &state)
{
    const PrefixScan scan(kBeginnings[state.range(0)]);
    qint64 hits = 0;
    for (auto _ : state) {
        hits = scan.hits();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
    state.counters["visited"] = double(scan.last - scan.first + 1);
}
BENCHMARK(BM_NameIndex_PrefixScan_Anchor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// x_scan: CPU time over the in-memory prefix scan's; x_read_scan: over the
// same scan after reading baseA whole into a kept buffer.
void BM_NameSearch_Index(benchmark::State &state)
{
    Catalogue &catalogue = indexStation();
    const QString text = QString::fromLatin1(kBeginnings[state.range(0)]);
    PrefixScan scan(kBeginnings[state.range(0)]);
    QFile baseA(data().dir.filePath(QStringLiteral("csegur/baseA")));
    baseA.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    qsizetype hits = 0;
    {
        AnchorClock clock(state);
        for (auto _ : state) {
            clock.search([&] { hits = catalogue.searchByName(text, 3).size(); });
            clock.anchor("scan", [&] { benchmark::DoNotOptimize(scan.hits()); });
            clock.anchor("read_scan", [&] { benchmark::DoNotOptimize(scan.readAndHits(baseA)); });
        }
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_NameSearch_Index)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
