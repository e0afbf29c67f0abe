#pragma once

#include "server/net/Router.h"
#include "server/search/Search.h"

namespace tamarel::server::search {

// GET /api/search?q=: `results` over the given kinds and the organization's
// members; a text shorter than two characters finds nothing.
net::Handler searchRecords(std::vector<SearchKind> kinds);

} // namespace tamarel::server::search
