// The invoice register as the service answers it: GET /api/invoices?limit=500 over
// 500 issued invoices of five lines each, through the real service in this process
// on loopback (a new connection per request, as the test client makes them).
// Runs on SQLite; on PostgreSQL too when TAMAREL_TEST_PG_URL is set
// (bash scripts/with-postgres.sh build/bench/bench_invoice_list).
#include "server/support/TestServer.h"

#include <QJsonArray>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace tamarel::test;

// The number of invoices created, and also the count each listing must return, which matches the
// request's limit=500.
constexpr int kInvoices = 500;

// The server is held through a unique_ptr so that a Register can be returned by value from fill
// while the server object itself stays in place.
struct Register {
    std::unique_ptr<TestServer> server;
    Headers headers;
};

// Signs up an owner, creates an organization and one customer, then posts 500 unpaid invoices with
// the same five lines. The headers carry the owner's token and organization for every later
// request.
Register fill(Backend backend)
{
    Register books{std::make_unique<TestServer>(backend), {}};
    const auto owner = books.server->signUpAndIn("bench");
    books.headers = inOrganization(owner.token, books.server->createOrganization(owner));
    const auto client = books.server->client();
    const auto customer = client.send(
        "POST", "/api/customers/addcustomers",
        QJsonObject{{"customerDisplayName", "Gulf Star Trading"}, {"trnNumber", "100200300400500"}}, books.headers);
    // Line n has quantity n + 1 (1 to 5), unit price 123.45, a 5 percent discount and tax rate 5.
    QJsonArray lines;
    for (int line = 0; line < 5; ++line) {
        lines.append(QJsonObject{{"desc", QString("Item %1").arg(line)},
                                 {"qty", QString::number(line + 1)},
                                 {"unitPrice", "123.45"},
                                 {"discount", "5"},
                                 {"discountType", "percentage"},
                                 {"taxRate", 5}});
    }
    for (int i = 0; i < kInvoices; ++i) {
        const auto reply = client.send("POST", "/api/invoices",
                                       QJsonObject{{"customerId", QString::fromStdString(customer.data("_id"))},
                                                   {"status", "unpaid"},
                                                   {"paymentTerms", "Net 30"},
                                                   {"lineItems", lines}},
                                       books.headers);
        // Any status other than 201 throws with the reply body, so no timing ever runs over a
        // register with fewer than 500 invoices.
        if (reply.status != 201) {
            throw std::runtime_error("invoice not created: " + reply.body);
        }
    }
    return books;
}

void listInvoices(benchmark::State &state, Backend backend)
{
    // The PostgreSQL case needs a URL from the environment; without one it is skipped before any
    // data is made.
    if (backend == Backend::Postgres && postgresUrl().empty()) {
        state.SkipWithError("TAMAREL_TEST_PG_URL is not set");
        return;
    }
    const auto books = fill(backend);
    const auto client = books.server->client();
    std::vector<double> millis;
    for (auto _ : state) {
        // Each request is timed with its own clock, so percentiles can be computed after the loop
        // alongside the library's mean.
        const auto start = std::chrono::steady_clock::now();
        const auto reply = client.send("GET", "/api/invoices?limit=500", std::string(), books.headers);
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // An answer without exactly 500 invoices ends the case, since its timing would not be of
        // the full register.
        if (reply.json.value("data").toObject().value("invoices").toArray().size() != kInvoices) {
            state.SkipWithError("the register did not list every invoice");
            return;
        }
    }
    std::sort(millis.begin(), millis.end());
    // Picks the sorted sample at index share × (n − 1), truncated. With 300 runs, p50 is index 149
    // (0.5 × 299 = 149.5) and p99 is index 296 (0.99 × 299 = 296.01).
    const auto at = [&](double share) { return millis[static_cast<std::size_t>(share * (millis.size() - 1))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = millis.back();
}

// The run count is fixed at 300 so the p99 figure rests on enough samples.
BENCHMARK_CAPTURE(listInvoices, SQLite, Backend::Sqlite)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listInvoices, PostgreSQL, Backend::Postgres)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
