// Parsing and mapping a customer file of 100,000 rows (about 20 MB).
#include "core/csv/CsvImport.h"

#include <benchmark/benchmark.h>

using namespace tamarel::core::csv;

namespace {

const QList<ImportField> kFields = {
    {QStringLiteral("name"), QStringLiteral("Name"), {QStringLiteral("customer name")}, true},
    {QStringLiteral("email"), QStringLiteral("Email"), {}, false},
    {QStringLiteral("phone"), QStringLiteral("Phone"), {}, false},
    {QStringLiteral("trnNumber"), QStringLiteral("TRN"), {QStringLiteral("trn")}, false},
    {QStringLiteral("address"), QStringLiteral("Address"), {}, false},
    {QStringLiteral("notes"), QStringLiteral("Notes"), {}, false},
};

QString makeFile(int rows)
{
    QString text = QStringLiteral("Customer Name,Email,Phone,TRN,Address,Notes\r\n");
    for (int i = 0; i < rows; ++i) {
        text += QStringLiteral("\"Al Noor Trading %1 LLC\",accounts%1@alnoor-trading.ae,+971 4 555 %2,"
                               "1002%3,\"Office %1, Building 7, Sheikh Zayed Road, Dubai, UAE\","
                               "\"Key account; pays on 30 days, prefers \"\"e-mail\"\" statements\"\r\n")
                    .arg(i)
                    .arg(i % 10000, 4, 10, QLatin1Char('0'))
                    .arg(i, 11, 10, QLatin1Char('0'));
    }
    return text;
}

// The first import of a process, as a user's first file: one parse, before any
// other case has run, from the file's bytes as the dialog reads them. Most of its
// time is fresh memory being mapped in, which later parses reuse. Run it in new processes:
//   for i in $(seq 10); do build/bench/bench_csv_import --benchmark_filter=First; done
void BM_FirstParseInProcess(benchmark::State &state)
{
    const QByteArray bytes = makeFile(100000).toUtf8();
    for (auto _ : state) {
        CsvMapping m = mapCsvUtf8(bytes, kFields);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_FirstParseInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ParseAndMap100kRows(benchmark::State &state)
{
    // From the file's bytes, as the dialog reads it.
    const QByteArray bytes = makeFile(100000).toUtf8();
    for (auto _ : state) {
        CsvMapping m = mapCsvUtf8(bytes, kFields);
        benchmark::DoNotOptimize(m);
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_ParseAndMap100kRows)->Unit(benchmark::kMillisecond);

} // namespace
