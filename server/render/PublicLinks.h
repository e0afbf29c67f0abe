#pragma once

#include "server/net/Router.h"
#include "server/render/PublicDocuments.h"
#include "server/resources/Resource.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <memory>
#include <string>

namespace tamarel::server::render {

// Public links of records the resource engine keeps (quotes, bills). The token is
// the service's alone: 256 random bits, replaced by each share, gone when revoked.

// POST /api/<segment>/:id/public-link: a new token for members who may edit the
// record; answers `publicToken` and its `url`. Refused (422) when the service has
// no public address, before any token changes.
net::Handler sharePublicLink(std::shared_ptr<const resources::Resource> resource, const PublicKind &kind);
// DELETE /api/<segment>/:id/public-link
net::Handler revokePublicLink(std::shared_ptr<const resources::Resource> resource);

// The resource's `prepare`: a saved body never sets the token, so a stale copy
// cannot bring a revoked link back.
void keepPublicTokenOut(store::Session &session, const std::string &orgId, QJsonObject &fields);

} // namespace tamarel::server::render
