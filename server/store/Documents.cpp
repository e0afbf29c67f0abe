/*
 * Maps business documents to and from the documents table through a Session, with every statement
 * parameterized and scoped to one organization and kind. kColumns and fromRow share one column
 * order, which insertDocument's twelve placeholders also follow. listDocuments builds its WHERE
 * clause from indexed columns or checked JSON field names. updateDocument does an optimistic
 * version check and re-reads the row only when nothing changed.
 */
#include "server/store/Documents.h"

#include "server/core/ApiError.h"

namespace tamarel::server::store {

namespace {

// Order matters: fromRow reads these by position and insertDocument binds its values in this
// order.
constexpr const char *kColumns =
    "id, org_id, kind, number, status, doc_date, party_id, owner, version, body, created_at, updated_at";

// Indices follow kColumns; number, status, doc_date, party_id and owner may be NULL, the rest are
// read as required.
Document fromRow(const Row &row)
{
    return Document{row.text(0),         row.text(1),         row.text(2),         row.optionalText(3),
                    row.optionalText(4), row.optionalText(5), row.optionalText(6), row.optionalText(7),
                    row.integer(8),      row.text(9),         row.integer(10),     row.integer(11)};
}

// Binds an absent optional as a null Value rather than an empty string.
Value optional(const std::optional<std::string> &value)
{
    return value ? Value{*value} : Value{nullptr};
}

const char *columnName(DocumentColumn column)
{
    switch (column) {
    case DocumentColumn::Number:
        return "number";
    case DocumentColumn::Status:
        return "status";
    case DocumentColumn::DocDate:
        return "doc_date";
    case DocumentColumn::PartyId:
        return "party_id";
    case DocumentColumn::Owner:
        return "owner";
    }
    return "id";
}

// Accepts 1 to 64 ASCII letters, digits or '_'; listDocuments splices the field's expression into
// the SQL text, so only names passing here reach it.
bool isFieldName(const std::string &field)
{
    if (field.empty() || field.size() > 64) {
        return false;
    }
    for (const char c : field) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

} // namespace

void insertDocument(Session &session, const Document &d)
{
    session.execute(std::string("INSERT INTO documents (") + kColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {d.id, d.orgId, d.kind, optional(d.number), optional(d.status), optional(d.docDate),
                     optional(d.partyId), optional(d.owner), d.version, d.body, d.createdAt, d.updatedAt});
}

std::optional<Document> findDocument(Session &session, const std::string &orgId, const std::string &kind,
                                     const std::string &id)
{
    const auto rows =
        session.query(std::string("SELECT ") + kColumns + " FROM documents WHERE id = ? AND org_id = ? AND kind = ?",
                      {id, orgId, kind});
    if (rows.empty()) {
        return std::nullopt;
    }
    return fromRow(rows.front());
}

std::vector<Document> listDocuments(Session &session, const std::string &orgId, const std::string &kind,
                                    const std::vector<DocumentFilter> &filters, std::int64_t limit)
{
    std::string sql = std::string("SELECT ") + kColumns + " FROM documents WHERE org_id = ? AND kind = ?";
    std::vector<Value> params{orgId, kind};
    for (const auto &filter : filters) {
        if (filter.column) {
            sql += std::string(" AND ") + columnName(*filter.column) + " = ?";
        } else {
            if (!isFieldName(filter.field)) {
                throw ApiError::invalidField(filter.field, "is not a field that lists can be filtered by");
            }
            // Example: filters Status "draft" and field "ref" "X" give "... AND status = ? AND
            // <expr> = ?" with params org, kind, "draft", path of "ref", "X", limit; the path goes
            // before the value to match the expression's place ahead of "= ?".
            sql += " AND " + std::string(session.jsonFieldExpression(filter.field)) + " = ?";
            params.emplace_back(session.jsonFieldPath(filter.field));
        }
        params.emplace_back(filter.value);
    }
    // id breaks ties between rows created in the same millisecond, so the order is stable.
    sql += " ORDER BY created_at DESC, id DESC LIMIT ?";
    params.emplace_back(limit);

    std::vector<Document> documents;
    for (const auto &row : session.query(sql, params)) {
        documents.push_back(fromRow(row));
    }
    return documents;
}

UpdateOutcome updateDocument(Session &session, const Document &d, std::int64_t expectedVersion)
{
    const auto changed = session.execute(
        "UPDATE documents SET number = ?, status = ?, doc_date = ?, party_id = ?, owner = ?, version = ?, body = ?, "
        "updated_at = ? WHERE id = ? AND org_id = ? AND kind = ? AND version = ?",
        {optional(d.number), optional(d.status), optional(d.docDate), optional(d.partyId), optional(d.owner), d.version,
         d.body, d.updatedAt, d.id, d.orgId, d.kind, expectedVersion});
    // One row changes only when id, org, kind and stored version all match.
    if (changed == 1) {
        return UpdateOutcome::Updated;
    }
    // The re-read tells a document whose version moved on (Stale) from one that is gone or outside
    // this org and kind (Missing).
    return findDocument(session, d.orgId, d.kind, d.id) ? UpdateOutcome::Stale : UpdateOutcome::Missing;
}

bool deleteDocument(Session &session, const std::string &orgId, const std::string &kind, const std::string &id)
{
    // Scoped by org and kind, so an id from elsewhere deletes nothing and returns false.
    return session.execute("DELETE FROM documents WHERE id = ? AND org_id = ? AND kind = ?", {id, orgId, kind}) == 1;
}

} // namespace tamarel::server::store
