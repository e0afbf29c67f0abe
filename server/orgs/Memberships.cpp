/*
 * Reads and changes the memberships table, which links user keys to organizations with a role.
 * Lookups join users for logins and organizations for names and role settings. changeRole and
 * removeMember enforce the owner rules: only an owner may touch or create an owner, and the last
 * owner can't be demoted or removed. Every function runs on a caller-given Session, so a rule
 * check and the change it guards share one transaction.
 */
#include "server/orgs/Memberships.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"

#include <QJsonDocument>

namespace tamarel::server::orgs {

namespace {

QJsonObject parsed(const std::string &json)
{
    // Text that is not valid JSON, or not a JSON object, gives an empty object, so any field read
    // from it is missing.
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

// Logins and e-mails are kept with an ASCII lower-case key for lookups.
std::string lookupKey(std::string text)
{
    for (auto &c : text) {
        // Only ASCII A–Z change; bytes of multibyte UTF-8 characters are left alone, so "ÉLAN"
        // becomes "Élan".
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool isManagerRole(const std::string &role)
{
    return role == "owner" || role == "admin";
}

std::int64_t ownerCount(store::Session &session, const std::string &orgId)
{
    // COUNT(*) returns exactly one row even when there are no owners, so front() always has a row
    // to read.
    return session.query("SELECT COUNT(*) FROM memberships WHERE org_id = ? AND role = 'owner'", {orgId})
        .front()
        .integer(0);
}

void keepAnOwner(store::Session &session, const std::string &orgId, const Member &member)
{
    // Only an owner member can trip this check. It counts owners before the change: with two
    // owners the change proceeds, with one it throws a 422.
    if (member.role == "owner" && ownerCount(session, orgId) <= 1) {
        throw ApiError::unprocessable("An organization needs at least one owner. Make someone else owner first.");
    }
}

} // namespace

std::optional<Membership> findMembership(store::Session &session, const std::string &userKey, const std::string &orgId)
{
    const auto rows = session.query("SELECT role FROM memberships WHERE org_id = ? AND user_key = ?", {orgId, userKey});
    if (rows.empty()) {
        return std::nullopt;
    }
    Membership membership{orgId, rows.front().text(0), {}};
    // Owners and admins may do everything: only other roles need the organization's rules.
    if (!isManagerRole(membership.role)) {
        const auto body = session.query("SELECT body FROM organizations WHERE id = ?", {orgId});
        // If the organization row is missing, rolePermissions stays empty.
        if (!body.empty()) {
            membership.rolePermissions = parsed(body.front().text(0)).value("rolePermissions").toObject();
        }
    }
    return membership;
}

std::vector<std::string> memberKeys(store::Session &session, const std::string &orgId)
{
    std::vector<std::string> keys;
    for (const auto &row : session.query("SELECT user_key FROM memberships WHERE org_id = ?", {orgId})) {
        keys.push_back(row.text(0));
    }
    return keys;
}

std::vector<std::string> managerKeys(store::Session &session, const std::string &orgId)
{
    std::vector<std::string> keys;
    for (const auto &row :
         session.query("SELECT user_key FROM memberships WHERE org_id = ? AND role IN ('owner', 'admin')", {orgId})) {
        keys.push_back(row.text(0));
    }
    return keys;
}

void addMember(store::Session &session, const std::string &orgId, const std::string &userKey, const std::string &role,
               const std::string &invitedBy, std::int64_t now)
{
    session.execute("INSERT INTO memberships (org_id, user_key, role, invited_by, created_at) VALUES (?, ?, ?, ?, ?)",
                    {orgId, userKey, role, invitedBy, now});
}

QJsonArray organizationsOf(store::Session &session, const std::string &userKey)
{
    QJsonArray list;
    // Sorted by when the membership was created, with the org id breaking ties, so the oldest
    // membership comes first.
    for (const auto &row : session.query("SELECT o.id, o.name, o.body, m.role FROM memberships m "
                                         "JOIN organizations o ON o.id = m.org_id "
                                         "WHERE m.user_key = ? ORDER BY m.created_at, o.id",
                                         {userKey})) {
        // The name comes from its own column, while role permissions and custom roles come from
        // the JSON body.
        const auto body = parsed(row.text(2));
        list.append(QJsonObject{{"_id", qs(row.text(0))},
                                {"name", qs(row.text(1))},
                                {"role", qs(row.text(3))},
                                {"rolePermissions", body.value("rolePermissions").toObject()},
                                {"customRoles", body.value("customRoles").toArray()}});
    }
    return list;
}

QJsonArray membersOf(store::Session &session, const std::string &orgId)
{
    QJsonArray list;
    for (const auto &row : session.query("SELECT u.id, u.user_id, m.role, m.created_at, m.invited_by "
                                         "FROM memberships m JOIN users u ON u.id = m.user_key "
                                         "WHERE m.org_id = ? ORDER BY m.created_at, u.user_id",
                                         {orgId})) {
        QJsonObject member{{"_id", qs(row.text(0))},
                           {"userId", qs(row.text(1))},
                           {"role", qs(row.text(2))},
                           {"joinedAt", qs(isoTime(row.integer(3)))}};
        // An empty invited_by leaves the key out rather than sending an empty string.
        if (!row.text(4).empty()) {
            member.insert("invitedBy", qs(row.text(4)));
        }
        list.append(member);
    }
    return list;
}

std::optional<Member> findMember(store::Session &session, const std::string &orgId, const std::string &login)
{
    // Matches either the login key or the e-mail key, both lower-cased by lookupKey, so "Ana" and
    // "ana" find the same member. If several rows match, only the first is used.
    const auto rows = session.query("SELECT u.id, u.user_id, m.role FROM memberships m "
                                    "JOIN users u ON u.id = m.user_key "
                                    "WHERE m.org_id = ? AND (u.user_id_key = ? OR u.email_key = ?)",
                                    {orgId, lookupKey(login), lookupKey(login)});
    if (rows.empty()) {
        return std::nullopt;
    }
    return Member{rows.front().text(0), rows.front().text(1), rows.front().text(2)};
}

void changeRole(store::Session &session, const Membership &actor, const Member &member, const std::string &role)
{
    // A change that involves owner on either side needs an owner actor. An admin may move a member
    // to viewer, but may not demote an owner or promote anyone to owner.
    if ((member.role == "owner" || role == "owner") && actor.role != "owner") {
        throw ApiError::forbidden("Only an owner may change who owns the organization");
    }
    // Making someone owner never reduces the number of owners, so the count check is skipped; any
    // other role given to the sole owner throws.
    if (role != "owner") {
        keepAnOwner(session, actor.orgId, member);
    }
    session.execute("UPDATE memberships SET role = ? WHERE org_id = ? AND user_key = ?",
                    {role, actor.orgId, member.userKey});
}

void removeMember(store::Session &session, const Membership &actor, const Member &member)
{
    // Admins can remove other members but not an owner.
    if (member.role == "owner" && actor.role != "owner") {
        throw ApiError::forbidden("Only an owner may remove an owner");
    }
    // This runs for every member but throws only when the member is the last owner, which also
    // stops the sole owner from removing themself.
    keepAnOwner(session, actor.orgId, member);
    session.execute("DELETE FROM memberships WHERE org_id = ? AND user_key = ?", {actor.orgId, member.userKey});
}

bool isGivableRole(const QJsonObject &organization, const std::string &role)
{
    // Built-in roles other than owner are always givable, whatever customRoles holds.
    if (role == "admin" || role == "member" || role == "viewer" || role == "sales_rep") {
        return true;
    }
    // "owner" is refused even if customRoles lists it. Custom roles must match exactly, including
    // letter case.
    return role != "owner" && organization.value("customRoles").toArray().contains(qs(role));
}

} // namespace tamarel::server::orgs
