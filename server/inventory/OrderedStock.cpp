/*
 * Totals, per item, what open orders still hold. Sales orders in a committing status add their
 * undelivered quantity to `committed`, and purchase orders still awaiting goods add their
 * unreceived quantity to `requested`. Both passes share one query-and-parse helper over the
 * organization's stored document bodies. It reads each line's fields by the names the document
 * kind declares. orderedStockOf builds the whole map and then picks one item, so it costs a full
 * scan of both kinds.
 */
#include "server/inventory/OrderedStock.h"

#include "common/money/Decimal.h"
#include "server/documents/DocumentKind.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <vector>

namespace tamarel::server::inventory {

namespace {

// Orders that still hold stock: approved and not yet cancelled or closed.
const std::vector<std::string> kCommittingSales{"approved",    "open",    "confirmed",
                                                "in progress", "shipped", "cancel_requested"};
// Orders sent to the vendor and not yet fully received.
const std::vector<std::string> kRequestingPurchases{"issued", "partial"};

Milli quantityOf(const QJsonValue &value)
{
    // Anything readDecimal rejects counts as 0. An unreadable ordered quantity makes the line's
    // open amount zero or less, so it is skipped; an unreadable done quantity leaves the full
    // ordered quantity open.
    const auto reading = money::readDecimal(value, money::kQuantityScale);
    return reading.ok() ? reading.units : 0;
}

// The first of `names` the line carries.
QJsonValue firstOf(const QJsonObject &line, const std::vector<std::string> &names)
{
    for (const auto &name : names) {
        // Undefined and null are treated alike, so a name present with a null value falls through
        // to the next alias.
        if (const auto value = line.value(QString::fromStdString(name)); !value.isUndefined() && !value.isNull()) {
            return value;
        }
    }
    // When no name matches, the result is a null value: quantityOf reads it as 0 and toString as
    // empty, so the line is skipped.
    return {};
}

// Each open order's lines of `kind`: per item, what is ordered less what has
// already gone through (`doneField`), never below zero per line.
template <typename Add>
void openLines(store::Session &session, const std::string &orgId, const std::string &kind,
               const std::vector<std::string> &statuses, const char *doneField, const Add &add)
{
    const auto &lines = documents::documentKind(kind).lines;
    std::string sql = "SELECT body FROM documents WHERE org_id = ? AND kind = ? AND status IN (";
    std::vector<store::Value> params{orgId, kind};
    for (const auto &status : statuses) {
        // The first status gets a bare placeholder because params then holds only orgId and kind.
        // Two statuses give "IN (?, ?)".
        sql += params.size() == 2 ? "?" : ", ?";
        params.emplace_back(status);
    }
    sql += ")";
    for (const auto &row : session.query(sql, params)) {
        // A body that does not parse yields an empty object, so that order adds nothing.
        const auto order = QJsonDocument::fromJson(QByteArray::fromStdString(row.text(0))).object();
        for (const auto &entry : order.value(QString::fromStdString(lines.list)).toArray()) {
            const auto line = entry.toObject();
            const auto itemId = firstOf(line, lines.item).toString().trimmed();
            if (itemId.isEmpty()) {
                continue;
            }
            // Quantities are in thousandths. An order for 5.000 with 2.500 fulfilled leaves 5000 -
            // 2500 = 2500 open.
            const auto open =
                quantityOf(firstOf(line, lines.quantity)) - quantityOf(line.value(QLatin1String(doneField)));
            // An over-fulfilled line goes negative and is dropped here, so it cannot lower the
            // item's total from other lines.
            if (open > 0) {
                add(itemId.toStdString(), open);
            }
        }
    }
}

} // namespace

std::map<std::string, OrderedStock> orderedStockByItem(store::Session &session, const std::string &orgId)
{
    std::map<std::string, OrderedStock> ordered;
    // Both passes write into the same map, so an item on sales and purchase orders gets one entry
    // with both fields filled.
    openLines(session, orgId, "sales_order", kCommittingSales, "fulfilledQty",
              [&](const std::string &itemId, Milli open) { ordered[itemId].committed += open; });
    openLines(session, orgId, "purchase_order", kRequestingPurchases, "receivedQty",
              [&](const std::string &itemId, Milli open) { ordered[itemId].requested += open; });
    return ordered;
}

OrderedStock orderedStockOf(store::Session &session, const std::string &orgId, const std::string &itemId)
{
    const auto ordered = orderedStockByItem(session, orgId);
    const auto found = ordered.find(itemId);
    // An item that no open order names gets zero for both.
    return found == ordered.end() ? OrderedStock{} : found->second;
}

} // namespace tamarel::server::inventory
