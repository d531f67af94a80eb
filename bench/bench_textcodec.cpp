// Code page conversion of one catalogue field (30 bytes, a product name),
// each beside Qt's Latin-1 conversion of the same field, and beside the ICU
// converter the tables replaced.

#include "core/TextCodec.h"

#include <QTextCodec>

#include <benchmark/benchmark.h>

namespace {

const QByteArray kPlain("IBUPROFENO CINFA 600 MG 40 CO");
// A name with accents and with bytes of the 0x80-0x9F block (the euro, the
// per mille sign and the oe ligature).
const QByteArray kAccented("PA\xd1"
                           "ALES \xc1"
                           "RNICA \x80 5\x89 \x9c"
                           "UVRE 30 UN");

void BM_Latin1Decode_Anchor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromLatin1(kAccented));
}
BENCHMARK(BM_Latin1Decode_Anchor);

void BM_FromCp1252_Plain(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TextCodec::fromCp1252(kPlain));
}
BENCHMARK(BM_FromCp1252_Plain);

void BM_FromCp1252_Accented(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TextCodec::fromCp1252(kAccented));
}
BENCHMARK(BM_FromCp1252_Accented);

void BM_FromCp850(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TextCodec::fromCp850(kAccented));
}
BENCHMARK(BM_FromCp850);

void BM_Latin1Encode_Anchor(benchmark::State &state)
{
    const QString text = QString::fromLatin1(kAccented);
    for (auto _ : state)
        benchmark::DoNotOptimize(text.toLatin1());
}
BENCHMARK(BM_Latin1Encode_Anchor);

void BM_ToCp1252(benchmark::State &state)
{
    const QString text = TextCodec::fromCp1252(kAccented);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextCodec::toCp1252(text));
}
BENCHMARK(BM_ToCp1252);

void BM_ToCp850(benchmark::State &state)
{
    // The characters those bytes are in code page 850, all of them encodable.
    const QString text = TextCodec::fromCp850(kAccented);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextCodec::toCp850(text));
}
BENCHMARK(BM_ToCp850);

// The ICU conversion used before the tables, for comparison.
void BM_IcuFromCp1252_Before(benchmark::State &state)
{
    QTextCodec *codec = QTextCodec::codecForName("windows-1252");
    for (auto _ : state)
        benchmark::DoNotOptimize(codec->toUnicode(kAccented.constData(), int(kAccented.size())));
}
BENCHMARK(BM_IcuFromCp1252_Before);

void BM_IcuToCp1252_Before(benchmark::State &state)
{
    QTextCodec *codec = QTextCodec::codecForName("windows-1252");
    const QString text = TextCodec::fromCp1252(kAccented);
    for (auto _ : state)
        benchmark::DoNotOptimize(codec->fromUnicode(text));
}
BENCHMARK(BM_IcuToCp1252_Before);

} // namespace

BENCHMARK_MAIN();
