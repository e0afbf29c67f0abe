#pragma once

namespace tamarel::server::net {
class Router;
}

namespace tamarel::server {

// Every route of the service, in one table.
void addRoutes(net::Router &router);

} // namespace tamarel::server
