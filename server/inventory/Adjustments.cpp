/*
 * Records stock adjustments (increases, decreases and transfers between warehouses) and answers
 * the endpoints that list, create and correct them. A request is first parsed and checked outside
 * any transaction by requestOf. Then, inside one database write, adjust locks the item's stock,
 * moves the stock, posts the value to the ledger, and writes a history line. correct adds a check
 * that the stock still equals the figure the client started from before changing it. After each
 * successful write, announce tells the organization's listeners that adjustments and stock
 * changed.
 */
#include "server/inventory/Adjustments.h"

#include "common/money/Decimal.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/finance/ExchangeRates.h"
#include "server/inventory/ItemHandlers.h"
#include "server/inventory/StockChanges.h"
#include "server/inventory/StockFields.h"
#include "server/inventory/Warehouses.h"
#include "server/ledger/ChartOfAccounts.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/ResourceHandlers.h"
#include "server/store/Database.h"

#include <QJsonArray>

#include <algorithm>
#include <array>
#include <map>

namespace tamarel::server::inventory {

namespace {

namespace accounts = ledger::accounts;

constexpr const char *kRefType = "stock_adjustment";
// Any reason outside this list is refused, including for transfers.
constexpr std::array kReasons{"damaged", "expired", "found", "correction", "return", "transfer", "other"};
constexpr std::int64_t kDefaultLimit = 100;

// A parsed adjustment. `quantity` is in thousandths (Milli). An absent `unitCost` means the
// current average cost is used. `warehouseId` may be empty, which selects the default warehouse in
// adjust.
struct Request {
    std::string itemId{};
    std::string type{};
    Milli quantity = 0;
    std::string reason{};
    std::string warehouseId{};
    std::string toWarehouseId{};
    std::optional<money::Fils> unitCost{};
    std::string batch{};
    std::string expiryDate{};
    std::string notes{};
    std::string reference{};
    std::string adjustedAt{};
};

// Checks every field before any database work, so a bad request fails without opening a write.
// `today` is the default for `adjustedAt`.
Request requestOf(const QJsonObject &body, const std::string &today)
{
    Request request;
    request.itemId = textField(body, "itemId");
    if (request.itemId.empty()) {
        throw ApiError(400, "Select an item", "itemId");
    }
    request.type = textField(body, "type");
    if (request.type != "increase" && request.type != "decrease" && request.type != "transfer") {
        throw ApiError::invalidField("type", "must be \"increase\", \"decrease\" or \"transfer\"");
    }
    const auto quantity = quantityField(body, "quantity", true);
    if (!quantity) {
        throw ApiError(400, "Enter a valid quantity", "quantity");
    }
    request.quantity = *quantity;
    request.reason = textField(body, "reason");
    // A missing reason becomes "transfer" for transfers and "other" otherwise. The result is still
    // checked against kReasons.
    if (request.reason.empty()) {
        request.reason = request.type == "transfer" ? "transfer" : "other";
    }
    if (std::find(kReasons.begin(), kReasons.end(), request.reason) == kReasons.end()) {
        throw ApiError::invalidField("reason", "is not a reason for an adjustment");
    }
    request.warehouseId = textField(body, "warehouseId");
    request.toWarehouseId = textField(body, "toWarehouseId");
    if (request.type == "transfer" && request.toWarehouseId.empty()) {
        throw ApiError(400, "Choose the warehouse to transfer to", "toWarehouseId");
    }
    request.unitCost = unitCostField(body, "unitCost");
    request.batch = textField(body, "batch");
    request.expiryDate = dayField(body, "expiryDate", "");
    request.notes = textField(body, "notes");
    request.reference = textField(body, "reference");
    request.adjustedAt = dayField(body, "adjustedAt", today);
    return request;
}

// Damaged and expired stock is charged to the write-off account. Every other decrease goes to the
// general adjustment account.
std::string_view expenseAccountFor(const std::string &reason)
{
    return reason == "damaged" || reason == "expired" ? accounts::kInventoryWriteOff : accounts::kInventoryAdjustment;
}

// Records the adjustment: its moves, its entry and its history line; returns the line's id.
std::string adjust(StockActor &actor, const Request &request)
{
    const auto item = stockItemOf(actor.session, actor.orgId, request.itemId);
    if (!item.goods) {
        throw ApiError::unprocessable("A service holds no stock");
    }
    // With no warehouse given, the default warehouse is fetched. Only an explicitly named
    // warehouse is checked to exist.
    const auto warehouseId = request.warehouseId.empty()
                                 ? defaultWarehouseId(actor.session, actor.orgId, actor.userId, actor.now)
                                 : request.warehouseId;
    if (!request.warehouseId.empty()) {
        requireWarehouse(actor.session, actor.orgId, request.warehouseId, "warehouseId");
    }
    const auto id = randomId();
    // The item's stock is locked before it is changed. Its quantity at this point becomes the
    // `previous` figure in the history line.
    const auto before = lockItemStock(actor.session, actor.orgId, item.id);
    const StockSource source{.refType = kRefType,
                             .refId = id,
                             .reference = request.reference,
                             .date = request.adjustedAt,
                             .description = "Stock " + request.type + " of " + item.name + " (" + request.reason + ")",
                             .reason = request.reason,
                             .notes = request.notes};
    money::Fils value = 0;
    if (request.type == "increase") {
        // An increase without a unit cost is valued at the current average cost, computed from the
        // locked stock and the item's cost price.
        const auto unitCost = request.unitCost.value_or(averageUnitCost(before, item.costPrice));
        value =
            receive(actor, item, warehouseId, request.quantity, unitCost, source, request.batch, request.expiryDate);
        // A returned item offsets the cost-of-goods account. Other increases go against the
        // adjustment account.
        postValue(actor, source, accounts::kInventory,
                  request.reason == "return" ? accounts::kCostOfGoods : accounts::kInventoryAdjustment, value);
    } else if (request.type == "decrease") {
        value = issue(actor, item, warehouseId, request.quantity, source, request.batch);
        postValue(actor, source, expenseAccountFor(request.reason), accounts::kInventory, value);
    } else {
        requireWarehouse(actor.session, actor.orgId, request.toWarehouseId, "toWarehouseId");
        // The comparison uses the resolved source warehouse, so a transfer to the default
        // warehouse is refused when no source is named.
        if (request.toWarehouseId == warehouseId) {
            throw ApiError(422, "A transfer goes to another warehouse", "toWarehouseId");
        }
        transfer(actor, item, warehouseId, request.toWarehouseId, request.quantity, source);
    }
    return recordHistory(actor,
                         {.id = id,
                          .itemId = item.id,
                          .type = request.type,
                          .quantity = request.quantity,
                          .previous = before.quantity,
                          .value = value,
                          .warehouseId = warehouseId,
                          .toWarehouseId = request.type == "transfer" ? request.toWarehouseId : ""},
                         source);
}

// The column order must match the indexes that recordOf reads, from 0 (`id`) to 14 (`created_at`).
constexpr const char *kColumns = "id, item_id, type, reason, quantity_milli, previous_milli, new_milli, value_fils, "
                                 "warehouse_id, to_warehouse_id, notes, reference, party_name, adjusted_at, "
                                 "created_at";

QJsonObject recordOf(const store::Row &row, const std::map<std::string, StockItem> &items)
{
    const auto item = items.find(row.text(1));
    // Quantities are stored as integers at `money::kQuantityScale` and converted to numbers only
    // here.
    const auto quantity = [&row](std::size_t column) {
        return money::decimalNumber(row.integer(column), money::kQuantityScale);
    };
    return {{"_id", qs(row.text(0))},
            {"itemId", qs(row.text(1))},
            {"itemName", item == items.end() ? QString() : qs(item->second.name)},
            {"itemCode", item == items.end() ? QString() : qs(item->second.code)},
            {"type", qs(row.text(2))},
            {"reason", qs(row.text(3))},
            {"quantity", quantity(4)},
            {"previousQty", quantity(5)},
            {"newQty", quantity(6)},
            {"value", money::decimalNumber(row.integer(7), money::kFilsScale)},
            {"warehouseId", qs(row.text(8))},
            {"toWarehouseId", qs(row.text(9))},
            {"notes", qs(row.text(10))},
            {"reference", qs(row.text(11))},
            {"partyName", qs(row.text(12))},
            {"adjustedAt", qs(row.text(13))},
            {"createdAt", qs(isoTime(row.integer(14)))}};
}

// Loads each distinct item of the rows once, so a page of fifty lines for one item reads that item
// once.
std::map<std::string, StockItem> itemsOf(store::Session &session, const std::string &orgId, const store::Rows &rows)
{
    std::map<std::string, StockItem> items;
    for (const auto &row : rows) {
        const auto &itemId = row.text(1);
        if (items.contains(itemId)) {
            continue;
        }
        try {
            // An item that can no longer be read is left out of the map. recordOf then gives its
            // lines an empty name and code.
            items.emplace(itemId, stockItemOf(session, orgId, itemId));
        } catch (const ApiError &) {
            // A deleted item keeps its history, without a name.
        }
    }
    return items;
}

QJsonObject readAdjustment(store::Session &session, const std::string &orgId, const std::string &id)
{
    const auto rows = session.query(
        std::string("SELECT ") + kColumns + " FROM stock_adjustments WHERE org_id = ? AND id = ?", {orgId, id});
    return recordOf(rows.front(), itemsOf(session, orgId, rows));
}

// Both events are sent after the write returns, so listeners are told only about changes that were
// saved.
void announce(net::Context &context)
{
    context.services().hub.publish(context.orgId(), "adjustments_updated");
    context.services().hub.publish(context.orgId(), "stocks_updated");
}

// `field` names the body field that holds the amount (e.g. "increaseBy"). `type` must be
// "increase" or "decrease".
net::HttpResponse correct(net::Context &context, const char *field, const std::string &type)
{
    orgs::requireRight(context.membership(), "adjustments", orgs::Action::Add);
    const auto &body = context.body();
    const auto by = quantityField(body, field, true);
    if (!by) {
        throw ApiError::invalidField(field, "is required");
    }
    // Without the figure it started from, a correction would apply its difference to
    // whatever stock is now: two people correcting together would both apply theirs.
    const auto sent = body.value("fromQuantity");
    const auto from = money::readDecimal(sent, money::kQuantityScale);
    // A missing, null, blank or unreadable `fromQuantity` is refused, so every correction states
    // the stock it was based on.
    if (sent.isUndefined() || sent.isNull() || (sent.isString() && sent.toString().trimmed().isEmpty()) || !from.ok()) {
        throw ApiError::invalidField("fromQuantity", "must be the quantity the correction started from");
    }
    const auto now = context.services().clock.nowMs();
    const auto item = context.services().db.write([&](store::Session &session) {
        StockActor actor{session, context.orgId(), context.user().userId, now};
        const auto itemId = context.param("id");
        const auto current = lockItemStock(session, context.orgId(), itemId);
        // The check is made on the locked stock. For example, if the client sent 10 and another
        // change has made it 12, the request fails with "12 on hand now" and nothing is written.
        if (current.quantity != from.units) {
            throw ApiError::conflict("The stock of this item changed meanwhile: " +
                                     money::decimalText(current.quantity, money::kQuantityScale) +
                                     " on hand now. Reload it and try again.");
        }
        Request request{.itemId = itemId,
                        .type = type,
                        .quantity = *by,
                        .reason = "correction",
                        .adjustedAt = finance::uaeDay(now)};
        // A decrease is taken from stock wherever it is held, not from one warehouse. Its entry
        // always goes to the adjustment account, because the reason is always "correction".
        if (type == "decrease") {
            const auto stockItem = stockItemOf(session, context.orgId(), itemId);
            const auto source = StockSource{.refType = kRefType,
                                            .refId = randomId(),
                                            .date = request.adjustedAt,
                                            .description = "Stock correction of " + stockItem.name,
                                            .reason = "correction"};
            const auto value = issueAnywhere(actor, stockItem, *by, source);
            postValue(actor, source, accounts::kInventoryAdjustment, accounts::kInventory, value);
            recordHistory(actor,
                          {.id = source.refId,
                           .itemId = itemId,
                           .type = type,
                           .quantity = *by,
                           .previous = current.quantity,
                           .value = value},
                          source);
        } else {
            // An increase goes through adjust with no warehouse, so it lands in the default
            // warehouse at the average unit cost.
            adjust(actor, request);
        }
        // The answer is the item with its stock after the change, read in the same write.
        return itemWithStock(session, context.orgId(), itemId);
    });
    announce(context);
    return net::ok(item, "Stock adjusted");
}

} // namespace

net::HttpResponse listAdjustments(net::Context &context)
{
    orgs::requireRight(context.membership(), "adjustments", orgs::Action::View);
    const auto limit = resources::limitOf(context, kDefaultLimit);
    // Optional `type` and `itemId` filters are added as bound parameters. An empty filter value is
    // ignored.
    std::string where = " WHERE org_id = ?";
    std::vector<store::Value> params{context.orgId()};
    if (const auto type = context.query("type"); type && !type->empty()) {
        where += " AND type = ?";
        params.emplace_back(*type);
    }
    if (const auto itemId = context.query("itemId"); itemId && !itemId->empty()) {
        where += " AND item_id = ?";
        params.emplace_back(*itemId);
    }
    QJsonArray adjustments;
    std::int64_t total = 0;
    context.read([&](store::Session &session) {
        // The total counts every matching line regardless of `limit`, so it can exceed the number
        // of lines returned.
        total = session.query("SELECT COUNT(*) FROM stock_adjustments" + where, params).front().integer(0);
        // The limit is added to a copy of the parameters, so the count query above keeps only its
        // own.
        auto listed = params;
        listed.emplace_back(limit);
        const auto rows = session.query(std::string("SELECT ") + kColumns + " FROM stock_adjustments" + where +
                                            " ORDER BY created_at DESC, id LIMIT ?",
                                        listed);
        const auto items = itemsOf(session, context.orgId(), rows);
        for (const auto &row : rows) {
            adjustments.append(recordOf(row, items));
        }
    });
    return net::ok(QJsonObject{{"adjustments", adjustments}, {"total", static_cast<double>(total)}});
}

net::HttpResponse createAdjustment(net::Context &context)
{
    orgs::requireRight(context.membership(), "adjustments", orgs::Action::Add);
    const auto now = context.services().clock.nowMs();
    // Today's UAE day is computed from the same `now` that the write records, so the default date
    // and the creation time agree.
    const auto request = requestOf(context.body(), finance::uaeDay(now));
    const auto record = context.services().db.write([&](store::Session &session) {
        StockActor actor{session, context.orgId(), context.user().userId, now};
        // adjust returns the new history line's id, which is read back within the same write to
        // build the answer.
        return readAdjustment(session, context.orgId(), adjust(actor, request));
    });
    announce(context);
    return net::created(record, "Adjustment saved");
}

net::HttpResponse increaseStock(net::Context &context)
{
    // The body must carry `increaseBy` and `fromQuantity`.
    return correct(context, "increaseBy", "increase");
}

net::HttpResponse reduceStock(net::Context &context)
{
    // The body must carry `reduceBy` and `fromQuantity`.
    return correct(context, "reduceBy", "decrease");
}

} // namespace tamarel::server::inventory
