/*
 * Stores approval requests and their decisions through store::Session, every query scoped by
 * org_id so an id from another organization is never found. Requests go into approval_requests and
 * decisions into approval_decisions. kColumns fixes the column order shared by the insert and
 * every select, and requestOf reads rows by that position. saveRequest applies optimistic
 * versioning, while reopenRequest resets a request and discards its earlier decisions. memberRoles
 * and shownName read memberships and users.
 */
#include "server/approvals/Requests.h"

#include "server/core/Json.h"

namespace tamarel::server::approvals {

namespace {

// The position of each column here must match the bound values in insertRequest and the indices in
// requestOf; reordering one without the others misreads rows.
constexpr const char *kColumns =
    "id, org_id, doc_type, module, action, target_id, target_version, status, current_step, "
    "requested_by_key, requested_by, body, version, created_at, updated_at";

// The body is parsed from its stored JSON text, and current_step is narrowed to int.
Request requestOf(const store::Row &row)
{
    return Request{.id = row.text(0),
                   .orgId = row.text(1),
                   .docType = row.text(2),
                   .module = row.text(3),
                   .action = row.text(4),
                   .targetId = row.text(5),
                   .targetVersion = row.integer(6),
                   .status = row.text(7),
                   .currentStep = static_cast<int>(row.integer(8)),
                   .requestedByKey = row.text(9),
                   .requestedBy = row.text(10),
                   .body = parseObject(row.text(11)),
                   .version = row.integer(12),
                   .createdAt = row.integer(13),
                   .updatedAt = row.integer(14)};
}

} // namespace

// Version and timestamps are written exactly as the caller set them.
void insertRequest(store::Session &session, const Request &request)
{
    session.execute("INSERT INTO approval_requests (" + std::string(kColumns) +
                        ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {request.id, request.orgId, request.docType, request.module, request.action, request.targetId,
                     request.targetVersion, request.status, std::int64_t{request.currentStep}, request.requestedByKey,
                     request.requestedBy, toJson(request.body), request.version, request.createdAt, request.updatedAt});
}

std::optional<Request> findRequest(store::Session &session, const std::string &orgId, const std::string &id)
{
    const auto rows = session.query(
        "SELECT " + std::string(kColumns) + " FROM approval_requests WHERE org_id = ? AND id = ?", {orgId, id});
    if (rows.empty()) {
        return std::nullopt;
    }
    return requestOf(rows.front());
}

// Newest first, with id breaking ties between equal created_at values so the order is stable;
// limit caps the rows returned either way.
std::vector<Request> listRequests(store::Session &session, const std::string &orgId, bool pendingOnly,
                                  std::int64_t limit)
{
    const auto rows =
        pendingOnly
            ? session.query("SELECT " + std::string(kColumns) +
                                " FROM approval_requests WHERE org_id = ? AND status = 'pending' "
                                "ORDER BY created_at DESC, id DESC LIMIT ?",
                            {orgId, limit})
            : session.query("SELECT " + std::string(kColumns) +
                                " FROM approval_requests WHERE org_id = ? ORDER BY created_at DESC, id DESC LIMIT ?",
                            {orgId, limit});
    std::vector<Request> requests;
    for (const auto &row : rows) {
        requests.push_back(requestOf(row));
    }
    return requests;
}

// The update matches only while the stored version still equals the in-memory one. For example, a
// request read at version 3 writes version 4. If another save already made it 4, no row changes,
// false is returned and the in-memory request keeps version 3.
bool saveRequest(store::Session &session, Request &request)
{
    const auto changed = session.execute(
        "UPDATE approval_requests SET status = ?, current_step = ?, body = ?, version = ?, updated_at = ? "
        "WHERE org_id = ? AND id = ? AND version = ?",
        {request.status, std::int64_t{request.currentStep}, toJson(request.body), request.version + 1,
         request.updatedAt, request.orgId, request.id, request.version});
    if (changed == 1) {
        ++request.version;
    }
    return changed == 1;
}

// Earlier decisions are deleted first so old approvals do not count towards the reopened request.
// The update overwrites every field, including created_at, and bumps the version in SQL without
// checking it.
void reopenRequest(store::Session &session, Request &request)
{
    session.execute("DELETE FROM approval_decisions WHERE org_id = ? AND request_id = ?", {request.orgId, request.id});
    session.execute("UPDATE approval_requests SET doc_type = ?, module = ?, action = ?, target_id = ?, "
                    "target_version = ?, status = ?, current_step = ?, requested_by_key = ?, requested_by = ?, "
                    "body = ?, version = version + 1, created_at = ?, updated_at = ? WHERE org_id = ? AND id = ?",
                    {request.docType, request.module, request.action, request.targetId, request.targetVersion,
                     request.status, std::int64_t{request.currentStep}, request.requestedByKey, request.requestedBy,
                     toJson(request.body), request.createdAt, request.updatedAt, request.orgId, request.id});
    // The version was computed by the database, so it is read back to keep the in-memory request
    // in step for a later saveRequest.
    request.version = findRequest(session, request.orgId, request.id)->version;
}

// One decision per user per step: an existing row returns false and writes nothing. The check and
// the insert run in the caller's session.
bool addDecision(store::Session &session, const Request &request, const Decision &decision)
{
    const auto existing =
        session.query("SELECT 1 FROM approval_decisions WHERE org_id = ? AND request_id = ? AND step = ? AND "
                      "user_key = ?",
                      {request.orgId, request.id, std::int64_t{decision.step}, decision.userKey});
    if (!existing.empty()) {
        return false;
    }
    session.execute("INSERT INTO approval_decisions (org_id, request_id, step, user_key, user_id, verdict, note, "
                    "decided_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {request.orgId, request.id, std::int64_t{decision.step}, decision.userKey, decision.userId,
                     decision.verdict, decision.note, decision.at});
    return true;
}

std::vector<Decision> decisionsOf(store::Session &session, const std::string &orgId, const std::string &requestId)
{
    std::vector<Decision> decisions;
    // Ordered by decision time, then by step.
    for (const auto &row : session.query("SELECT step, user_key, user_id, verdict, note, decided_at "
                                         "FROM approval_decisions WHERE org_id = ? AND request_id = ? "
                                         "ORDER BY decided_at, step",
                                         {orgId, requestId})) {
        decisions.push_back(
            {static_cast<int>(row.integer(0)), row.text(1), row.text(2), row.text(3), row.text(4), row.integer(5)});
    }
    return decisions;
}

std::vector<std::pair<std::string, std::string>> memberRoles(store::Session &session, const std::string &orgId)
{
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto &row : session.query("SELECT user_key, role FROM memberships WHERE org_id = ?", {orgId})) {
        members.emplace_back(row.text(0), row.text(1));
    }
    return members;
}

// Falls back to the login id when the name is empty; an unknown user gives an empty string.
std::string shownName(store::Session &session, const std::string &userKey)
{
    const auto rows = session.query("SELECT name, user_id FROM users WHERE id = ?", {userKey});
    if (rows.empty()) {
        return {};
    }
    return rows.front().text(0).empty() ? rows.front().text(1) : rows.front().text(0);
}

} // namespace tamarel::server::approvals
