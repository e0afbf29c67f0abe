#include "server/inventory/ItemHandlers.h"

#include "common/money/Roundings.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/inventory/StockMoves.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Import.h"
#include "server/resources/Records.h"
#include "server/resources/ResourceHandlers.h"
#include "server/store/Database.h"

#include <cmath>

namespace tamarel::server::inventory {

namespace {

constexpr double kLargestQuantity = 1e12;
// The whole catalogue is one list: the item pickers search it in the client.
constexpr std::int64_t kWholeCatalogue = 1000000;

QJsonObject withQuantity(QJsonObject item, Milli quantity)
{
    item.insert("quantity", fromMilli(quantity));
    return item;
}

// The opening quantity a new item's body names (`quantity`, else `opening_stock`).
Milli openingQuantity(const QJsonObject &item)
{
    if (item.value("type").toString() == "service") {
        return 0;
    }
    auto quantity = money::jsonNumberOrZero(item.value("quantity"));
    if (quantity == 0) {
        quantity = money::jsonNumberOrZero(item.value("opening_stock"));
    }
    if (std::fabs(quantity) > kLargestQuantity) {
        throw ApiError::invalidField("quantity", "is too large");
    }
    return toMilli(quantity);
}

std::string missingName(const QJsonObject &item)
{
    return item.value("name").toString().trimmed().isEmpty() ? "Item name is required" : "";
}

// The organization's item with the id of the path, for a member allowed `action` on it
// (a role limited to its own records reaches no one else's).
store::Document itemFor(store::Session &session, const net::Context &context, orgs::Action action)
{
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
    static const auto resource = std::make_shared<const resources::Resource>(
        resources::Resource{.path = "stocks", .kind = "item", .module = "items", .realtimeType = "stocks_updated"});
    return resource;
}

net::HttpResponse listItems(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::View);
    const auto &resource = *itemResource();
    const auto filters = resources::filtersOf(resource, context.queryItems());
    QJsonArray items;
    context.services().db.read([&](store::Session &session) {
        const auto quantities = onHandByItem(session, context.orgId());
        for (const auto &document :
             store::listDocuments(session, context.orgId(), resource.kind, filters, kWholeCatalogue)) {
            const auto found = quantities.find(document.id);
            items.append(withQuantity(resources::recordOf(document), found == quantities.end() ? 0 : found->second));
        }
    });
    return net::ok(items);
}

net::HttpResponse getItem(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::View);
    const auto item = context.services().db.read([&](store::Session &session) {
        const auto document = itemFor(session, context, orgs::Action::View);
        return withQuantity(resources::recordOf(document), onHand(session, context.orgId(), document.id));
    });
    return net::ok(item);
}

net::HttpResponse addItem(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::Add);
    const auto &resource = *itemResource();
    auto fields = resources::withoutServiceFields(resource, context.body());
    if (const auto missing = missingName(fields); !missing.empty()) {
        throw ApiError(400, missing, "name");
    }
    const auto opening = openingQuantity(fields);
    fields.remove("quantity");
    fields.insert("openingQuantity", fromMilli(opening));
    const auto now = context.services().clock.nowMs();
    const auto item = context.services().db.write([&](store::Session &session) {
        const auto record =
            resources::insertRecord(session, resource, context.orgId(), context.user().userId, fields, now);
        recordMove(session, context.orgId(), ss(record.value("_id").toString()), opening, "opening", "", now);
        return withQuantity(record, opening);
    });
    announce(context);
    return net::created(item, "Item created successfully!");
}

net::HttpResponse updateItem(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::Edit);
    const auto &resource = *itemResource();
    const auto sentVersion = resources::versionOf(context.body());
    // Stock changes only through moves (sales, receipts, adjustments): the
    // quantity a form sends back is the one it loaded.
    auto changes = resources::withoutServiceFields(resource, context.body());
    changes.remove("quantity");
    if (changes.contains("name")) {
        if (const auto missing = missingName(changes); !missing.empty()) {
            throw ApiError(400, missing, "name");
        }
    }
    const auto now = context.services().clock.nowMs();
    const auto item = context.services().db.write([&](store::Session &session) {
        itemFor(session, context, orgs::Action::Edit);
        const auto record = resources::mergeRecord(session, resource, context.orgId(), context.user().userId,
                                                   context.param("id"), changes, sentVersion, now);
        return withQuantity(record, onHand(session, context.orgId(), context.param("id")));
    });
    announce(context);
    return net::ok(item, "Item updated successfully!");
}

net::HttpResponse importItems(net::Context &context)
{
    return resources::importRecords(
        context, *itemResource(), "items",
        [](QJsonObject &row) {
            if (auto missing = missingName(row); !missing.empty()) {
                return missing;
            }
            const auto opening = openingQuantity(row);
            row.remove("quantity");
            row.insert("openingQuantity", fromMilli(opening));
            return std::string();
        },
        [&context](store::Session &session, const QJsonObject &record) {
            recordMove(session, context.orgId(), ss(record.value("_id").toString()),
                       toMilli(record.value("openingQuantity").toDouble()), "opening", "",
                       context.services().clock.nowMs());
        });
}

net::HttpResponse itemAvailability(net::Context &context)
{
    orgs::requireRight(context.membership(), "items", orgs::Action::View);
    const auto inHand = context.services().db.read([&](store::Session &session) {
        return onHand(session, context.orgId(), itemFor(session, context, orgs::Action::View).id);
    });
    // Nothing is committed or requested until sales and purchase orders reserve stock.
    return net::ok(QJsonObject{
        {"inHand", fromMilli(inHand)}, {"committed", 0}, {"available", fromMilli(inHand)}, {"requested", 0}});
}

} // namespace tamarel::server::inventory
