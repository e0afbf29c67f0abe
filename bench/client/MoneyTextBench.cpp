// Formatting 1,000,000 money amounts the way list screens and exports do.
#include "core/money/MoneyText.h"

#include <benchmark/benchmark.h>

namespace {

void formatMillionAmounts(benchmark::State &state)
{
    for (auto _ : state) {
        qsizetype length = 0;
        for (int i = 0; i < 1'000'000; ++i)
            length += tamarel::core::formatMoney(i * 37.13 - 250'000.0, QStringLiteral("AED")).size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(formatMillionAmounts)->Unit(benchmark::kMillisecond);

} // namespace
