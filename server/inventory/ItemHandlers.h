#pragma once

#include "server/net/Http.h"
#include "server/resources/Resource.h"

#include <memory>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::inventory {

// The item catalogue ("stocks"). Every item read carries `quantity`, the stock on
// hand summed from its moves; a body never sets it, except the opening quantity
// of a new item, which becomes its first move.
std::shared_ptr<const resources::Resource> itemResource();

net::HttpResponse listItems(net::Context &context);        // GET /api/stocks/getitem: `data` is the list
net::HttpResponse getItem(net::Context &context);          // GET /api/stocks/:id
net::HttpResponse addItem(net::Context &context);          // POST /api/stocks/additem
net::HttpResponse updateItem(net::Context &context);       // PUT /api/stocks/:id
net::HttpResponse importItems(net::Context &context);      // POST /api/stocks/import {items}
net::HttpResponse itemAvailability(net::Context &context); // GET /api/stocks/:id/availability

} // namespace tamarel::server::inventory
