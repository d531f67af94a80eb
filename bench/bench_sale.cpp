// The counter sale as the pharmacist drives it: a code typed (or scanned)
// and Enter, through the key handler's decision, to a line in the sale grid;
// and the decision alone for each form an entry can take. The anchor is the
// typing itself: the same keys for an entry that is decided to be nothing.

#include "../tests/unit/sales/SaleFixture.h"
#include "dispensing/DispensingProcedures.h"

#include <benchmark/benchmark.h>

namespace {

// The counter sale and its product files, with the main window's key
// handler behind the keys and the name search behind buscarnombre (nothing
// is chosen from it).
class BenchRouter : public StationProcedures
{
public:
    SaleProcedures *sales = nullptr;
    Catalogue *catalogue = nullptr;
    StationState *state = nullptr;
    DispensingProcedures *dispensing = nullptr;
    void Option20() override { sales->Option20(); }
    void funcionesVenta(int function) override { sales->funcionesVenta(function); }
    bool VENDER(const QString &code) override { return sales->VENDER(code); }
    bool saleKey(int key, const QString &text) override { return sales->saleKey(key, text); }
    void OpenProductFiles() override { catalogue->OpenProductFiles(state->StationMode); }
    void keyPress(int key, const QString &text) override { dispensing->keyPress(key, text); }
    QString buscarnombre(const QString &text) override
    {
        benchmark::DoNotOptimize(catalogue->searchByName(text, state->StationMode).size());
        return QString();
    }
};

struct SaleBench
{
    TempHome home;
    SaleUi ui;
    BenchRouter router;
    MemorySecretStore secrets;
    FakePrinters printers;
    StationLogic logic;
    Catalogue catalogue;
    SaleProcedures sales;
    DispensingProcedures dispensing;

    SaleBench()
        : logic(home.paths(), ui, router, secrets, printers)
        , catalogue(home.paths())
        , sales(logic, catalogue)
        , dispensing(logic, [this](const QString &code) { return catalogue.ProductNameByCode(code); })
    {
        router.sales = &sales;
        router.catalogue = &catalogue;
        router.state = &logic.state();
        router.dispensing = &dispensing;
        ui.state = &logic.state();
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 30, 5)));
        SaleProducts::sample().writeLive(home);
        logic.create(QString());
        logic.state().StationMode = 2;
        logic.acc(7);
    }
    ~SaleBench() { Clock::setFixed({}); }

    int lines() const { return logic.state().Grid1.rows() - 1; }
    void type(const QString &text)
    {
        for (const QChar c : text)
            logic.keyDown(c.unicode(), QString(c));
        logic.keyDown(Qt::Key_Return, QStringLiteral("\r"));
    }
    // The grid is emptied now and then, out of the timing, so it never fills.
    void keepGridSmall(benchmark::State &state)
    {
        if (lines() < 40)
            return;
        state.PauseTiming();
        logic.state().Grid1.setRows(1);
        state.ResumeTiming();
    }
};

// A code typed and Enter until its line is in the grid.
void BM_SaleLine_CodeToGrid(benchmark::State &state)
{
    SaleBench b;
    const int before = b.lines();
    b.type(QStringLiteral("700010"));
    if (b.lines() != before + 1) {
        state.SkipWithError("the code typed added no line");
        return;
    }
    for (auto _ : state) {
        b.type(QStringLiteral("700010"));
        b.keepGridSmall(state);
    }
}
BENCHMARK(BM_SaleLine_CodeToGrid);

// The key handler's decision for each form of entry, keys included:
// 0 a national code (a sale line), 1 a 13-digit barcode (a sale line), 2 a
// name (the name search, nothing chosen), 3 a CIP (ignored on the sale),
// 4 a short entry that is nothing (the anchor: just the typing).
void BM_KeyHandler_Decide(benchmark::State &state)
{
    static const QString kEntries[] = { QStringLiteral("700010"), QStringLiteral("8470007000108"),
        QStringLiteral("ACTIVO"), QStringLiteral("GAPA123456789012"), QStringLiteral("12") };
    const QString entry = kEntries[state.range(0)];
    SaleBench b;
    for (auto _ : state) {
        b.type(entry);
        b.keepGridSmall(state);
    }
    state.SetLabel(entry.toStdString());
}
BENCHMARK(BM_KeyHandler_Decide)->DenseRange(0, 4);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
