#pragma once

#include "server/documents/DocumentKind.h"
#include "server/resources/Resource.h"

#include <memory>

namespace tamarel::server::net {
class Router;
}

namespace tamarel::server::documents {

// The resource a kind is served as: the engine's list, get, create, update and
// delete, with the kind's figures recomputed and its postings made on every save,
// and the statuses only the service sets kept out of bodies.
resources::Resource resourceOf(const DocumentKind &kind);

// Adds the kind's routes — the engine's five and PATCH /api/<segment>/:id/status,
// which moves the document along one of its declared transitions as a
// compare-and-set on its version (a second, concurrent change gets 409 or 422
// and books nothing) — and returns the resource.
std::shared_ptr<const resources::Resource> addDocumentKind(net::Router &router, const DocumentKind &kind,
                                                           resources::Resource resource);

} // namespace tamarel::server::documents
