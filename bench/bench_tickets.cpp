// Speed of the tickets window on a generated year of ticket files (365 days
// of 200 sales with 3 lines each, unless QM_BENCH_DAYS says fewer days): the
// order proposal over the whole year and the loading of one day, each beside
// the time it takes just to read the same bytes from disk.

#include "core/Money.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "core/StationPaths.h"
#include "sales/OrderProposal.h"
#include "sales/TicketHeader.h"
#include "sales/TicketsForm.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int kSalesPerDay = 200;
constexpr int kLinesPerSale = 3;
constexpr int kProducts = 2500;

const char *const kWords[] = { "ACETIL", "BRONCO", "CALMA", "DERMO", "EFER", "FLUI", "GASTRO", "HIDRA", "IBU", "JARABE",
    "KALI", "LACTO", "MUCO", "NASAL", "OFTAL", "PARA" };
const char *const kForms[] = { "20 COMP", "30 CAPS", "10 SOBRES", "200 ML", "50 G", "30 ML" };

int dayCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QM_BENCH_DAYS", &ok);
    return ok && n > 0 ? n : 365;
}

// A station home holding the ticket files of a year.
struct Data
{
    QTemporaryDir dir;
    QStringList files;
    qint64 bytes = 0;

    Data()
    {
        std::mt19937 random(20260315);
        std::uniform_int_distribution<int> product(0, kProducts - 1);
        std::uniform_int_distribution<int> units(1, 3);
        std::uniform_int_distribution<int> order(0, 19);
        QStringList codes;
        QStringList names;
        QStringList prices;
        for (int p = 0; p < kProducts; ++p) {
            codes.append(QString::number(600000 + p * 37));
            names.append(QString::fromLatin1(kWords[p % std::size(kWords)]) + u' '
                + QString::fromLatin1(kWords[(p / 16) % std::size(kWords)]) + u' ' + QString::number(p % 1000)
                + QStringLiteral(" MG ") + QString::fromLatin1(kForms[p % std::size(kForms)]));
            prices.append(Money::fromCents(150 + (p * 97) % 4000).toString());
        }
        const QString folder = dir.path() + QStringLiteral("/datos/tickets");
        QDir().mkpath(folder);
        const QDate first(2025, 3, 15);
        for (int d = 0; d < dayCount(); ++d) {
            const QDate date = first.addDays(d);
            const QString dayName = TicketHeader::dayName(date.toString(QStringLiteral("dd/MM/yyyy")));
            QByteArray file;
            for (int s = 0; s < kSalesPerDay; ++s) {
                const QTime time = QTime(9, 0).addSecs(s * 190);
                QByteArray lines;
                Money total;
                for (int l = 0; l < kLinesPerSale; ++l) {
                    const int p = product(random);
                    const int u = units(random);
                    QList<RecordField> fields;
                    const bool isOrder = order(random) == 0;
                    const Money pvp = isOrder ? Money() : Money::fromText(prices.at(p));
                    const QStringList texts = { codes.at(p), names.at(p),
                        isOrder ? QStringLiteral("<Encargo>") : QString(), QString::number(u), pvp.toString(),
                        pvp.toString(), QStringLiteral("F1-Libre"), pvp.toString(), (pvp * u).toString(), QString(),
                        QString(), QStringLiteral("  "), QString(), QString(), QString(), QString() };
                    for (const QString &t : texts)
                        fields.append(RecordField::text(t));
                    lines += RecordForm::formatRecord(fields);
                    total += pvp * u;
                }
                file += RecordForm::formatRecord({ RecordField::text(
                    TicketHeader::make(dayName, time.toString(QStringLiteral("hh:mm:ss")), total, total, QString())) });
                file += lines;
            }
            const QString name = dayName + QStringLiteral(".tk");
            SafeFile::writeWhole(folder + u'/' + name, file);
            files.append(folder + u'/' + name);
            bytes += file.size();
        }
    }

    StationPaths paths() const { return StationPaths(dir.path(), QProcessEnvironment()); }
};

Data &data()
{
    static Data d;
    return d;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The anchor: reading every ticket file of the year.
void BM_RawReadYear(benchmark::State &state)
{
    const Data &d = data();
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString &path : d.files)
            total += readAll(path).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * d.bytes);
}
BENCHMARK(BM_RawReadYear)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The order proposal ("Propuesta de Pedido") from the first sale of the
// first day to the last day. Loading the first day, which the window does
// when the day is chosen, is left out: BM_LoadDay measures it.
void BM_ProposalYear(benchmark::State &state)
{
    const Data &d = data();
    TicketsForm form(d.paths(), false);
    for (auto _ : state) {
        state.PauseTiming();
        form.loadFile(0);
        state.ResumeTiming();
        form.Command1Click();
        benchmark::DoNotOptimize(form.Vdx().rows());
    }
    state.counters["productos"] = form.Vdx().rows() - 1;
    state.SetBytesProcessed(state.iterations() * d.bytes);
}
BENCHMARK(BM_ProposalYear)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The same with the first day loaded each time, as the pharmacist choosing
// the day and pressing the button sees it.
void BM_LoadAndProposalYear(benchmark::State &state)
{
    const Data &d = data();
    TicketsForm form(d.paths(), false);
    for (auto _ : state) {
        form.loadFile(0);
        form.Command1Click();
        benchmark::DoNotOptimize(form.Vdx().rows());
    }
    state.SetBytesProcessed(state.iterations() * d.bytes);
}
BENCHMARK(BM_LoadAndProposalYear)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The proposal's reading of the sale lines alone, over bytes already in
// memory: what the proposal adds to reading the files.
void BM_ProposalLinesInMemory(benchmark::State &state)
{
    const Data &d = data();
    QList<QByteArray> days;
    for (const QString &path : d.files)
        days.append(readAll(path));
    for (auto _ : state) {
        OrderProposal proposal;
        for (const QByteArray &bytes : days)
            proposal.addTicketFile(bytes);
        benchmark::DoNotOptimize(proposal.isEmpty());
    }
    state.SetBytesProcessed(state.iterations() * d.bytes);
}
BENCHMARK(BM_ProposalLinesInMemory)->Unit(benchmark::kMillisecond);

// The anchor of one day: reading its ticket file.
void BM_RawReadDay(benchmark::State &state)
{
    const Data &d = data();
    const QString path = d.files.last();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(path).size());
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_RawReadDay)->Unit(benchmark::kMicrosecond);

// Loading one day into the grid with its totals, as the window opens.
void BM_LoadDay(benchmark::State &state)
{
    const Data &d = data();
    TicketsForm form(d.paths(), true);
    const int last = int(form.File1().size()) - 1;
    for (auto _ : state) {
        form.loadFile(last);
        benchmark::DoNotOptimize(form.Vdx().rows());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(d.files.last()).size());
}
BENCHMARK(BM_LoadDay)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
