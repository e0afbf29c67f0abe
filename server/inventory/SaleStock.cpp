/*
 * Moves a sale's goods out of stock and back on a return, keeping the cost-of-goods journal entry
 * in step. Dispatch issues each goods line, writes a history line per line, and posts the summed
 * value once. A return replays the sale's recorded moves with signs flipped and reverses the entry
 * filed under the derived cost refType. Both functions rely on costRefType to find the same entry.
 */
#include "server/inventory/SaleStock.h"

#include "server/ledger/ChartOfAccounts.h"
#include "server/ledger/Journal.h"

namespace tamarel::server::inventory {

namespace {

std::string costRefType(const std::string &refType)
{
    // The cost entry is filed under the sale's refType plus "_cost". returnSale reverses under the
    // same derived name, so both must derive it here.
    return refType + "_cost";
}

} // namespace

void dispatchForSale(StockActor &actor, const StockSource &source, const std::vector<SaleLine> &lines)
{
    money::Fils cost = 0;
    for (const auto &line : lines) {
        const auto item = stockItemOf(actor.session, actor.orgId, line.itemId);
        // Services hold no stock and zero quantities move nothing, so neither makes a move, a
        // history line or cost.
        if (!item.goods || line.quantity == 0) {
            continue;
        }
        // The quantity is read before the issue so the history line can show the before and after
        // amounts.
        const auto previous = itemStock(actor.session, actor.orgId, item.id).quantity;
        const auto value = issueAnywhere(actor, item, line.quantity, source);
        recordHistory(
            actor,
            {.itemId = item.id, .type = "decrease", .quantity = line.quantity, .previous = previous, .value = value},
            source);
        cost += value;
    }
    auto entry = source;
    entry.refType = costRefType(source.refType);
    // postValue skips a zero value, so a sale of only services leaves no cost entry.
    postValue(actor, entry, ledger::accounts::kCostOfGoods, ledger::accounts::kInventory, cost);
}

void returnSale(StockActor &actor, const std::string &refType, const std::string &refId, const StockSource &reversal)
{
    for (const auto &move : movesOf(actor.session, actor.orgId, refType, refId)) {
        const auto previous = lockItemStock(actor.session, actor.orgId, move.itemId).quantity;
        auto back = move;
        // The negated value brings goods back at what they left at, not at today's average, and
        // the move keeps its warehouse.
        back.quantity = -move.quantity;
        back.value = -move.value;
        back.refType = reversal.refType;
        recordMove(actor.session, actor.orgId, back, actor.now);
        recordHistory(actor,
                      {.itemId = move.itemId,
                       .type = "increase",
                       .quantity = back.quantity,
                       .previous = previous,
                       .value = back.value,
                       .warehouseId = move.warehouseId},
                      reversal);
    }
    ledger::JournalEntry entry;
    entry.date = reversal.date;
    entry.refType = costRefType(reversal.refType);
    entry.refId = refId;
    entry.reference = reversal.reference;
    entry.description = reversal.description;
    entry.createdBy = actor.userId;
    // Entries are looked up under the sale's own cost refType; the reversal is filed under the
    // reversal's.
    ledger::reverseEntries(actor.session, actor.orgId, costRefType(refType), refId, entry, actor.now);
}

} // namespace tamarel::server::inventory
