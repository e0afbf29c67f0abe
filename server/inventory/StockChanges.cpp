/*
 * Makes every change to stock quantity and value go through a few steps. Each mover locks the
 * item's stock before reading warehouse balances, records moves, and returns the value that moved.
 * Callers then pass that value to postValue for the journal and to recordHistory for the
 * adjustments list, all within the StockActor's session. Value leaving is taken by issueValue from
 * the item's totals across all warehouses, with the item's cost price as fallback when nothing is
 * held.
 */
#include "server/inventory/StockChanges.h"

#include "common/money/Decimal.h"
#include "server/core/ApiError.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/inventory/Warehouses.h"
#include "server/ledger/ChartOfAccounts.h"
#include "server/ledger/Journal.h"
#include "server/orgs/OrgSettings.h"
#include "server/orgs/Organizations.h"
#include "server/resources/Records.h"
#include "server/store/Documents.h"

#include <algorithm>
#include <vector>

namespace tamarel::server::inventory {

namespace {

std::string quantityText(Milli quantity)
{
    return money::decimalText(quantity, money::kQuantityScale);
}

[[noreturn]] void refuseShortage(const StockItem &item, Milli available)
{
    // A negative balance is shown as 0 available.
    throw ApiError(
        422, "Not enough stock of " + item.name + ": " + quantityText(std::max<Milli>(available, 0)) + " available",
        "quantity");
}

Move outMove(const StockItem &item, const std::string &warehouseId, Milli quantity, money::Fils value,
             const StockSource &source)
{
    // Quantities are in thousandths, so the per-unit cost is value × 1000 / quantity: 2500 fils
    // for 2.000 (2000) gives 1250. A zero quantity gets unit cost 0 rather than a division by
    // zero.
    return {.itemId = item.id,
            .warehouseId = warehouseId,
            .quantity = -quantity,
            .value = -value,
            .unitCost = quantity == 0 ? 0 : money::divideRounded(money::Wide{value} * 1000, quantity),
            .refType = source.refType,
            .refId = source.refId};
}

} // namespace

StockItem stockItemOf(store::Session &session, const std::string &orgId, const std::string &itemId)
{
    const auto document = store::findDocument(session, orgId, "item", itemId);
    if (!document) {
        throw ApiError::notFound("Item not found");
    }
    const auto record = resources::recordOf(*document);
    // A cost price the catalogue cannot read exactly counts as none rather than a guess.
    const auto cost = money::readDecimal(record.value("cost_price"), money::kPriceScale);
    // A cost price of zero or less also counts as none. Any type other than "service" is goods.
    return {.id = itemId,
            .name = ss(record.value("name").toString()),
            .code = ss(record.value("item_code").toString()),
            .costPrice =
                cost.ok() && cost.units > 0 ? money::rescale(cost.units, money::kPriceScale, money::kFilsScale) : 0,
            .goods = record.value("type").toString() != "service"};
}

bool negativeStockAllowed(store::Session &session, const std::string &orgId)
{
    // The organization is loaded on each call; a missing setting reads as false.
    return orgs::settingsOf(orgs::loadOrganization(session, orgId).body).value("allowNegativeStock").toBool();
}

money::Fils receive(StockActor &actor, const StockItem &item, const std::string &warehouseId, Milli quantity,
                    money::Fils unitCost, const StockSource &source, const std::string &batch,
                    const std::string &expiryDate)
{
    // The lock is taken before the move is written, as in the other movers, though its result is
    // not needed here.
    lockItemStock(actor.session, actor.orgId, item.id);
    const auto value = receiptValue(quantity, unitCost);
    recordMove(actor.session, actor.orgId,
               {.itemId = item.id,
                .warehouseId = warehouseId,
                .quantity = quantity,
                .value = value,
                .unitCost = unitCost,
                .batch = batch,
                .expiryDate = expiryDate,
                .refType = source.refType,
                .refId = source.refId},
               actor.now);
    return value;
}

money::Fils issue(StockActor &actor, const StockItem &item, const std::string &warehouseId, Milli quantity,
                  const StockSource &source, const std::string &batch)
{
    const auto stock = lockItemStock(actor.session, actor.orgId, item.id);
    const auto held = warehouseStockOf(actor.session, actor.orgId, item.id);
    const auto found = held.find(warehouseId);
    // A warehouse with no balance entry counts as holding 0.
    const Milli available = found == held.end() ? 0 : found->second;
    if (available < quantity && !negativeStockAllowed(actor.session, actor.orgId)) {
        refuseShortage(item, available);
    }
    // The average comes from the item's totals in all warehouses, not just this one's, because the
    // moving average is kept per item.
    const auto value = issueValue(stock, quantity, item.costPrice);
    auto out = outMove(item, warehouseId, quantity, value, source);
    out.batch = batch;
    recordMove(actor.session, actor.orgId, out, actor.now);
    return value;
}

money::Fils issueAnywhere(StockActor &actor, const StockItem &item, Milli quantity, const StockSource &source)
{
    // This copy is reduced after each piece so the next issueValue prices from what remains.
    // Holding 10 units worth 1000 fils, taking 4 gives 400, leaving 6 worth 600.
    auto stock = lockItemStock(actor.session, actor.orgId, item.id);
    const auto defaultId = defaultWarehouseId(actor.session, actor.orgId, actor.userId, actor.now);
    const auto held = warehouseStockOf(actor.session, actor.orgId, item.id);
    // The default warehouse first, then those holding the most.
    std::vector<std::pair<std::string, Milli>> sources;
    Milli available = 0;
    // Only warehouses with positive balances supply goods; negative ones are ignored for both the
    // order and the total.
    for (const auto &[warehouseId, onHand] : held) {
        if (onHand > 0) {
            sources.emplace_back(warehouseId, onHand);
            available += onHand;
        }
    }
    // The default warehouse sorts first; the rest follow largest holding first. The stable sort
    // keeps equal holdings in the order warehouseStockOf gave them.
    std::stable_sort(sources.begin(), sources.end(), [&defaultId](const auto &a, const auto &b) {
        return (a.first == defaultId) != (b.first == defaultId) ? a.first == defaultId : a.second > b.second;
    });
    if (available < quantity) {
        if (!negativeStockAllowed(actor.session, actor.orgId)) {
            refuseShortage(item, available);
        }
        // With negative stock allowed, the shortfall becomes one more piece from the default
        // warehouse. Holding 3 and issuing 5 takes 3 from stock, then 2 from the default, which
        // goes below zero.
        sources.emplace_back(defaultId, quantity - available);
    }
    money::Fils total = 0;
    Milli left = quantity;
    for (const auto &[warehouseId, onHand] : sources) {
        // The sources cover at least the quantity, so the loop may end early.
        if (left == 0) {
            break;
        }
        const auto taken = std::min(left, onHand);
        const auto value = issueValue(stock, taken, item.costPrice);
        recordMove(actor.session, actor.orgId, outMove(item, warehouseId, taken, value, source), actor.now);
        stock.quantity -= taken;
        stock.value -= value;
        total += value;
        left -= taken;
    }
    return total;
}

void transfer(StockActor &actor, const StockItem &item, const std::string &fromWarehouseId,
              const std::string &toWarehouseId, Milli quantity, const StockSource &source)
{
    // issue enforces the shortage rule on the source warehouse. The incoming move then mirrors it
    // with positive quantity and the same value, so the item's total value is unchanged.
    const auto value = issue(actor, item, fromWarehouseId, quantity, source);
    auto in = outMove(item, toWarehouseId, quantity, value, source);
    in.quantity = quantity;
    in.value = value;
    recordMove(actor.session, actor.orgId, in, actor.now);
}

void postValue(StockActor &actor, const StockSource &source, std::string_view debitKey, std::string_view creditKey,
               money::Fils value)
{
    if (value == 0) {
        return;
    }
    ledger::JournalEntry entry;
    entry.date = source.date;
    entry.refType = source.refType;
    entry.refId = source.refId;
    entry.reference = source.reference;
    entry.description = source.description;
    entry.createdBy = actor.userId;
    ledger::Posting debit;
    debit.accountId = ledger::systemAccountId(actor.session, actor.orgId, debitKey, actor.now);
    debit.amount = value;
    ledger::Posting credit;
    credit.accountId = ledger::systemAccountId(actor.session, actor.orgId, creditKey, actor.now);
    // The credit is negated so the two postings sum to zero.
    credit.amount = -value;
    entry.postings = {debit, credit};
    ledger::postEntry(actor.session, actor.orgId, entry, actor.now);
}

std::string recordHistory(StockActor &actor, const HistoryLine &line, const StockSource &source)
{
    const auto id = line.id.empty() ? randomId() : line.id;
    // Increases add and decreases subtract; any other type, such as a transfer, leaves new equal
    // to previous.
    const auto change = line.type == "increase" ? line.quantity : line.type == "decrease" ? -line.quantity : 0;
    actor.session.execute(
        "INSERT INTO stock_adjustments (id, org_id, item_id, type, reason, quantity_milli, previous_milli, new_milli, "
        "value_fils, warehouse_id, to_warehouse_id, notes, reference, party_name, adjusted_at, created_by, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, actor.orgId, line.itemId, line.type, source.reason, line.quantity, line.previous, line.previous + change,
         line.value, line.warehouseId, line.toWarehouseId, source.notes, source.reference, source.partyName,
         source.date, actor.userId, actor.now});
    return id;
}

} // namespace tamarel::server::inventory
