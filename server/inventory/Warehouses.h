#pragma once

#include "server/net/Http.h"
#include "server/resources/Resource.h"
#include "server/store/Session.h"

#include <memory>
#include <string>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::inventory {

// Storage locations. One is the default: where stock goes when a change names
// no warehouse. A warehouse that holds stock is not deleted.
std::shared_ptr<const resources::Resource> warehouseResource();

// The default warehouse (else the oldest), made as "Main Warehouse" when the
// organization has none yet.
std::string defaultWarehouseId(store::Session &session, const std::string &orgId, const std::string &userId,
                               std::int64_t now);
// 422 naming `field` when the organization has no such warehouse.
void requireWarehouse(store::Session &session, const std::string &orgId, const std::string &warehouseId,
                      const char *field);

net::HttpResponse listWarehouses(net::Context &context);  // GET /api/warehouses: `data.warehouses`
net::HttpResponse deleteWarehouse(net::Context &context); // DELETE /api/warehouses/:id
// POST /api/stocks/backfill-warehouse: stock recorded before warehouses moves
// into the default one; a second call finds nothing left to move.
net::HttpResponse seedWarehouses(net::Context &context);

} // namespace tamarel::server::inventory
