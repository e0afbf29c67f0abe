#pragma once

#include "server/net/Router.h"
#include "server/resources/Resource.h"

#include <memory>

namespace tamarel::server::resources {

// The engine's handlers for one declared resource, each checking the member's
// right in the resource's module. They are also usable on their own, for the
// irregular paths some screens call (e.g. GET /api/customers/getcustomers).
net::Handler listRecords(std::shared_ptr<const Resource> resource);
net::Handler getRecord(std::shared_ptr<const Resource> resource);
net::Handler createRecord(std::shared_ptr<const Resource> resource);
net::Handler updateRecord(std::shared_ptr<const Resource> resource);
net::Handler deleteRecord(std::shared_ptr<const Resource> resource);

// GET and POST /api/<path>, GET, PUT and DELETE /api/<path>/:id, all organization-scoped.
std::shared_ptr<const Resource> addResource(net::Router &router, Resource resource);

} // namespace tamarel::server::resources
