// Lookups the declaration forms run while a report recalculates or is written out.
#include "StandCodeItem.h"

#include <benchmark/benchmark.h>

static void BM_TradeCodeName(benchmark::State& state)
{
    const QString code = QStringLiteral("209800");  // the last line of the table
    for (auto _ : state)
        benchmark::DoNotOptimize(GetTradeCodeName(code));
}
BENCHMARK(BM_TradeCodeName);

static void BM_ShortTradeCodeName(benchmark::State& state)
{
    const QString code = QStringLiteral("9800");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetShortTradeCodeName(code));
}
BENCHMARK(BM_ShortTradeCodeName);

static void BM_AreaNameCode(benchmark::State& state)
{
    const QString name = QStringLiteral("赞比亚");  // the last line of the table
    for (auto _ : state)
        benchmark::DoNotOptimize(GetAreaNameCode(name));
}
BENCHMARK(BM_AreaNameCode);

static void BM_TradeCodeName2011(benchmark::State& state)
{
    const QString code = QStringLiteral("9600");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetTradeCodeName2011(code));
}
BENCHMARK(BM_TradeCodeName2011);

