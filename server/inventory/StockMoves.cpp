/*
 * Records stock moves and reads the balances they keep up, all through one store::Session for one
 * organization. recordMove appends the move to stock_moves. It then adds the move's quantity and
 * value to the item's row in stock_items, and its quantity to the item-and-warehouse row in
 * stock_balances, so the readers here take totals from those kept rows instead of summing moves.
 * lockItemStock is the reader to call before a change that depends on the current balance, since
 * it holds the item's row; the other balance readers only read. movesOf and hasMoves read the move
 * history itself.
 */
#include "server/inventory/StockMoves.h"

#include "server/core/Encoding.h"

namespace tamarel::server::inventory {

void recordMove(store::Session &session, const std::string &orgId, const Move &move, std::int64_t now)
{
    // A move with neither quantity nor value changes no total, so nothing is written. A value-only
    // move (quantity 0) still writes all three rows and adds 0 to the warehouse balance.
    if (move.quantity == 0 && move.value == 0) {
        return;
    }
    // The move row keeps the signed quantity and value, so summing an item's rows gives the same
    // totals as the kept balances below.
    session.execute("INSERT INTO stock_moves (id, org_id, item_id, warehouse_id, quantity_milli, value_fils, "
                    "unit_cost_fils, batch, expiry_date, ref_type, ref_id, created_at) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {randomId(), orgId, move.itemId, move.warehouseId, move.quantity, move.value, move.unitCost,
                     move.batch, move.expiryDate, move.refType, move.refId, now});
    // Upsert: an item's first move creates its row with the move's numbers, and later moves add to
    // it. E.g. moves of 5000 then -2000 thousandths leave 3000.
    session.execute("INSERT INTO stock_items (org_id, item_id, quantity_milli, value_fils) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (org_id, item_id) DO UPDATE SET "
                    "quantity_milli = stock_items.quantity_milli + excluded.quantity_milli, "
                    "value_fils = stock_items.value_fils + excluded.value_fils",
                    {orgId, move.itemId, move.quantity, move.value});
    // Only quantity is kept per warehouse; value is kept per item alone.
    session.execute("INSERT INTO stock_balances (org_id, item_id, warehouse_id, quantity_milli) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (org_id, item_id, warehouse_id) DO UPDATE SET "
                    "quantity_milli = stock_balances.quantity_milli + excluded.quantity_milli",
                    {orgId, move.itemId, move.warehouseId, move.quantity});
}

ItemStock lockItemStock(store::Session &session, const std::string &orgId, const std::string &itemId)
{
    // The no-op DO UPDATE, unlike DO NOTHING, makes RETURNING give back the row on conflict too,
    // and locks it. An item never moved gets a zero row, so exactly one row comes back.
    const auto rows = session.query("INSERT INTO stock_items (org_id, item_id, quantity_milli, value_fils) "
                                    "VALUES (?, ?, 0, 0) ON CONFLICT (org_id, item_id) DO UPDATE SET "
                                    "quantity_milli = stock_items.quantity_milli "
                                    "RETURNING quantity_milli, value_fils",
                                    {orgId, itemId});
    return {rows.front().integer(0), rows.front().integer(1)};
}

ItemStock itemStock(store::Session &session, const std::string &orgId, const std::string &itemId)
{
    // A plain read that takes no lock and creates no row; an item with no row reads as zero stock.
    const auto rows = session.query(
        "SELECT quantity_milli, value_fils FROM stock_items WHERE org_id = ? AND item_id = ?", {orgId, itemId});
    return rows.empty() ? ItemStock{} : ItemStock{rows.front().integer(0), rows.front().integer(1)};
}

std::map<std::string, ItemStock> stockByItem(store::Session &session, const std::string &orgId)
{
    std::map<std::string, ItemStock> stock;
    // Rows whose totals have come back to zero stay in stock_items, so those items appear with
    // quantity 0.
    for (const auto &row :
         session.query("SELECT item_id, quantity_milli, value_fils FROM stock_items WHERE org_id = ?", {orgId})) {
        stock.emplace(row.text(0), ItemStock{row.integer(1), row.integer(2)});
    }
    return stock;
}

std::map<std::string, Milli> warehouseStockOf(store::Session &session, const std::string &orgId,
                                              const std::string &itemId)
{
    std::map<std::string, Milli> stock;
    // Zero balances are left out, so an emptied warehouse does not appear; the "" warehouse of
    // older stock can.
    for (const auto &row : session.query("SELECT warehouse_id, quantity_milli FROM stock_balances "
                                         "WHERE org_id = ? AND item_id = ? AND quantity_milli <> 0",
                                         {orgId, itemId})) {
        stock.emplace(row.text(0), row.integer(1));
    }
    return stock;
}

std::map<std::string, std::map<std::string, Milli>> warehouseStockByItem(store::Session &session,
                                                                         const std::string &orgId)
{
    std::map<std::string, std::map<std::string, Milli>> stock;
    // operator[] creates an item's inner map on its first row.
    for (const auto &row : session.query("SELECT item_id, warehouse_id, quantity_milli FROM stock_balances "
                                         "WHERE org_id = ? AND quantity_milli <> 0",
                                         {orgId})) {
        stock[row.text(0)].emplace(row.text(1), row.integer(2));
    }
    return stock;
}

bool holdsStock(store::Session &session, const std::string &orgId, const std::string &warehouseId)
{
    // Any nonzero balance counts, negative included.
    return !session
                .query("SELECT 1 FROM stock_balances WHERE org_id = ? AND warehouse_id = ? AND quantity_milli <> 0 "
                       "LIMIT 1",
                       {orgId, warehouseId})
                .empty();
}

bool hasMoves(store::Session &session, const std::string &orgId, const std::string &itemId)
{
    // True even when the moves cancel out to zero stock.
    return !session.query("SELECT 1 FROM stock_moves WHERE org_id = ? AND item_id = ? LIMIT 1", {orgId, itemId})
                .empty();
}

std::vector<Move> movesOf(store::Session &session, const std::string &orgId, const std::string &refType,
                          const std::string &refId)
{
    std::vector<Move> moves;
    // Ordering by created_at then id keeps the order repeatable when moves share a time.
    for (const auto &row :
         session.query("SELECT item_id, warehouse_id, quantity_milli, value_fils, unit_cost_fils, batch, expiry_date "
                       "FROM stock_moves WHERE org_id = ? AND ref_type = ? AND ref_id = ? ORDER BY created_at, id",
                       {orgId, refType, refId})) {
        // refType and refId come from the arguments, not from the row.
        moves.push_back({row.text(0), row.text(1), row.integer(2), row.integer(3), row.integer(4), row.text(5),
                         row.text(6), refType, refId});
    }
    return moves;
}

} // namespace tamarel::server::inventory
