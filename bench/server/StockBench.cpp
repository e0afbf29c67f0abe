// The stock summary over a large catalogue: one organization with 20,000 items in
// two warehouses and 2,000,000 stock moves (receipts, sales, adjustments and
// transfers), written straight into the store with the balances every move keeps;
// then the stock summary (GET /api/inventory/stock-summary) and the catalogue with
// its stock (GET /api/stocks/getitem), each read and written as its handler does.
//
//   stock_bench                      SQLite in a temporary file, then PostgreSQL when
//                                    TAMAREL_TEST_PG_URL is set
//   stock_bench postgresql://...     that PostgreSQL database only
//   stock_bench FILE.db              that SQLite file, generated on the first run and
//                                    kept, so that later runs (and a profiler) time
//                                    only the reads
#include "EachDatabase.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/inventory/ItemHandlers.h"
#include "server/inventory/StockSummary.h"
#include "server/store/Database.h"
#include "server/store/Documents.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tamarel::server;

// Records made a second apart, as a catalogue is built.
store::Document documentOf(const std::string &orgId, const char *kind, const std::string &id, const QJsonObject &body,
                           std::int64_t createdAt)
{
    store::Document document;
    document.createdAt = createdAt;
    document.updatedAt = createdAt;
    document.id = id;
    document.orgId = orgId;
    document.kind = kind;
    document.body = toJson(body);
    return document;
}

constexpr int kItems = 20'000;
constexpr int kMoves = 2'000'000;
constexpr int kRuns = 7;
constexpr std::size_t kRowsPerInsert = 500;
constexpr std::int64_t kStart = 1'767'225'600'000; // 2026-01-01

// Moves sent as multi-row INSERTs of kRowsPerInsert rows.
class MoveRows {
public:
    explicit MoveRows(store::Session &session)
        : session_(session)
    {
    }
    ~MoveRows() { flush(); }

    void add(std::vector<store::Value> row)
    {
        params_.insert(params_.end(), std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
        if (++rows_ == kRowsPerInsert) {
            flush();
        }
    }

private:
    void flush()
    {
        if (rows_ == 0) {
            return;
        }
        std::string sql = "INSERT INTO stock_moves (id, org_id, item_id, warehouse_id, quantity_milli, value_fils, "
                          "unit_cost_fils, ref_type, ref_id, created_at) VALUES ";
        for (std::size_t r = 0; r < rows_; ++r) {
            sql += r == 0 ? "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        }
        session_.execute(sql, params_);
        params_.clear();
        rows_ = 0;
    }

    store::Session &session_;
    std::vector<store::Value> params_;
    std::size_t rows_ = 0;
};

std::vector<std::string> addCatalogue(store::Database &db, const std::string &orgId, std::mt19937_64 &random)
{
    std::vector<std::string> items;
    db.write([&](store::Session &session) {
        session.execute("INSERT INTO organizations (id, name, body, created_by, created_at, updated_at) "
                        "VALUES (?, 'Stock Bench LLC', '{}', 'bench', 0, 0)",
                        {orgId});
        std::vector<std::string> groups;
        for (int g = 0; g < 40; ++g) {
            groups.push_back(randomId());
            const QJsonObject group{{"_id", qs(groups.back())}, {"name", QString("Group %1").arg(g)}};
            store::insertDocument(session, documentOf(orgId, "item_group", groups.back(), group, kStart + g * 1000));
        }
        for (int n = 0; n < kItems; ++n) {
            items.push_back(randomId());
            const QJsonObject item{{"_id", qs(items.back())},
                                   {"id", qs(items.back())},
                                   {"name", QString("Item %1").arg(n)},
                                   {"item_code", QString("ITM-%1").arg(n, 5, 10, QChar('0'))},
                                   {"type", "goods"},
                                   {"unit", "piece"},
                                   {"category", qs(groups[random() % groups.size()])},
                                   {"selling_price", static_cast<double>(100 + random() % 50000) / 100},
                                   {"cost_price", static_cast<double>(50 + random() % 30000) / 100},
                                   {"reorder_point", static_cast<double>(random() % 50)},
                                   {"brand", "Bench"},
                                   {"version", 1}};
            store::insertDocument(session, documentOf(orgId, "item", items.back(), item, kStart + (40 + n) * 1000));
        }
    });
    return items;
}

void generate(store::Database &db, const std::string &orgId)
{
    std::mt19937_64 random(20261214);
    const auto items = addCatalogue(db, orgId, random);
    const std::vector<std::string> warehouses{randomId(), randomId()};
    const char *kinds[] = {"stock_adjustment", "invoice", "invoice", "stock_adjustment"};
    int moves = 0;
    while (moves < kMoves) {
        db.write([&](store::Session &session) {
            if (session.dialect() == store::Dialect::Sqlite) {
                session.execute("PRAGMA cache_size = -524288");
            }
            MoveRows rows(session);
            const int stop = std::min(kMoves, moves + kMoves / 5);
            for (; moves < stop; ++moves) {
                const auto kind = random() % 4;
                // Receipts a little larger than issues, so that stock builds up.
                const std::int64_t quantity = static_cast<std::int64_t>(1 + random() % 20) * 1000;
                const std::int64_t signedQuantity = kind == 0 ? quantity + 2000 : -quantity / 2;
                const std::int64_t unitCost = 50 + static_cast<std::int64_t>(random() % 30000);
                rows.add({randomId(), orgId, items[random() % items.size()], warehouses[random() % 2], signedQuantity,
                          signedQuantity * unitCost / 1000, unitCost, std::string(kinds[kind]), randomId(),
                          std::int64_t{moves}});
            }
        });
    }
    // The balances every move keeps, made in one statement each as the migration does.
    db.write([&](store::Session &session) {
        session.execute("INSERT INTO stock_items (org_id, item_id, quantity_milli, value_fils) "
                        "SELECT org_id, item_id, SUM(quantity_milli), SUM(value_fils) FROM stock_moves "
                        "WHERE org_id = ? GROUP BY org_id, item_id",
                        {orgId});
        session.execute("INSERT INTO stock_balances (org_id, item_id, warehouse_id, quantity_milli) "
                        "SELECT org_id, item_id, warehouse_id, SUM(quantity_milli) FROM stock_moves "
                        "WHERE org_id = ? GROUP BY org_id, item_id, warehouse_id",
                        {orgId});
        if (session.dialect() == store::Dialect::Postgres) {
            session.execute("ANALYZE");
        }
    });
    std::printf("  %d items, %d moves\n", kItems, moves);
}

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Reading and writing the answer, as the handler does, kRuns times: wall and CPU
// time of this process (the machine is shared, so CPU time is the steadier figure),
// and a fingerprint of the answer, so that a faster answer is seen to be the same.
template <typename Answer> void time(const char *what, const Answer &answer)
{
    std::vector<double> ms;
    std::vector<double> cpu;
    std::size_t bytes = 0;
    std::size_t fingerprint = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const auto cpuStart = cpuMs();
        const auto body = answer();
        cpu.push_back(cpuMs() - cpuStart);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        bytes = static_cast<std::size_t>(body.size());
        fingerprint = std::hash<std::string_view>{}(std::string_view(body.data(), bytes));
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("  %-22s min %7.1f ms   median %7.1f ms   max %7.1f ms   CPU median %7.1f ms   (%zu bytes, %016zx)\n",
                what, ms.front(), ms[ms.size() / 2], ms.back(), cpu[cpu.size() / 2], bytes, fingerprint);
}

// The organization a kept database already holds, else a new one generated.
std::string benchOrganization(store::Database &db)
{
    const auto kept = db.read([](store::Session &session) {
        return session.query("SELECT id FROM organizations WHERE name = 'Stock Bench LLC'");
    });
    if (!kept.empty()) {
        std::printf("  kept data\n");
        return kept.front().text(0);
    }
    const auto orgId = randomId();
    const auto start = std::chrono::steady_clock::now();
    generate(db, orgId);
    std::printf("  generated in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return orgId;
}

void bench(const std::string &location, const char *name)
{
    std::printf("%s\n", name);
    const auto db = store::Database::open(location, 2);
    const auto orgId = benchOrganization(*db);
    time("stock summary", [&] {
        const auto summary = db->read([&](store::Session &s) { return inventory::stockSummary(s, orgId); });
        return inventory::summaryAnswer(summary).body;
    });
    time("catalogue with stock", [&] {
        const auto items = db->read([&](store::Session &s) { return inventory::catalogueWithStock(s, orgId, {}); });
        return QJsonDocument(QJsonObject{{"data", items}}).toJson(QJsonDocument::Compact);
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string_view(argv[1]).ends_with(".db")) {
        bench(argv[1], "SQLite");
        return 0;
    }
    return tamarel::bench::runOnEachDatabase(argc, argv, "stock-bench-", bench);
}
