// The item catalogue over 20,000 items: from the service's answer (held back
// until the clock starts, then sent over loopback) to the drawn screen, and one
// keystroke in its search (filter, count, page, redraw). Targets: 150 ms and 16 ms.
#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/permissions/PermissionCache.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "inventory/items/ItemCatalogueModel.h"
#include "inventory/items/ItemsScreen.h"
#include "shell/assets/AssetTable.h"
#include "shell/config/AppConfig.h"
#include "support/LoopbackHttpServer.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace tamarel;

namespace {

// Both the answer's size and the row count that loaded() waits for.
constexpr int kItems = 20'000;
// The path the peer answers, and also the key that hold and release use in the timed case.
const QByteArray kCatalogue = "/api/stocks/getitem";

// A navigator whose moves do nothing and whose current path stays fixed at the items path. The
// screen under test is never sent elsewhere while it is timed.
class StayingNavigator : public app::Navigator {
public:
    void navigate(const QString &, const QJsonObject & = {}) override {}
    void replace(const QString &, const QJsonObject & = {}) override {}
    void back() override {}
    void freshLoad(const QString &) override {}
    QString currentPath() const override { return QStringLiteral("/Items/Items"); }
    QJsonObject currentState() const override { return {}; }
    void watch(QObject *, std::function<void(const QString &)>) override {}
};

// Builds one QApplication per process, on first call, through a static lambda. The offscreen
// platform is set before construction, so no display is needed. argc and argv are static because
// QApplication keeps references to them for its lifetime.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_item_catalogue";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *created = new QApplication(argc, argv);
        created->setStyleSheet(
            QString::fromUtf8(assets::AssetTable::embedded().read(QStringLiteral("/styles/dark.qss")).data));
        return created;
    }();
    benchmark::DoNotOptimize(app);
}

// GET /api/stocks/getitem as the service answers it: 20,000 goods items with
// their stock, in every stock status.
QByteArray serviceAnswer()
{
    QJsonArray items;
    for (int i = 0; i < kItems; ++i) {
        // Every fifth item gets a reorder point of 0; the others get 10 to 49.
        const int reorder = i % 5 == 0 ? 0 : 10 + i % 40;
        items.append(QJsonObject{{"_id", QStringLiteral("item-%1").arg(i)},
                                 {"name", QStringLiteral("Copper Cable %1mm Batch %2").arg(i % 16).arg(i)},
                                 {"item_code", QStringLiteral("ITM-%1").arg(i, 5, 10, QLatin1Char('0'))},
                                 {"type", "goods"},
                                 {"unit", "piece"},
                                 {"brand", i % 3 == 0 ? "Ducab" : "Bahra"},
                                 {"category", QStringLiteral("group-%1").arg(i % 40)},
                                 {"categoryName", QStringLiteral("Group %1").arg(i % 40)},
                                 {"quantity", (i * 7) % 400},
                                 {"reorder_point", reorder},
                                 {"selling_price", 5 + (i % 500) / 4.0},
                                 {"cost_price", 3 + (i % 500) / 5.0},
                                 {"warehouseStock", QJsonObject{{"wh-main", (i * 7) % 400}}},
                                 {"stockStatus", "in_stock"}});
    }
    // Compact output keeps the body smaller on the loopback connection.
    return QJsonDocument(QJsonObject{{"success", true}, {"data", items}}).toJson(QJsonDocument::Compact);
}

// The screen against a scripted peer that answers the catalogue call.
struct Catalogue {
    LoopbackHttpServer peer;
    shell::AppConfig config;
    core::MemoryStore persistent, perRun;
    core::MemorySecretStore secrets;
    core::AuthStore auth{persistent, perRun, secrets};
    core::ServiceClient service{auth, peer.url("")};
    core::PermissionCache permissions{persistent, auth, service};
    StayingNavigator navigator;
    app::ClientContext context{config, persistent, auth, service, permissions, navigator};

    // Registers the body as the peer's answer for the catalogue path. It then gives the auth store
    // a token, a user and an active organization before any screen is built on the context.
    explicit Catalogue(const QByteArray &body)
    {
        LoopbackHttpServer::Response answer;
        answer.body = body;
        peer.serve(kCatalogue, answer);
        auth.setAuth(QStringLiteral("bench-token"), QJsonObject{{"_id", "bench"}}, QJsonArray{});
        auth.setActiveOrg(QJsonObject{{"_id", "org-bench"}, {"name", "Bench Trading"}});
    }
};

// True only once the loader has stopped loading and holds exactly kItems rows. A partial or
// still-running load keeps the wait going.
bool loaded(const inventory::ItemCatalogueModel &model)
{
    return !model.loader().loading() && model.loader().rows().size() == kItems;
}

// From the moment the held answer is released to the screen drawn with it.
void answerToDrawnScreen(benchmark::State &state)
{
    ensureApplication();
    Catalogue catalogue(serviceAnswer());
    for (auto _ : state) {
        // Building, showing and the first event pass of a fresh screen happen with the clock
        // paused, so only the answer's arrival and what follows are timed.
        state.PauseTiming();
        inventory::ItemsScreen screen(catalogue.context);
        screen.resize(1040, 740);
        screen.show();
        QTest::qWait(0);
        // The answer is held before the load starts. The request then reaches the peer and waits
        // there until the clock is running again.
        catalogue.peer.hold(kCatalogue);
        screen.model()->load();
        // This waits with Qt's default timeout until the peer has recorded a request. Releasing
        // earlier would find nothing held.
        if (!QTest::qWaitFor([&] { return catalogue.peer.requests().size() > 0; }))
            state.SkipWithError("the catalogue was never asked for");
        state.ResumeTiming();
        // Releasing after ResumeTiming makes the timed span cover delivery, reading the rows,
        // filling the model and the grab that draws the screen.
        catalogue.peer.release(kCatalogue);
        // The wait allows up to 60 seconds for all 20,000 rows to be loaded.
        if (!QTest::qWaitFor([&] { return loaded(*screen.model()); }, 60000))
            state.SkipWithError("the catalogue never arrived");
        benchmark::DoNotOptimize(screen.grab());
    }
}
// Each iteration builds a new screen and waits on the network, so the run count is fixed at 7
// instead of being chosen by the library.
BENCHMARK(answerToDrawnScreen)->Unit(benchmark::kMillisecond)->Iterations(7);

// One keystroke: the search grows or shrinks by one letter, the catalogue is
// matched again, counted and paged, and the screen redraws.
void searchKeystroke(benchmark::State &state)
{
    ensureApplication();
    Catalogue catalogue(serviceAnswer());
    // In this case the screen and its loaded catalogue are built once, outside the loop. Only the
    // search and the redraw repeat.
    inventory::ItemsScreen screen(catalogue.context);
    screen.resize(1040, 740);
    screen.show();
    screen.model()->load();
    if (!QTest::qWaitFor([&] { return loaded(*screen.model()); }, 60000))
        state.SkipWithError("the catalogue never arrived");
    const QString typed = QStringLiteral("cable 12mm");
    int length = 0;
    for (auto _ : state) {
        // The typed text has 10 characters, so length runs 1, 2, … 10, then back to 1. The first
        // iteration searches "c", the tenth "cable 12mm", and the eleventh "c" again.
        length = length % typed.size() + 1;
        screen.model()->setSearch(typed.left(length));
        benchmark::DoNotOptimize(screen.grab());
    }
}
// Here the library picks the iteration count, since each iteration only changes the search and
// redraws.
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
