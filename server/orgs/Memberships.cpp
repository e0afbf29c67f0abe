#include "server/orgs/Memberships.h"

#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"

#include <QJsonDocument>

namespace tamarel::server::orgs {

std::optional<Membership> findMembership(store::Session &session, const std::string &userKey, const std::string &orgId)
{
    const auto rows = session.query("SELECT role FROM memberships WHERE org_id = ? AND user_key = ?", {orgId, userKey});
    if (rows.empty()) {
        return std::nullopt;
    }
    return Membership{orgId, rows.front().text(0)};
}

std::vector<std::string> memberKeys(store::Session &session, const std::string &orgId)
{
    std::vector<std::string> keys;
    for (const auto &row : session.query("SELECT user_key FROM memberships WHERE org_id = ?", {orgId})) {
        keys.push_back(row.text(0));
    }
    return keys;
}

void addMember(store::Session &session, const std::string &orgId, const std::string &userKey, const std::string &role,
               std::int64_t now)
{
    session.execute("INSERT INTO memberships (org_id, user_key, role, created_at) VALUES (?, ?, ?, ?)",
                    {orgId, userKey, role, now});
}

QJsonArray organizationsOf(store::Session &session, const std::string &userKey)
{
    QJsonArray list;
    for (const auto &row : session.query("SELECT o.id, o.name, o.body, m.role FROM memberships m "
                                         "JOIN organizations o ON o.id = m.org_id "
                                         "WHERE m.user_key = ? ORDER BY m.created_at, o.id",
                                         {userKey})) {
        const auto body = QJsonDocument::fromJson(QByteArray::fromStdString(row.text(2))).object();
        list.append(QJsonObject{{"_id", qs(row.text(0))},
                                {"name", qs(row.text(1))},
                                {"role", qs(row.text(3))},
                                {"rolePermissions", body.value("rolePermissions").toObject()},
                                {"customRoles", body.value("customRoles").toArray()}});
    }
    return list;
}

QJsonObject insertOrganization(store::Session &session, const Principal &creator, QJsonObject fields, std::int64_t now)
{
    const auto id = randomId();
    fields.insert("_id", qs(id));
    fields.insert("createdBy", qs(creator.userId));
    fields.insert("createdAt", qs(isoTime(now)));
    fields.insert("updatedAt", qs(isoTime(now)));
    fields.insert("version", 1);
    if (!fields.value("rolePermissions").isObject()) {
        fields.insert("rolePermissions", QJsonObject{});
    }
    if (!fields.value("customRoles").isArray()) {
        fields.insert("customRoles", QJsonArray{"sales_rep"});
    }
    session.execute("INSERT INTO organizations (id, name, body, version, created_by, created_at, updated_at) "
                    "VALUES (?, ?, ?, 1, ?, ?, ?)",
                    {id, ss(fields.value("name").toString()), toJson(fields), creator.userKey, now, now});
    addMember(session, id, creator.userKey, "owner", now);
    return fields;
}

} // namespace tamarel::server::orgs
