/*
 * Serves item groups as a generic resource with two hooks. checkFields validates and normalizes
 * the incoming fields, and keepTree checks the resulting record: it fills defaults for a new group
 * and walks the parent chain. Deleting clears the group from every item whose category points at
 * it and removes the group in one database write. It then notifies clients of changes to both
 * groups and items.
 */
#include "server/inventory/ItemGroups.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/inventory/ItemHandlers.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Records.h"
#include "server/resources/ResourceHandlers.h"
#include "server/store/Database.h"

#include <QJsonArray>

#include <set>

namespace tamarel::server::inventory {

namespace {

constexpr const char *kKind = "item_group";
// Row limits for the group list and for the items cleared on delete; rows beyond them are not
// reached.
constexpr std::int64_t kAllGroups = 5000;
constexpr std::int64_t kWholeCatalogue = 1000000;

void checkFields(store::Session &session, const std::string &orgId, QJsonObject &fields)
{
    // The name is checked here only when it is sent, so a partial update without it passes. A new
    // group's name is enforced in keepTree.
    if (fields.contains("name") && fields.value("name").toString().trimmed().isEmpty()) {
        throw ApiError(400, "Name is required", "name");
    }
    if (fields.contains("prefix")) {
        QString prefix;
        // The prefix is upper-cased with every whitespace character dropped, so " ab c" is stored
        // as "ABC".
        for (const auto character : fields.value("prefix").toString().toUpper()) {
            if (!character.isSpace()) {
                prefix.append(character);
            }
        }
        fields.insert("prefix", prefix);
    }
    if (fields.contains("status")) {
        const auto status = fields.value("status").toString();
        if (status != "active" && status != "inactive") {
            throw ApiError::invalidField("status", "must be \"active\" or \"inactive\"");
        }
    }
    // An empty or absent parentId makes a top-level group and skips the lookup. Any other id must
    // be a group of the same organization.
    const auto parentId = fields.value("parentId").toString();
    if (!parentId.isEmpty() && !store::findDocument(session, orgId, kKind, ss(parentId))) {
        throw ApiError(422, "The parent group is not one of this organization's groups", "parentId");
    }
}

// A group under itself, or under one of its own sub-groups, would make a loop
// that no tree can show: refused.
void keepTree(const resources::Change &change, QJsonObject &record)
{
    // No previous record means a new group: its name must not be blank, and its status defaults to
    // "active".
    if (change.before == nullptr) {
        if (record.value("name").toString().trimmed().isEmpty()) {
            throw ApiError(400, "Name is required", "name");
        }
        if (!record.contains("status")) {
            record.insert("status", "active");
        }
    }
    const auto id = ss(record.value("_id").toString());
    // Walks up from the new parent, remembering every id seen, starting with the group's own. If B
    // sits under A and A is given parent B, the walk from A reaches B again and is refused. A
    // parent that cannot be found ends the walk.
    std::set<std::string> seen{id};
    for (auto parent = ss(record.value("parentId").toString()); !parent.empty();) {
        if (!seen.insert(parent).second) {
            throw ApiError(422, "A group cannot sit under itself or one of its sub-groups", "parentId");
        }
        const auto above = store::findDocument(change.session, change.orgId, kKind, parent);
        parent = above ? ss(resources::recordOf(*above).value("parentId").toString()) : std::string();
    }
}

} // namespace

std::shared_ptr<const resources::Resource> itemGroupResource()
{
    static const auto resource =
        std::make_shared<const resources::Resource>(resources::Resource{.path = "item-groups",
                                                                        .kind = kKind,
                                                                        .module = "item_groups",
                                                                        .realtimeType = "item_groups_updated",
                                                                        .prepare = checkFields,
                                                                        .complete = keepTree});
    return resource;
}

net::HttpResponse listItemGroups(net::Context &context)
{
    orgs::requireRight(context.membership(), "item_groups", orgs::Action::View);
    const auto filters = resources::filtersOf(*itemGroupResource(), context.queryItems());
    QJsonArray groups;
    context.read([&](store::Session &session) {
        for (const auto &group : store::listDocuments(session, context.orgId(), kKind, filters, kAllGroups)) {
            groups.append(resources::recordOf(group));
        }
    });
    return net::ok(QJsonObject{{"groups", groups}});
}

net::HttpResponse deleteItemGroup(net::Context &context)
{
    orgs::requireRight(context.membership(), "item_groups", orgs::Action::Delete);
    const auto id = context.param("id");
    const auto now = context.services().clock.nowMs();
    context.services().db.write([&](store::Session &session) {
        const auto group = store::findDocument(session, context.orgId(), kKind, id);
        if (!group) {
            throw ApiError::notFound("Group not found");
        }
        // The first check ignores ownership. This second one uses the loaded group's owner, so a
        // role limited to its own records cannot delete other members' groups.
        orgs::requireRight(context.membership(), "item_groups", orgs::Action::Delete,
                           orgs::RecordOwnership{context.user().userId, group->owner.value_or("")});
        // One child is enough to refuse, so the query asks for a single row.
        if (!store::listDocuments(session, context.orgId(), kKind, {{std::nullopt, "parentId", id}}, 1).empty()) {
            throw ApiError::unprocessable("This group has sub-groups; move or delete them first");
        }
        // Items keep the group id in `category`. Each one is emptied through the item resource,
        // like any other edit, before the group itself is deleted.
        for (const auto &item : store::listDocuments(session, context.orgId(), itemResource()->kind,
                                                     {{std::nullopt, "category", id}}, kWholeCatalogue)) {
            resources::mergeRecord(session, *itemResource(), context.orgId(), context.user().userId, item.id,
                                   {{"category", ""}}, QJsonValue(), now);
        }
        store::deleteDocument(session, context.orgId(), kKind, id);
    });
    // Both announcements follow the write, since items changed as well as groups.
    context.services().hub.publish(context.orgId(), itemGroupResource()->realtimeType);
    context.services().hub.publish(context.orgId(), itemResource()->realtimeType);
    return net::ok(QJsonObject{{"_id", qs(id)}}, "Group deleted");
}

} // namespace tamarel::server::inventory
