/*
 * Runs the organization-wide search. One query is issued per search kind that the member may view,
 * in the order the kinds are given. Each query matches the shared LIKE pattern against the
 * lowercased text of every match field, using the session's JSON field expression. Each row found
 * becomes a `{type, id, title, subtitle}` entry built from the stored body. Member accounts are
 * searched last with the same pattern.
 */
#include "server/search/Search.h"

#include "server/core/Json.h"
#include "server/orgs/Rights.h"

#include "common/rights/RoleRules.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tamarel::server::search {

namespace {

// A field's text; a dotted path reads inside nested objects ("billTo.name").
QString textAt(const QJsonObject &record, const std::string &path)
{
    // For "billTo.name" every name but the last is opened as an object. A missing or non-object
    // step yields an empty object, so the result is empty text rather than an error.
    const QStringList names = qs(path).split(u'.');
    QJsonObject object = record;
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        object = object.value(names[i]).toObject();
    }
    // A value that is not a string (a number, say) also reads as empty.
    return object.value(names.last()).toString().trimmed();
}

QString firstPresent(const QJsonObject &record, const std::vector<std::string> &fields)
{
    for (const auto &field : fields) {
        const auto text = textAt(record, field);
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

// For fields reading "Acme" and "TRN 1", with one empty field between them, the result is "Acme ·
// TRN 1".
QString joinedPresent(const QJsonObject &record, const std::vector<std::string> &fields)
{
    QStringList parts;
    for (const auto &field : fields) {
        const auto text = textAt(record, field);
        if (!text.isEmpty()) {
            parts << text;
        }
    }
    return parts.join(QStringLiteral(" · "));
}

void searchKind(store::Session &session, const SearchKind &kind, const Membership &member, const Principal &user,
                const std::string &pattern, QJsonArray &results)
{
    // A kind with no match fields is skipped because the OR group would otherwise be empty,
    // leaving "AND ()" in the SQL.
    if (!orgs::hasRight(member, kind.module, orgs::Action::View) || kind.matchFields.empty()) {
        return;
    }
    std::string sql = "SELECT id, body FROM documents WHERE org_id = ? AND kind = ? AND (";
    std::vector<store::Value> params{member.orgId, kind.kind};
    for (std::size_t i = 0; i < kind.matchFields.size(); ++i) {
        // Each expression carries its own "?" for the field path, ahead of the LIKE "?". The path
        // and pattern parameters are therefore pushed in that order for every field.
        sql += (i == 0 ? "" : " OR ") + std::string("LOWER(") +
               std::string(session.jsonFieldExpression(kind.matchFields[i])) + ") LIKE ? ESCAPE '\\'";
        params.emplace_back(session.jsonFieldPath(kind.matchFields[i]));
        params.emplace_back(pattern);
    }
    sql += ")";
    // Roles limited to their own records see only rows whose owner is this user.
    if (orgs::seesOwnRecordsOnly(member, kind.module)) {
        sql += " AND owner = ?";
        params.emplace_back(user.userId);
    }
    // Newest first, with id breaking ties, so the same query returns the same 10 rows each time.
    sql += " ORDER BY created_at DESC, id DESC LIMIT ?";
    params.emplace_back(kResultsPerKind);
    for (const auto &row : session.query(sql, params)) {
        // A body that does not parse gives an empty object, so its title and subtitle come out
        // empty.
        const auto record = QJsonDocument::fromJson(QByteArray::fromStdString(row.text(1))).object();
        results.append(QJsonObject{{"type", qs(kind.type)},
                                   {"id", qs(row.text(0))},
                                   {"title", firstPresent(record, kind.titleFields)},
                                   {"subtitle", joinedPresent(record, kind.subtitleFields)}});
    }
}

void searchMembers(store::Session &session, const Membership &member, const std::string &pattern, QJsonArray &results)
{
    for (const auto &row : session.query("SELECT u.id, u.user_id, m.role FROM memberships m "
                                         "JOIN users u ON u.id = m.user_key "
                                         "WHERE m.org_id = ? AND u.user_id_key LIKE ? ESCAPE '\\' "
                                         "ORDER BY u.user_id_key LIMIT ?",
                                         {member.orgId, pattern, kResultsPerKind})) {
        // The subtitle shows the member's role label, not the raw role value.
        results.append(QJsonObject{{"type", "member"},
                                   {"id", qs(row.text(0))},
                                   {"title", qs(row.text(1))},
                                   {"subtitle", rights::roleLabel(qs(row.text(2)))}});
    }
}

} // namespace

std::string containsPattern(const std::string &text)
{
    // For "50%_Off" the result is "%50\%\_off%". Lowercasing happens on the QString first. The
    // UTF-8 bytes are then copied, and only ASCII '%', '_' and '\' match the escape test.
    std::string pattern = "%";
    for (const char c : ss(qs(text).toLower())) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "%";
}

QJsonArray searchOrganization(store::Session &session, const std::vector<SearchKind> &kinds, const Membership &member,
                              const Principal &user, const std::string &text)
{
    QJsonArray results;
    // Built once and reused for every kind and for members.
    const auto pattern = containsPattern(text);
    for (const auto &kind : kinds) {
        searchKind(session, kind, member, user, pattern, results);
    }
    searchMembers(session, member, pattern, results);
    return results;
}

} // namespace tamarel::server::search
