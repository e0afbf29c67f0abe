// Not a test: renders the stock screens of the real client with real data from a
// real service, in both palettes, at 1280 × 800 and 800 × 600, for review.
// Usage: client_stock_gallery [output folder]
#include "app/ClientShell.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "inventory/groups/ItemGroupsScreen.h"
#include "inventory/pricelists/PriceListFormPage.h"
#include "inventory/pricelists/PriceListsScreen.h"
#include "inventory/stock/AdjustStockDialog.h"
#include "inventory/stock/AdjustStockModel.h"
#include "inventory/stock/AdjustmentDialog.h"
#include "inventory/stock/AdjustmentDraft.h"
#include "inventory/stock/AdjustmentsScreen.h"
#include "inventory/stock/ItemStockTab.h"
#include "inventory/stock/StockItemPanel.h"
#include "inventory/stock/StockSummaryModel.h"
#include "inventory/stock/StockSummaryScreen.h"
#include "inventory/stock/WarehousesScreen.h"
#include "kit/dialog/Dialog.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/PillStrip.h"
#include "shell/ShellApplication.h"
#include "shell/assets/AssetTable.h"
#include "shell/config/AppConfig.h"
#include "support/GallerySession.h"
#include "support/LiveService.h"

#include <QDir>
#include <QJsonArray>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

using namespace tamarel;

namespace {

// Turns the service's callback API into a blocking call: a local QObject serves as the reply's
// receiver, GET sends no body and any other method posts one, and the wait lasts up to 20 s. A
// timeout or non-ok reply is printed to stderr and a default reply is returned when nothing came
// back, so seeding carries on.
core::ServiceReply call(core::ServiceClient &service, const QByteArray &method, const QString &path,
                        const QJsonObject &body = {},
                        core::ServiceClient::Scope scope = core::ServiceClient::Scope::Organization)
{
    QObject context;
    std::optional<core::ServiceReply> answer;
    auto done = [&answer](const core::ServiceReply &reply) { answer = reply; };
    if (method == "GET")
        service.get(path, &context, done, scope);
    else
        service.post(path, body, &context, done, scope);
    // A timed-out call has no answer, so the status printed is 0 and the text is "no answer".
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 20000) || !answer->ok())
        std::fprintf(stderr, "%s %s: %d %s\n", method.constData(), qPrintable(path), answer ? answer->status : 0,
                     answer ? qPrintable(answer->errorText(QStringLiteral("failed"))) : "no answer");
    return answer.value_or(core::ServiceReply{});
}

// The "_id" of the reply's data, or an empty string when there is none.
QString idOf(const core::ServiceReply &reply)
{
    return reply.data().toObject().value(u"_id").toString();
}

// A signed-in owner of a trading company with a small catalogue in two warehouses.
QJsonObject seed(app::ClientShell &shell)
{
    // Sign-up, sign-in and organization creation use the account scope; later calls default to the
    // organization scope.
    core::ServiceClient &service = shell.service();
    const auto account = core::ServiceClient::Scope::Account;
    call(service, "POST", QStringLiteral("/api/auth/signup"),
         {{"userId", "amira"}, {"email", "amira@desertrose.ae"}, {"password", "Str0ng!pass"}}, account);
    const auto signIn =
        call(service, "POST", QStringLiteral("/api/auth/signin"),
             {{"userId", "amira"}, {"password", "Str0ng!pass"}, {"deviceId", "gallery-device-0003"}}, account);
    // The shell's auth takes the token, the user and the organization list straight from the
    // sign-in reply.
    shell.auth().setAuth(signIn.body.value(u"token").toString(), signIn.data().toObject(),
                         signIn.body.value(u"organizations"));
    const auto org = call(service, "POST", QStringLiteral("/api/organizations"),
                          {{"name", "Desert Rose Trading LLC"}, {"trnNumber", "100234567800003"}}, account);
    // The new organization becomes the only and the active one, so organization-scoped calls after
    // this go to it.
    shell.auth().setOrganizations(QJsonArray{org.data()});
    shell.auth().setActiveOrg(org.data().toObject());
    // The Electrical group's id is the parent of the Cables group and the category of every seeded
    // item.
    const QString electrical =
        idOf(call(service, "POST", QStringLiteral("/api/item-groups"),
                  {{"name", "Electrical"}, {"prefix", "ELEC"}, {"description", "Cables, switches and fittings"}}));
    call(service, "POST", QStringLiteral("/api/item-groups"),
         {{"name", "Cables"}, {"prefix", "CBL"}, {"parentId", electrical}, {"color", "#10b981"}});
    call(service, "POST", QStringLiteral("/api/item-groups"),
         {{"name", "Plumbing"}, {"prefix", "PLMB"}, {"color", "#f59e0b"}});
    struct Item {
        const char *name, *code, *quantity, *reorder, *cost, *price;
    };
    // Quantities against reorder points give a spread of stock states: 60 of 80, 0 of 25, 12 of
    // 12, 75 with no reorder point.
    const Item items[] = {
        {"Copper Cable 4mm", "CBL-004", "240", "100", "3.85", "6.50"},
        {"Copper Cable 6mm", "CBL-006", "60", "80", "5.10", "8.75"},
        {"Double Switch, White", "ELEC-112", "0", "25", "7.40", "14.00"},
        {"PVC Elbow 32mm", "PLMB-032", "1200", "150", "0.95", "2.25"},
        {"Ball Valve 1\"", "PLMB-101", "12", "12", "22.00", "39.00"},
        {"Cable Ties (100)", "ELEC-020", "75", "0", "4.20", "9.50"},
    };
    QJsonObject first;
    for (const Item &item : items) {
        const auto made = call(service, "POST", QStringLiteral("/api/stocks/additem"),
                               {{"name", item.name},
                                {"item_code", item.code},
                                {"unit", "piece"},
                                {"type", "goods"},
                                {"category", electrical},
                                {"quantity", item.quantity},
                                {"reorder_point", item.reorder},
                                {"cost_price", item.cost},
                                {"selling_price", item.price}});
        // Only the first item created, the 4 mm cable, is kept; the adjustments, the price list
        // override and the stock panel all use it.
        if (first.isEmpty())
            first = made.data().toObject();
    }
    // A second warehouse gives the transfer below somewhere to go.
    const QString annex = idOf(call(service, "POST", QStringLiteral("/api/warehouses"),
                                    {{"name", "Jebel Ali Annex"},
                                     {"code", "WH-002"},
                                     {"location", "Jebel Ali, Dubai"},
                                     {"manager", "Rashid Khan"}}));
    // Moves 40 to the annex, removes 3 as damaged, then adds 10 as found, with a batch whose
    // expiry date is 20 days away.
    call(service, "POST", QStringLiteral("/api/inventory/adjustments"),
         {{"itemId", first.value(u"_id")}, {"type", "transfer"}, {"quantity", "40"}, {"toWarehouseId", annex}});
    call(service, "POST", QStringLiteral("/api/inventory/adjustments"),
         {{"itemId", first.value(u"_id")},
          {"type", "decrease"},
          {"quantity", "3"},
          {"reason", "damaged"},
          {"reference", "QC-118"}});
    call(service, "POST", QStringLiteral("/api/inventory/adjustments"),
         {{"itemId", first.value(u"_id")},
          {"type", "increase"},
          {"quantity", "10"},
          {"reason", "found"},
          {"batch", "B-2211"},
          {"expiryDate", QDate::currentDate().addDays(20).toString(Qt::ISODate)}});
    // The default list takes 8% off and overrides the seeded cable at 5.75 against a base of 6.50.
    call(service, "POST", QStringLiteral("/api/price-lists"),
         {{"name", "Wholesale"},
          {"description", "Contractors and resellers"},
          {"adjustmentType", "percentage"},
          {"adjustment", "-8"},
          {"isDefault", true},
          {"status", "active"},
          {"items", QJsonArray{QJsonObject{{"itemId", first.value(u"_id")},
                                           {"itemName", first.value(u"name")},
                                           {"itemCode", first.value(u"item_code")},
                                           {"basePrice", "6.50"},
                                           {"price", "5.75"}}}}});
    // A second list in USD, with an exchange rate and a fixed adjustment, so the edit form has a
    // foreign-currency case.
    call(service, "POST", QStringLiteral("/api/price-lists"),
         {{"name", "Export (USD)"},
          {"currency", "USD"},
          {"exchangeRate", "3.6725"},
          {"adjustmentType", "fixed"},
          {"adjustment", "0.5"}});
    // The first item is read again so its record reflects the adjustments above.
    return call(service, "GET", QStringLiteral("/api/stocks/") + first.value(u"_id").toString()).data().toObject();
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the application is built so rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::ShellApplication app(argc, argv);
    const QString folder = gallery::outputFolder(argc, argv, "/tmp/shots-stock");
    gallery::SignedOutClient client;
    app::ClientShell &shell = client.shell();
    const QJsonObject item = seed(shell);
    QString wholesale;
    QString dollars;
    // Sorts the price lists by currency: the USD list's id goes to dollars and any other to
    // wholesale; with the two seeded lists each gets one.
    for (const QJsonValue &list : call(shell.service(), "GET", QStringLiteral("/api/price-lists"))
                                      .data()
                                      .toObject()
                                      .value(u"priceLists")
                                      .toArray())
        (list.toObject().value(u"currency").toString() == u"USD" ? dollars : wholesale) =
            list.toObject().value(u"_id").toString();

    // Screen name, used in the file name, and the route it is loaded from.
    const std::pair<const char *, const char *> screens[] = {
        {"stock-summary", "/Inventory/stock-summary"}, {"reorder-alerts", "/Inventory/reorder-alerts"},
        {"batch-expiry", "/Inventory/batch-expiry"},   {"warehouses", "/Inventory/warehouses"},
        {"adjustments", "/Inventory/adjustments"},     {"item-groups", "/Items/item-groups"},
        {"price-lists", "/Items/price-lists"},         {"price-list-new", "/Items/price-lists/new"},
    };
    // Every palette at every window size: each screen is loaded fresh, given a fixed wait for its
    // data, then captured, with the suffix telling the shots apart.
    for (const QString &palette : gallery::palettes()) {
        gallery::applyPalette(app, palette);
        for (const QSize &size : gallery::windowSizes()) {
            shell.window().resize(size);
            const QString suffix = gallery::shotSuffix(palette, size);
            for (const auto &[name, path] : screens) {
                shell.window().freshLoad(QString::fromLatin1(path));
                QTest::qWait(1200);
                gallery::shoot(shell.window(), folder, QString::fromLatin1(name) + suffix);
            }
            shell.window().freshLoad(QStringLiteral("/Inventory/stock-summary"));
            QTest::qWait(1200);
            // Each of these blocks is skipped when the screen is not found, so a missing screen
            // costs only its shots.
            if (auto *screen = shell.window().findChild<inventory::StockSummaryScreen *>()) {
                // Opens the side panel on the seeded item; pill 1 is its second tab.
                screen->panel()->open(screen->model()->record(item.value(u"_id").toString()));
                QTest::qWait(600);
                gallery::shoot(shell.window(), folder, QStringLiteral("stock-panel") + suffix);
                screen->panel()->tabs()->pill(1)->click();
                QTest::qWait(800);
                gallery::shoot(shell.window(), folder, QStringLiteral("stock-panel-history") + suffix);
                // The panel is hidden before the next screen loads.
                screen->panel()->hide();
            }
            shell.window().freshLoad(QStringLiteral("/Items/price-lists"));
            QTest::qWait(1200);
            if (auto *screen = shell.window().findChild<inventory::PriceListsScreen *>()) {
                // Emitting rowClicked for the first row opens its details; the dialogs are closed
                // afterwards so none is left over the next shot.
                Q_EMIT screen->findChild<kit::DataTable *>()->rowClicked(0, 0);
                QTest::qWait(400);
                gallery::shoot(shell.window(), folder, QStringLiteral("price-list-details") + suffix);
                for (kit::Dialog *dialog : screen->findChildren<kit::Dialog *>())
                    dialog->close();
            }
            shell.window().freshLoad(QStringLiteral("/Items/price-lists/") + wholesale + QStringLiteral("/edit"));
            QTest::qWait(1200);
            gallery::shoot(shell.window(), folder, QStringLiteral("price-list-edit") + suffix);
            if (auto *page = shell.window().findChild<inventory::PriceListFormPage *>()) {
                // Every scroll area is scrolled to the bottom so the item overrides appear.
                for (QScrollArea *scroll : page->findChildren<QScrollArea *>())
                    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                QTest::qWait(300);
                gallery::shoot(shell.window(), folder, QStringLiteral("price-list-overrides") + suffix);
            }
            shell.window().freshLoad(QStringLiteral("/Items/price-lists/") + dollars + QStringLiteral("/edit"));
            QTest::qWait(1200);
            gallery::shoot(shell.window(), folder, QStringLiteral("price-list-edit-usd") + suffix);
            shell.window().freshLoad(QStringLiteral("/Inventory/adjustments"));
            QTest::qWait(1200);
            if (auto *screen = shell.window().findChild<inventory::AdjustmentsScreen *>()) {
                screen->dialog()->open();
                QTest::qWait(600);
                // Fills the draft as a transfer of 15 of the seeded item before the shot.
                auto *draft = screen->findChild<inventory::AdjustmentDraft *>();
                draft->chooseItem(item.value(u"_id").toString());
                draft->setType(QStringLiteral("transfer"));
                draft->setQuantity(QStringLiteral("15"));
                gallery::shoot(shell.window(), folder, QStringLiteral("adjustment-dialog") + suffix);
                screen->dialog()->dialog()->close();
            }
            shell.window().freshLoad(QStringLiteral("/Inventory/warehouses"));
            QTest::qWait(1200);
            if (auto *screen = shell.window().findChild<inventory::WarehousesScreen *>()) {
                // An empty object opens the dialog for a new entry.
                screen->dialog()->open({});
                gallery::shoot(shell.window(), folder, QStringLiteral("warehouse-dialog") + suffix);
                screen->dialog()->dialog()->close();
            }
            shell.window().freshLoad(QStringLiteral("/Items/item-groups"));
            QTest::qWait(1200);
            if (auto *screen = shell.window().findChild<inventory::ItemGroupsScreen *>()) {
                screen->dialog()->open({});
                gallery::shoot(shell.window(), folder, QStringLiteral("group-dialog") + suffix);
                screen->dialog()->dialog()->close();
            }
        }
    }
    // The item detail's stock tab and the quick correction, as the catalogue hosts them.
    QWidget host;
    host.resize(520, 760);
    auto *layout = new QVBoxLayout(&host);
    auto *tab = new inventory::ItemStockTab(shell.context(), &host);
    layout->addWidget(tab);
    host.show();
    tab->setItem(item);
    QTest::qWait(1500);
    gallery::shoot(host, folder, QStringLiteral("item-stock-tab"));
    // The correction dialog opens on the seeded item, then a decrease of 2 is posted by another
    // route before 250 is saved, so the stock has changed since the dialog opened; the shot's name
    // records that case.
    auto *correction = new inventory::AdjustStockDialog(*tab->adjustModel(), &host);
    correction->open(item);
    call(shell.service(), "POST", QStringLiteral("/api/inventory/adjustments"),
         {{"itemId", item.value(u"_id")}, {"type", "decrease"}, {"quantity", "2"}, {"reason", "other"}});
    tab->adjustModel()->setInput(QStringLiteral("250"));
    tab->adjustModel()->save();
    QTest::qWait(1200);
    gallery::shoot(host, folder, QStringLiteral("adjust-stock-moved"));
    // Returns 0 even when seeding calls failed; those failures show only on stderr.
    return 0;
}
