#pragma once

#include "server/store/Session.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tamarel::server::files {

// A file an organization uploaded, kept in the database with its bytes. The
// category ("erp/customers") only sorts files; nothing is ever stored under it.
struct StoredFile {
    std::string id;
    std::string orgId;
    std::string name;
    std::string contentType;
    std::string category;
    std::string docType;
    std::int64_t size = 0;
    std::string bytes; // empty when read without them
    std::string createdBy;
    std::int64_t createdAt = 0;
};

void insertFile(store::Session &session, const StoredFile &file);
// The file with this id in this organization; another organization's id is not found.
std::optional<StoredFile> findFile(store::Session &session, const std::string &orgId, const std::string &id,
                                   bool withBytes = true);

// The service's own address of a stored file: what a document entry's `url` holds.
std::string fileUrl(const std::string &id);
// The id in such an address; nothing for any other text (an outside URL above all).
std::optional<std::string> fileIdOfUrl(std::string_view url);

} // namespace tamarel::server::files
