#pragma once

#include "server/net/Http.h"
#include "server/resources/Resource.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::sales {

// POST /api/customers/:id/documents {fileId or url, name, type, description}:
// adds a file the organization uploaded to the customer's `documents`. The file
// is named by its id (or the service's own address of it); its size and address
// are the service's, whatever the body says.
net::HttpResponse attachCustomerDocument(net::Context &context, const resources::Resource &customers);

} // namespace tamarel::server::sales
