#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::orgs {

// GET /api/org/settings: the active organization's settings document.
net::HttpResponse getSettings(net::Context &context);
// PUT /api/org/settings: the keys sent replace the stored ones (managers only).
net::HttpResponse updateSettings(net::Context &context);

} // namespace tamarel::server::orgs
