#pragma once

#include "server/store/Session.h"

#include <optional>
#include <string>
#include <vector>

namespace tamarel::server::store {

// A business document: its whole record as JSON, plus the columns lists filter and sort on.
struct Document {
    std::string id;
    std::string orgId;
    std::string kind;
    std::optional<std::string> number;
    std::optional<std::string> status;
    std::optional<std::string> docDate;
    std::optional<std::string> partyId;
    std::optional<std::string> owner;
    std::int64_t version = 1;
    std::string body;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

enum class DocumentColumn { Number, Status, DocDate, PartyId, Owner };

// One equality filter of a list: an indexed column, or any field of the JSON record.
struct DocumentFilter {
    std::optional<DocumentColumn> column;
    std::string field; // when no column: a field name of letters, digits and '_'
    std::string value;
};

void insertDocument(Session &session, const Document &document);
std::optional<Document> findDocument(Session &session, const std::string &orgId, const std::string &kind,
                                     const std::string &id);
// Newest first.
std::vector<Document> listDocuments(Session &session, const std::string &orgId, const std::string &kind,
                                    const std::vector<DocumentFilter> &filters, std::int64_t limit);

enum class UpdateOutcome { Updated, Missing, Stale };
// Replaces the record when its stored version is still `expectedVersion`;
// `document.version` must already be the next one.
UpdateOutcome updateDocument(Session &session, const Document &document, std::int64_t expectedVersion);
bool deleteDocument(Session &session, const std::string &orgId, const std::string &kind, const std::string &id);

} // namespace tamarel::server::store
