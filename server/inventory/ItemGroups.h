#pragma once

#include "server/net/Http.h"
#include "server/resources/Resource.h"

#include <memory>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::inventory {

// Item groups: a tree by `parentId` that never loops back on itself; each with an
// item-code `prefix` kept in capitals without spaces. A group with sub-groups is
// not deleted; deleting one takes the grouping off its items.
std::shared_ptr<const resources::Resource> itemGroupResource();

net::HttpResponse listItemGroups(net::Context &context);  // GET /api/item-groups: `data.groups`
net::HttpResponse deleteItemGroup(net::Context &context); // DELETE /api/item-groups/:id

} // namespace tamarel::server::inventory
