#pragma once

#include "server/documents/DocumentKind.h"
#include "server/resources/Resource.h"

#include <memory>

namespace tamarel::server::net {
class Router;
}

namespace tamarel::server::documents {

// The kind as a record of the resource engine: path, module, numbering, indexed
// fields and the statuses only the service sets (kept out of bodies).
resources::Resource recordsOf(const DocumentKind &kind);
// The resource a kind is served as: its records, with the kind's figures
// recomputed and its postings made on every save.
resources::Resource resourceOf(const DocumentKind &kind);

// Adds the kind's routes — the engine's five and PATCH /api/<segment>/:id/status,
// which moves the document along one of its declared transitions as a
// compare-and-set on its version (a second, concurrent change gets 409 or 422
// and books nothing) — and returns the resource.
std::shared_ptr<const resources::Resource> addDocumentKind(net::Router &router, const DocumentKind &kind,
                                                           resources::Resource resource);

} // namespace tamarel::server::documents
