/*
 * Handles the item catalogue. Every item returned passes through withStock, which adds figures
 * drawn from the moves: quantity, the per-warehouse split, the average cost, a stock value and
 * status, and the group name. Adding, updating and importing share one opening-stock path.
 * openingQuantity and openingRate read the body and settleOpening rewrites its fields.
 * recordOpening, called in the same write after the record is stored, turns the quantity into one
 * receipt and its ledger entry. Each change announces the item resource's realtime type after the
 * write returns.
 */
#include "server/inventory/ItemHandlers.h"

#include "common/money/Decimal.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/finance/ExchangeRates.h"
#include "server/inventory/OrderedStock.h"
#include "server/inventory/StockChanges.h"
#include "server/inventory/StockFields.h"
#include "server/inventory/StockStatus.h"
#include "server/inventory/Warehouses.h"
#include "server/ledger/ChartOfAccounts.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Import.h"
#include "server/resources/Records.h"
#include "server/resources/ResourceHandlers.h"
#include "server/store/Database.h"

#include <map>

namespace tamarel::server::inventory {

namespace {

// The whole catalogue is one list: the item pickers search it in the client.
constexpr std::int64_t kWholeCatalogue = 1000000;
// Groups beyond this limit get no name in the catalogue: their lookup misses and categoryName is
// empty.
constexpr std::int64_t kAllGroups = 5000;
// Reference type of the opening move; its reference id is the item's own id.
constexpr const char *kOpeningRef = "opening_stock";

using WarehouseStock = std::map<std::string, Milli>;

// A missing, unreadable, zero or negative cost price gives 0 fils. Any other price is converted
// from the price scale to fils.
money::Fils costPriceOf(const QJsonObject &item)
{
    const auto cost = money::readDecimal(item.value("cost_price"), money::kPriceScale);
    return cost.ok() && cost.units > 0 ? money::rescale(cost.units, money::kPriceScale, money::kFilsScale) : 0;
}

// An unreadable reorder point counts as 0.
Milli reorderPointOf(const QJsonObject &item)
{
    const auto point = money::readDecimal(item.value("reorder_point"), money::kQuantityScale);
    return point.ok() ? point.units : 0;
}

QJsonObject withStock(QJsonObject item, const ItemStock &stock, const WarehouseStock &warehouses,
                      const QString &categoryName)
{
    const auto quantity = [](Milli milli) { return money::decimalNumber(milli, money::kQuantityScale); };
    const auto amount = [](money::Fils fils) { return money::decimalNumber(fils, money::kFilsScale); };
    QJsonObject perWarehouse;
    // Stock held under an empty warehouse id is left out of the per-warehouse map.
    for (const auto &[warehouseId, held] : warehouses) {
        if (!warehouseId.empty()) {
            perWarehouse.insert(qs(warehouseId), quantity(held));
        }
    }
    const auto cost = costPriceOf(item);
    item.insert("quantity", quantity(stock.quantity));
    item.insert("warehouseStock", perWarehouse);
    // With nothing held, the average is 0 rather than a fallback cost.
    item.insert("purchaseAvgCost", stock.quantity > 0 ? amount(averageUnitCost(stock, 0)) : 0);
    // The item's own cost price is handed to stockValue alongside the held stock.
    item.insert("stockValue", amount(stockValue(stock, cost)));
    item.insert("stockStatus", qs(stockStatus(stock.quantity, reorderPointOf(item))));
    item.insert("categoryName", categoryName);
    return item;
}

QString groupName(store::Session &session, const std::string &orgId, const QJsonObject &item)
{
    // Empty when the item has no group or its group no longer exists.
    const auto groupId = item.value("category").toString();
    if (groupId.isEmpty()) {
        return {};
    }
    const auto group = store::findDocument(session, orgId, "item_group", ss(groupId));
    return group ? resources::recordOf(*group).value("name").toString() : QString();
}

bool isService(const QJsonObject &item)
{
    return item.value("type").toString() == "service";
}

// The opening quantity a body names: `opening_stock` when given, else `quantity`.
Milli openingQuantity(const QJsonObject &fields, bool service)
{
    // With opening_stock 0 and quantity 5, the opening is 5; with opening_stock 3, it is 3. A
    // service always opens at 0.
    const auto opening = quantityField(fields, "opening_stock", false);
    const auto quantity = quantityField(fields, "quantity", false);
    if (service) {
        return 0;
    }
    return opening.value_or(0) > 0 ? *opening : quantity.value_or(0);
}

money::Fils openingRate(const QJsonObject &item)
{
    // An opening rate named in the body wins over the cost price. With neither, the opening is
    // valued at 0.
    if (const auto rate = unitCostField(item, "opening_stock_rate")) {
        return *rate;
    }
    return unitCostField(item, "cost_price").value_or(0);
}

// Settles the opening fields of a body: the quantity it names, kept on the record.
void settleOpening(QJsonObject &fields, Milli opening)
{
    // The free `quantity` never reaches the record. The settled opening is stored twice, and
    // importItems later reads `openingQuantity` back from the stored record.
    fields.remove("quantity");
    fields.insert("opening_stock", money::decimalNumber(opening, money::kQuantityScale));
    fields.insert("openingQuantity", money::decimalNumber(opening, money::kQuantityScale));
}

// The opening stock of an item: one move into the default warehouse at the opening
// rate, Dr inventory / Cr opening balance equity.
void recordOpening(StockActor &actor, const QJsonObject &record, Milli quantity, money::Fils rate)
{
    // Nothing to open: no move and no ledger entry.
    if (quantity == 0) {
        return;
    }
    const auto itemId = ss(record.value("_id").toString());
    // The item is read back through the stock layer for its code and name, which become the move's
    // reference and description.
    const auto item = stockItemOf(actor.session, actor.orgId, itemId);
    const StockSource source{.refType = kOpeningRef,
                             .refId = itemId,
                             .reference = item.code,
                             .date = finance::uaeDay(actor.now),
                             .description = "Opening stock of " + item.name};
    // The value that receive returns is the value posted, so the ledger entry matches the move.
    // The default warehouse is resolved with the actor's user and time.
    const auto value = receive(actor, item, defaultWarehouseId(actor.session, actor.orgId, actor.userId, actor.now),
                               quantity, rate, source);
    postValue(actor, source, ledger::accounts::kInventory, ledger::accounts::kOpeningBalanceEquity, value);
}

std::string missingName(const QJsonObject &item)
{
    // An empty string means the name is present; callers treat any other text as the error
    // message.
    return item.value("name").toString().trimmed().isEmpty() ? "Item name is required" : "";
}

// The organization's item with the id of the path, for a member allowed `action` on it
// (a role limited to its own records reaches no one else's).
store::Document itemFor(store::Session &session, const net::Context &context, orgs::Action action)
{
    // A missing item answers 404 before the ownership check runs.
    const auto document = store::findDocument(session, context.orgId(), "item", context.param("id"));
    if (!document) {
        throw ApiError::notFound("Item not found");
    }
    orgs::requireRight(context.membership(), "items", action,
                       orgs::RecordOwnership{context.user().userId, document->owner.value_or("")});
    return *document;
}

void announce(net::Context &context)
{
    context.services().hub.publish(context.orgId(), itemResource()->realtimeType);
}

} // namespace

std::shared_ptr<const resources::Resource> itemResource()
{
    // Built once and shared; it sets no prepare or complete hooks.
    static const auto resource = std::make_shared<const resources::Resource>(
        resources::Resource{.path = "stocks", .kind = "item", .module = "items", .realtimeType = "stocks_updated"});
    return resource;
}

QJsonObject itemWithStock(store::Session &session, const std::string &orgId, const std::string &itemId)
{
    const auto document = store::findDocument(session, orgId, "item", itemId);
    if (!document) {
        throw ApiError::notFound("Item not found");
    }
    const auto item = resources::recordOf(*document);
    return withStock(item, itemStock(session, orgId, itemId), warehouseStockOf(session, orgId, itemId),
                     groupName(session, orgId, item));
}

QJsonArray catalogueWithStock(store::Session &session, const std::string &orgId,
                              const std::vector<store::DocumentFilter> &filters)
{
    // Stock, warehouse splits and group names are each loaded once for the whole catalogue, then
    // matched per item. An item with no moves gets an empty ItemStock and no warehouses.
    const auto stock = stockByItem(session, orgId);
    const auto warehouses = warehouseStockByItem(session, orgId);
    std::map<QString, QString> groups;
    for (const auto &group : store::listDocuments(session, orgId, "item_group", {}, kAllGroups)) {
        groups.emplace(qs(group.id), resources::recordOf(group).value("name").toString());
    }
    const WarehouseStock none;
    QJsonArray items;
    for (const auto &document : store::listDocuments(session, orgId, itemResource()->kind, filters, kWholeCatalogue)) {
        const auto item = resources::recordOf(document);
        const auto held = stock.find(document.id);
        const auto where = warehouses.find(document.id);
        const auto group = groups.find(item.value("category").toString());
        items.append(withStock(item, held == stock.end() ? ItemStock{} : held->second,
                               where == warehouses.end() ? none : where->second,
                               group == groups.end() ? QString() : group->second));
    }
    return items;
}

net::HttpResponse listItems(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::View);
    const auto filters = resources::filtersOf(*itemResource(), context.queryItems());
    const auto items =
        context.read([&](store::Session &session) { return catalogueWithStock(session, context.orgId(), filters); });
    // The list is `data` itself, not wrapped in an object.
    return net::ok(items);
}

net::HttpResponse getItem(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::View);
    const auto item = context.read([&](store::Session &session) {
        // itemFor checks the view right again, this time with the item's owner.
        return itemWithStock(session, context.orgId(), itemFor(session, context, orgs::Action::View).id);
    });
    return net::ok(item);
}

net::HttpResponse addItem(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::Add);
    const auto &resource = *itemResource();
    auto fields = resources::withoutServiceFields(resource, context.body());
    // Validation runs before the write, on the body with service fields removed.
    if (const auto missing = missingName(fields); !missing.empty()) {
        throw ApiError(400, missing, "name");
    }
    // The opening is read before settleOpening rewrites the fields. The service type comes from
    // the body, since the record does not exist yet.
    const auto opening = openingQuantity(fields, isService(fields));
    const auto rate = openingRate(fields);
    settleOpening(fields, opening);
    const auto now = context.services().clock.nowMs();
    const auto item = context.services().db.write([&](store::Session &session) {
        StockActor actor{session, context.orgId(), context.user().userId, now};
        const auto record =
            resources::insertRecord(session, resource, context.orgId(), context.user().userId, fields, now);
        // The opening move is recorded in the same write as the insert, so the item read back
        // below already carries it.
        recordOpening(actor, record, opening, rate);
        return itemWithStock(session, context.orgId(), ss(record.value("_id").toString()));
    });
    announce(context);
    return net::created(item, "Item created successfully!");
}

net::HttpResponse updateItem(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::Edit);
    const auto &resource = *itemResource();
    const auto sentVersion = resources::versionOf(context.body());
    auto changes = resources::withoutServiceFields(resource, context.body());
    if (changes.contains("name")) {
        if (const auto missing = missingName(changes); !missing.empty()) {
            throw ApiError(400, missing, "name");
        }
    }
    const auto now = context.services().clock.nowMs();
    const auto item = context.services().db.write([&](store::Session &session) {
        StockActor actor{session, context.orgId(), context.user().userId, now};
        const auto id = itemFor(session, context, orgs::Action::Edit).id;
        lockItemStock(session, context.orgId(), id);
        // Stock changes only through moves: once an item has any, the quantity a form
        // sends back is the one it loaded, and the opening is history.
        Milli opening = 0;
        money::Fils rate = 0;
        if (hasMoves(session, context.orgId(), id)) {
            for (const auto *field : {"quantity", "opening_stock", "opening_stock_rate", "openingQuantity"}) {
                changes.remove(QLatin1String(field));
            }
        } else {
            // Without moves, the sent changes are laid over the stored record, so the service type
            // and rate come from the item as it will be. The quantity comes only from the changes:
            // an item costed at 2 that is sent quantity 4 alone opens 4 at 2.
            auto merged = resources::recordOf(*store::findDocument(session, context.orgId(), "item", id));
            for (auto it = changes.begin(); it != changes.end(); ++it) {
                merged.insert(it.key(), it.value());
            }
            opening = openingQuantity(changes, isService(merged));
            rate = openingRate(merged);
            if (opening != 0) {
                settleOpening(changes, opening);
            } else {
                // No opening was sent: only a stray `quantity` is removed, and the stored opening
                // fields stay as they were.
                changes.remove("quantity");
            }
        }
        const auto record = resources::mergeRecord(session, resource, context.orgId(), context.user().userId, id,
                                                   changes, sentVersion, now);
        recordOpening(actor, record, opening, rate);
        return itemWithStock(session, context.orgId(), id);
    });
    announce(context);
    return net::ok(item, "Item updated successfully!");
}

net::HttpResponse importItems(net::Context &context)
{
    return resources::importRecords(
        context, *itemResource(), "items",
        [](QJsonObject &row) {
            // Runs per row before storing: a message rejects the row, and an empty string accepts
            // it.
            if (auto missing = missingName(row); !missing.empty()) {
                return missing;
            }
            try {
                const auto opening = openingQuantity(row, isService(row));
                // The rate is written back at fils scale so the second callback can read it from
                // the stored record.
                row.insert("opening_stock_rate", money::decimalNumber(openingRate(row), money::kFilsScale));
                settleOpening(row, opening);
            } catch (const ApiError &error) {
                return std::string(error.what());
            }
            return std::string();
        },
        [&context](store::Session &session, const QJsonObject &record) {
            // Runs once per stored record and reads the time on each call. The opening quantity
            // and rate come back from the fields the first callback settled.
            StockActor actor{session, context.orgId(), context.user().userId, context.services().clock.nowMs()};
            recordOpening(actor, record, quantityField(record, "openingQuantity", false).value_or(0),
                          unitCostField(record, "opening_stock_rate").value_or(0));
        });
}

net::HttpResponse itemAvailability(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::View);
    const auto [inHand, ordered] = context.read([&](store::Session &session) {
        const auto itemId = itemFor(session, context, orgs::Action::View).id;
        return std::pair{itemStock(session, context.orgId(), itemId).quantity,
                         orderedStockOf(session, context.orgId(), itemId)};
    });
    const auto quantity = [](Milli milli) { return money::decimalNumber(milli, money::kQuantityScale); };
    // `available` is in hand minus committed, so it goes negative when more is committed than
    // held. `requested` is reported but not subtracted.
    return net::ok(QJsonObject{{"inHand", quantity(inHand)},
                               {"committed", quantity(ordered.committed)},
                               {"available", quantity(inHand - ordered.committed)},
                               {"requested", quantity(ordered.requested)}});
}

} // namespace tamarel::server::inventory
