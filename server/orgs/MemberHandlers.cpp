/*
 * HTTP handlers for an organization's members. The two changing handlers first require the Manage
 * right. Then, inside one database write, they load the member, apply the Memberships rule checks
 * and store a notification for the affected member. The notification is pushed only after the
 * write returns, so any check that throws leaves nothing stored and nothing sent.
 */
#include "server/orgs/MemberHandlers.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/notifications/Notifications.h"
#include "server/orgs/Memberships.h"
#include "server/orgs/Organizations.h"
#include "server/orgs/Rights.h"
#include "server/store/Database.h"

#include "common/rights/RoleRules.h"

namespace tamarel::server::orgs {

namespace {

Member memberNamed(store::Session &session, const net::Context &context)
{
    // The userId path parameter may be a login or an e-mail, matched case-insensitively. Someone
    // who is not a member of this organization gets a 404.
    auto member = findMember(session, context.orgId(), context.param("userId"));
    if (!member) {
        throw ApiError::notFound("Member not found");
    }
    return *member;
}

std::string organizationName(store::Session &session, const std::string &orgId)
{
    // An organization body without a name yields an empty string.
    return ss(loadOrganization(session, orgId).body.value("name").toString());
}

} // namespace

net::HttpResponse listMembers(net::Context &context)
{
    const auto &orgId = context.orgId();
    return net::ok(context.services().db.read([&](store::Session &session) { return membersOf(session, orgId); }));
}

net::HttpResponse changeMemberRole(net::Context &context)
{
    const auto &actor = context.membership();
    // This runs before the write is opened, so a caller without the right is refused before any
    // database work.
    requireRight(actor, OrgRight::Manage);
    const auto role = requiredString(context.body(), "role");
    auto &services = context.services();
    const auto now = services.clock.nowMs();
    const auto delivery = services.db.write([&](store::Session &session) {
        const auto organization = loadOrganization(session, actor.orgId, true);
        // isGivableRole never accepts "owner", so owner is let through here and left to
        // changeRole, which allows it only when the actor is an owner.
        if (role != "owner" && !isGivableRole(organization.body, role)) {
            throw ApiError::invalidField("role", "is not a role of this organization");
        }
        // The role is validated before the member is looked up, so an invalid role is reported
        // even when the member is unknown.
        const auto member = memberNamed(session, context);
        changeRole(session, actor, member, role);
        const auto name = ss(organization.body.value("name").toString());
        // The notification row goes into the same transaction as the role change, so both commit
        // or neither does.
        return notifications::addNotification(
            session,
            {member.userKey, actor.orgId, "role_changed", "Role changed",
             "Your role in " + name + " is now " + ss(rights::roleLabel(qs(role))) + ".",
             QJsonObject{{"role", qs(role)}, {"changedBy", qs(context.user().userId)}}},
            now);
    });
    // Runs only after the write has returned.
    notifications::deliver(services.hub, {delivery});
    // The reply echoes the userId parameter exactly as it was sent, not the member's stored login.
    return net::ok(QJsonObject{{"userId", qs(context.param("userId"))}, {"role", qs(role)}}, "Role updated");
}

net::HttpResponse removeMember(net::Context &context)
{
    const auto &actor = context.membership();
    requireRight(actor, OrgRight::Manage);
    auto &services = context.services();
    const auto now = services.clock.nowMs();
    const auto delivery = services.db.write([&](store::Session &session) {
        // The name is read before the removal so the message can name the organization.
        const auto name = organizationName(session, actor.orgId);
        const auto member = memberNamed(session, context);
        // This call enforces the owner rules and throws before the notification below is stored.
        orgs::removeMember(session, actor, member);
        // The removed member still gets a notification tied to this organization, even though they
        // no longer belong to it.
        return notifications::addNotification(session,
                                              {member.userKey, actor.orgId, "removed", "Removed from organization",
                                               "You were removed from " + name + ".",
                                               QJsonObject{{"removedBy", qs(context.user().userId)}}},
                                              now);
    });
    notifications::deliver(services.hub, {delivery});
    return net::ok(QJsonObject{{"userId", qs(context.param("userId"))}}, "Member removed");
}

} // namespace tamarel::server::orgs
