#pragma once

#include "server/net/Http.h"

namespace tamarel::server {

namespace net {
class Context;
}

// GET /api/health: {"data":{"status":"ok"}} once the service serves requests; an
// embedding client waits for exactly this answer, not merely for any answer.
net::HttpResponse health(net::Context &context);

} // namespace tamarel::server
