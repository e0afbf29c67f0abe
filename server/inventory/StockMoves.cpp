#include "server/inventory/StockMoves.h"

#include "server/core/Encoding.h"

#include <cmath>

namespace tamarel::server::inventory {

Milli toMilli(double quantity)
{
    return static_cast<Milli>(std::llround(quantity * 1000.0));
}

double fromMilli(Milli quantity)
{
    return static_cast<double>(quantity) / 1000.0;
}

void recordMove(store::Session &session, const std::string &orgId, const std::string &itemId, Milli quantity,
                const std::string &refType, const std::string &refId, std::int64_t now)
{
    if (quantity == 0) {
        return;
    }
    session.execute("INSERT INTO stock_moves (id, org_id, item_id, quantity_milli, ref_type, ref_id, created_at) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {randomId(), orgId, itemId, quantity, refType, refId, now});
}

void reverseMoves(store::Session &session, const std::string &orgId, const std::string &refType,
                  const std::string &refId, const std::string &reversalRefType, std::int64_t now)
{
    for (const auto &move : session.query(
             "SELECT item_id, quantity_milli FROM stock_moves WHERE org_id = ? AND ref_type = ? AND ref_id = ?",
             {orgId, refType, refId})) {
        recordMove(session, orgId, move.text(0), -move.integer(1), reversalRefType, refId, now);
    }
}

Milli onHand(store::Session &session, const std::string &orgId, const std::string &itemId)
{
    return session
        .query("SELECT COALESCE(SUM(quantity_milli), 0) FROM stock_moves WHERE org_id = ? AND item_id = ?",
               {orgId, itemId})
        .front()
        .integer(0);
}

std::map<std::string, Milli> onHandByItem(store::Session &session, const std::string &orgId)
{
    std::map<std::string, Milli> quantities;
    for (const auto &row : session.query(
             "SELECT item_id, SUM(quantity_milli) FROM stock_moves WHERE org_id = ? GROUP BY item_id", {orgId})) {
        quantities.emplace(row.text(0), row.integer(1));
    }
    return quantities;
}

} // namespace tamarel::server::inventory
