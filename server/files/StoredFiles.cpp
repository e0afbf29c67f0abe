/*
 * Stores customer files, with their bytes, in the `files` table of the organization's database and
 * reads them back, and converts between a file's id and the service address that document entries
 * hold. A file is written once by insertFile and read by findFile, which can leave the bytes out
 * when only the details are needed. fileUrl and fileIdOfUrl are inverses for plain alphanumeric
 * ids.
 */
#include "server/files/StoredFiles.h"

#include "server/store/Bytes.h"

#include <algorithm>
#include <cctype>

namespace tamarel::server::files {

namespace {

constexpr std::string_view kUrlPrefix = "/api/documents/";

} // namespace

// The byte column gets its own placeholder and value, both chosen by the session's dialect, while
// every other field binds as an ordinary `?`.
void insertFile(store::Session &session, const StoredFile &file)
{
    const auto dialect = session.dialect();
    // The stored size is taken from the bytes actually kept, not from `file.size`, so the two
    // cannot disagree in the table.
    session.execute("INSERT INTO files (id, org_id, name, content_type, category, doc_type, size, data, created_by, "
                    "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, " +
                        std::string(store::bytesParameter(dialect)) + ", ?, ?)",
                    {file.id, file.orgId, file.name, file.contentType, file.category, file.docType,
                     static_cast<std::int64_t>(file.bytes.size()), store::bytesValue(dialect, file.bytes),
                     file.createdBy, file.createdAt});
}

std::optional<StoredFile> findFile(store::Session &session, const std::string &orgId, const std::string &id,
                                   bool withBytes)
{
    const auto dialect = session.dialect();
    // Without bytes, the query selects an empty literal in their place, so the row keeps the same
    // columns and `created_by` and `created_at` stay at indexes 6 and 7.
    const auto rows = session.query("SELECT name, content_type, category, doc_type, size, " +
                                        (withBytes ? store::bytesColumn(dialect, "data") : std::string("''")) +
                                        ", created_by, created_at FROM files WHERE id = ? AND org_id = ?",
                                    {id, orgId});
    if (rows.empty()) {
        return std::nullopt;
    }
    const auto &row = rows.front();
    return StoredFile{.id = id,
                      .orgId = orgId,
                      .name = row.text(0),
                      .contentType = row.text(1),
                      .category = row.text(2),
                      .docType = row.text(3),
                      .size = row.integer(4),
                      .bytes = store::bytesOf(dialect, row.text(5)),
                      .createdBy = row.text(6),
                      .createdAt = row.integer(7)};
}

std::string fileUrl(const std::string &id)
{
    return std::string(kUrlPrefix) + id;
}

// For example, "/api/documents/ab12" gives "ab12", while "/api/documents/a/b", an empty id, or a
// full outside address gives nothing.
std::optional<std::string> fileIdOfUrl(std::string_view url)
{
    if (!url.starts_with(kUrlPrefix)) {
        return std::nullopt;
    }
    const auto id = url.substr(kUrlPrefix.size());
    // Only letters and digits, at most 64 of them, are accepted, so the id cannot carry a path or
    // query of its own.
    const bool plain = !id.empty() && id.size() <= 64 &&
                       std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    return plain ? std::optional<std::string>(id) : std::nullopt;
}

} // namespace tamarel::server::files
