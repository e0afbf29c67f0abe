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

// The `documents` a customer create or update sends, each bound to a file this
// organization uploaded (by `fileId` or the service's own address of it): the
// address and size are rewritten from the stored file; anything else is refused.
void settleCustomerDocuments(store::Session &session, const std::string &orgId, QJsonObject &fields);

} // namespace tamarel::server::sales
