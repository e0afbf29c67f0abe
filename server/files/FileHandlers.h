#pragma once

#include "server/net/Http.h"

#include <cstddef>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::files {

// The largest file a customer document may be, and the upload body around it.
inline constexpr std::size_t kDocumentBytes = 10 * 1024 * 1024;
inline constexpr std::size_t kUploadBodyLimit = kDocumentBytes + 64 * 1024;

// POST /api/documents/upload, multipart: `file`, `folder` (a category), `docType`.
// Keeps the bytes and answers the file's `id`, its service `url`, `size`, `name`, `type`.
net::HttpResponse uploadDocument(net::Context &context);

// GET /api/documents/:id: the bytes, to members who may view customers. Only the
// types a viewer can show safely keep their own type; the rest download as bytes.
net::HttpResponse downloadDocument(net::Context &context);

// GET /api/documents/proxy?id= (or ?url= holding the service's own address of a
// file): the same bytes. Nothing else is ever fetched.
net::HttpResponse proxyDocument(net::Context &context);

} // namespace tamarel::server::files
