#pragma once

#include "server/store/Session.h"

namespace tamarel::server::store {

// Organization counters behind every document number. Taking a value locks the
// counter row until the transaction ends, so concurrent creates never share one.
std::int64_t takeCounterValue(Session &session, const std::string &orgId, const std::string &key, std::int64_t start);

// The value the next take would return, without taking it.
std::int64_t peekCounterValue(Session &session, const std::string &orgId, const std::string &key, std::int64_t start);

} // namespace tamarel::server::store
