/*
 * Defines the warehouse resource that the generic resource handlers drive, plus handlers to list
 * warehouses, delete one, and move warehouse-less stock into a warehouse. checkFields is
 * registered as the resource's prepare hook and validates and normalizes the sent fields.
 * keepOneDefault is registered as its complete hook: it fills defaults on creation and clears
 * isDefault on every other warehouse when one is saved as default. defaultWarehouseId finds or
 * creates the warehouse that unassigned stock belongs to, and seedWarehouses moves that stock into
 * it through recordMove. Handlers that change data then publish a realtime type to the
 * organization through the hub.
 */
#include "server/inventory/Warehouses.h"

#include "common/money/Decimal.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/inventory/StockChanges.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Organizations.h"
#include "server/orgs/Rights.h"
#include "server/resources/Records.h"
#include "server/resources/ResourceHandlers.h"
#include "server/store/Database.h"
#include "server/store/Documents.h"

#include <QJsonArray>

namespace tamarel::server::inventory {

namespace {

constexpr const char *kKind = "warehouse";
// Limit passed to listDocuments on every warehouse listing in this file.
constexpr std::int64_t kAllWarehouses = 5000;
// Warehouse id under which stock recorded without a warehouse sits in stock_balances;
// seedWarehouses moves balances out of it.
constexpr const char *kUnassigned = "";

// defaultWarehouseId's fallback takes the last document of this list, so its order decides which
// warehouse becomes the target when none is marked default.
std::vector<store::Document> warehousesOf(store::Session &session, const std::string &orgId)
{
    return store::listDocuments(session, orgId, kKind, {}, kAllWarehouses);
}

// Only fields present in the request are checked, so a partial update that omits name, capacity or
// status passes; a missing name on creation is caught in keepOneDefault instead.
void checkFields(store::Session &, const std::string &, QJsonObject &fields)
{
    if (fields.contains("name") && fields.value("name").toString().trimmed().isEmpty()) {
        throw ApiError(400, "Warehouse name is required", "name");
    }
    if (fields.contains("capacity")) {
        // Capacity is read at the quantity scale and written back as the normalized number, so a
        // stored capacity is always in that scale's form.
        const auto capacity = money::readDecimal(fields.value("capacity"), money::kQuantityScale);
        if (!capacity.ok() || capacity.units < 0) {
            throw ApiError::invalidField("capacity", "must be a number of at least 0");
        }
        fields.insert("capacity", money::decimalNumber(capacity.units, money::kQuantityScale));
    }
    if (fields.contains("status")) {
        const auto status = fields.value("status").toString();
        if (status != "active" && status != "inactive") {
            throw ApiError::invalidField("status", "must be \"active\" or \"inactive\"");
        }
    }
    // A JSON bool is required; the string "true" or the number 1 is rejected.
    if (fields.contains("isDefault") && !fields.value("isDefault").isBool()) {
        throw ApiError::invalidField("isDefault", "must be true or false");
    }
}

// One default: a warehouse saved as the default takes the mark from the others.
void keepOneDefault(const resources::Change &change, QJsonObject &record)
{
    // A new record (no `before`) gets status "active" when none was sent, and must carry a
    // non-blank name because checkFields only checks a name that was sent.
    if (change.before == nullptr && !record.contains("status")) {
        record.insert("status", "active");
    }
    if (change.before == nullptr && record.value("name").toString().trimmed().isEmpty()) {
        throw ApiError(400, "Warehouse name is required", "name");
    }
    if (!record.value("isDefault").toBool()) {
        return;
    }
    // Every other warehouse still marked default is merged to isDefault false through the same
    // resource. That merged record carries false, so if this hook runs for it, it stops at the
    // isDefault check instead of sweeping again.
    const auto id = ss(record.value("_id").toString());
    for (const auto &other : warehousesOf(change.session, change.orgId)) {
        if (other.id != id && resources::recordOf(other).value("isDefault").toBool()) {
            resources::mergeRecord(change.session, *warehouseResource(), change.orgId, change.userId, other.id,
                                   {{"isDefault", false}}, QJsonValue(), change.now);
        }
    }
}

// Publishes only the type string to the organization's channel; listeners must reload to see what
// changed.
void announce(net::Context &context, const std::string &type)
{
    context.services().hub.publish(context.orgId(), type);
}

} // namespace

// Function-local static: built once on first call, then the same pointer is returned to every
// caller.
std::shared_ptr<const resources::Resource> warehouseResource()
{
    static const auto resource =
        std::make_shared<const resources::Resource>(resources::Resource{.path = "warehouses",
                                                                        .kind = kKind,
                                                                        .module = "warehouses",
                                                                        .realtimeType = "warehouses_updated",
                                                                        .prepare = checkFields,
                                                                        .complete = keepOneDefault});
    return resource;
}

std::string defaultWarehouseId(store::Session &session, const std::string &orgId, const std::string &userId,
                               std::int64_t now)
{
    // The first warehouse marked default wins; with none marked, the last listed is taken; an
    // empty id means the organization has no warehouse.
    const auto pick = [&]() -> std::string {
        const auto all = warehousesOf(session, orgId);
        for (const auto &warehouse : all) {
            if (resources::recordOf(warehouse).value("isDefault").toBool()) {
                return warehouse.id;
            }
        }
        return all.empty() ? std::string() : all.back().id;
    };
    if (auto id = pick(); !id.empty()) {
        return id;
    }
    // Two first changes of stock at once make one warehouse between them.
    orgs::loadOrganization(session, orgId, true);
    // A second pick after loadOrganization finds a warehouse made in the meantime, so only an
    // organization that still has none reaches the insert.
    if (auto id = pick(); !id.empty()) {
        return id;
    }
    // Inserted through the resource like any user-made warehouse, marked default with capacity 0;
    // its new _id is returned.
    const auto record = resources::insertRecord(
        session, *warehouseResource(), orgId, userId,
        {{"name", "Main Warehouse"}, {"code", "WH-001"}, {"status", "active"}, {"capacity", 0}, {"isDefault", true}},
        now);
    return ss(record.value("_id").toString());
}

void requireWarehouse(store::Session &session, const std::string &orgId, const std::string &warehouseId,
                      const char *field)
{
    if (!store::findDocument(session, orgId, kKind, warehouseId)) {
        throw ApiError(422, "Warehouse not found", field);
    }
}

net::HttpResponse listWarehouses(net::Context &context)
{
    orgs::requireRight(context.membership(), "warehouses", orgs::Action::View);
    QJsonArray warehouses;
    context.read([&](store::Session &session) {
        for (const auto &warehouse : warehousesOf(session, context.orgId())) {
            warehouses.append(resources::recordOf(warehouse));
        }
    });
    return net::ok(QJsonObject{{"warehouses", warehouses}});
}

// Rights are checked twice: first without ownership to refuse early, then inside the write with
// the stored owner, so a right limited to one's own records applies.
net::HttpResponse deleteWarehouse(net::Context &context)
{
    orgs::requireRight(context.membership(), "warehouses", orgs::Action::Delete);
    const auto id = context.param("id");
    context.services().db.write([&](store::Session &session) {
        const auto warehouse = store::findDocument(session, context.orgId(), kKind, id);
        if (!warehouse) {
            throw ApiError::notFound("Warehouse not found");
        }
        orgs::requireRight(context.membership(), "warehouses", orgs::Action::Delete,
                           orgs::RecordOwnership{context.user().userId, warehouse->owner.value_or("")});
        // A warehouse that still holds stock is refused, so no balance is left under a deleted id.
        if (holdsStock(session, context.orgId(), id)) {
            throw ApiError::unprocessable("This warehouse holds stock; move it to another warehouse first");
        }
        store::deleteDocument(session, context.orgId(), kKind, id);
    });
    // Reached only when the write did not throw, so nothing is announced for a refused delete.
    announce(context, warehouseResource()->realtimeType);
    return net::ok(QJsonObject{{"_id", qs(id)}}, "Warehouse deleted");
}

net::HttpResponse seedWarehouses(net::Context &context)
{
    orgs::requireRight(context.membership(), orgs::OrgRight::Manage);
    const auto now = context.services().clock.nowMs();
    const auto moved = context.services().db.write([&](store::Session &session) {
        StockActor actor{session, context.orgId(), context.user().userId, now};
        const auto target = defaultWarehouseId(session, context.orgId(), actor.userId, now);
        int count = 0;
        // Only items with a nonzero unassigned balance are listed, ordered by item id.
        for (const auto &row : session.query("SELECT item_id FROM stock_balances WHERE org_id = ? AND "
                                             "warehouse_id = ? AND quantity_milli <> 0 ORDER BY item_id",
                                             {context.orgId(), std::string(kUnassigned)})) {
            const auto itemId = row.text(0);
            // After the item's stock is locked, its balances are read again: the figure from the
            // query may be stale, and an item with no unassigned entry any more is skipped.
            lockItemStock(session, context.orgId(), itemId);
            const auto held = warehouseStockOf(session, context.orgId(), itemId);
            const auto unassigned = held.find(kUnassigned);
            if (unassigned == held.end()) {
                continue;
            }
            // An item's value is the item's wherever it lies: only its quantity moves.
            for (const auto &[warehouseId, quantity] :
                 {std::pair{std::string(kUnassigned), -unassigned->second}, std::pair{target, unassigned->second}}) {
                recordMove(session, context.orgId(),
                           {.itemId = itemId,
                            .warehouseId = warehouseId,
                            .quantity = quantity,
                            .refType = "warehouse_seed",
                            .refId = target},
                           now);
            }
            // Counts items, not moves; the answer and the message report this count.
            ++count;
        }
        return count;
    });
    if (moved > 0) {
        announce(context, "stocks_updated");
    }
    return net::ok(QJsonObject{{"seeded", moved}},
                   moved == 0 ? "Every item's stock is already in a warehouse"
                              : "Warehouse stock seeded for " + std::to_string(moved) + " items");
}

} // namespace tamarel::server::inventory
