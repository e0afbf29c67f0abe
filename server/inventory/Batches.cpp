/*
 * Lists every batch with a nonzero net quantity across its moves, joined with the item's name,
 * code and unit, an expiry status, and the goods received note that first brought the batch in.
 * batchSources runs first in the same read and maps each item and batch to that note's header.
 * listBatches then groups the moves and caches item records, so an item with several batches is
 * looked up once.
 */
#include "server/inventory/Batches.h"

#include "common/money/Decimal.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/documents/DocumentHeader.h"
#include "server/finance/ExchangeRates.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Records.h"
#include "server/store/Documents.h"

#include <QDate>
#include <QJsonArray>

#include <map>

namespace tamarel::server::inventory {

namespace {

// Days ahead that still count as "soon": an expiry exactly 30 days from today is "soon", and 31
// days is "ok".
constexpr int kSoonDays = 30;

using BatchKey = std::pair<std::string, std::string>; // item id, batch number

// The goods received note that first brought each batch in: its number and vendor.
std::map<BatchKey, documents::DocumentHeader> batchSources(store::Session &session, const std::string &orgId)
{
    const auto &grn = documents::documentKind("grn");
    std::map<BatchKey, documents::DocumentHeader> sources;
    std::map<std::string, documents::DocumentHeader> notes;
    // Only positive, batched moves from goods received notes are read, oldest first with ties
    // broken by id. The first row seen for a key is therefore its earliest receipt, and later rows
    // for the same key are skipped.
    for (const auto &row : session.query("SELECT item_id, batch, ref_id FROM stock_moves "
                                         "WHERE org_id = ? AND ref_type = ? AND batch <> '' AND quantity_milli > 0 "
                                         "ORDER BY created_at, id",
                                         {orgId, grn.kind})) {
        BatchKey key{row.text(0), row.text(1)};
        if (sources.contains(key)) {
            continue;
        }
        // Each note is loaded once however many batches it brought in. A note that can no longer
        // be found caches an empty header, which leaves grnId, grnNumber and vendorName empty.
        auto note = notes.find(row.text(2));
        if (note == notes.end()) {
            const auto document = store::findDocument(session, orgId, grn.kind, row.text(2));
            note = notes
                       .emplace(row.text(2), document ? documents::headerOf(grn, resources::recordOf(*document))
                                                      : documents::DocumentHeader{})
                       .first;
        }
        sources.emplace(std::move(key), note->second);
    }
    return sources;
}

} // namespace

net::HttpResponse listBatches(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::View);
    // Today is the UAE calendar day, so daysToExpiry counts whole days from that date.
    const auto today = QDate::fromString(qs(finance::uaeDay(context.services().clock.nowMs())), Qt::ISODate);
    QJsonArray batches;
    context.read([&](store::Session &session) {
        const auto sources = batchSources(session, context.orgId());
        std::map<std::string, QJsonObject> items;
        // A batch driven below zero also has a nonzero sum, so it is listed with a negative qty.
        // When its moves carry different expiry dates, the latest one is shown.
        for (const auto &row :
             session.query("SELECT item_id, batch, MAX(expiry_date), SUM(quantity_milli) FROM stock_moves "
                           "WHERE org_id = ? AND batch <> '' GROUP BY item_id, batch HAVING SUM(quantity_milli) <> 0 "
                           "ORDER BY MAX(expiry_date), item_id, batch",
                           {context.orgId()})) {
            auto item = items.find(row.text(0));
            if (item == items.end()) {
                const auto document = store::findDocument(session, context.orgId(), "item", row.text(0));
                item = items.emplace(row.text(0), document ? resources::recordOf(*document) : QJsonObject()).first;
            }
            const auto source = sources.find({row.text(0), row.text(1)});
            QJsonObject batch{{"itemId", qs(row.text(0))},
                              {"name", item->second.value("name")},
                              {"itemCode", item->second.value("item_code")},
                              {"unit", item->second.value("unit")},
                              {"batchNumber", qs(row.text(1))},
                              {"qty", money::decimalNumber(row.integer(3), money::kQuantityScale)},
                              {"expiryDate", qs(row.text(2))},
                              {"expiryStatus", "none"},
                              {"grnId", source != sources.end() ? qs(source->second.id) : QString()},
                              {"grnNumber", source != sources.end() ? qs(source->second.number) : QString()},
                              {"vendorName", source != sources.end() ? source->second.partyName : QString()}};
            // An empty or unparsable expiry date leaves expiryStatus at "none" and omits
            // daysToExpiry. Otherwise -1 days is "expired" and 0 days is "soon".
            if (const auto expiry = QDate::fromString(qs(row.text(2)), Qt::ISODate); expiry.isValid()) {
                const auto days = today.daysTo(expiry);
                batch.insert("daysToExpiry", static_cast<double>(days));
                batch.insert("expiryStatus", days < 0 ? "expired" : days <= kSoonDays ? "soon" : "ok");
            }
            batches.append(batch);
        }
    });
    return net::ok(QJsonObject{{"batches", batches}});
}

} // namespace tamarel::server::inventory
