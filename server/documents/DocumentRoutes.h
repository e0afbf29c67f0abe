#pragma once

#include "server/approvals/Desk.h"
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

// The document as approval triggers weigh it: its total in the base currency
// (422 for a foreign currency without a rate) and its party's name.
approvals::Facts approvalFacts(store::Session &session, const DocumentKind &kind, const std::string &orgId,
                               const QJsonObject &record);

// Carries out approved changes of the kind's documents, and decided requests to
// approve one (the kind's "approve" move, or its "reject" move when it has one).
approvals::Runner heldDocuments(std::shared_ptr<const resources::Resource> resource, const DocumentKind &kind);

// Adds the kind's routes — the engine's five and PATCH /api/<segment>/:id/status,
// which moves the document along one of its declared transitions as a
// compare-and-set on its version (a second, concurrent change gets 409 or 422
// and books nothing) — and returns the resource.
std::shared_ptr<const resources::Resource> addDocumentKind(net::Router &router, const DocumentKind &kind,
                                                           resources::Resource resource);

} // namespace tamarel::server::documents
