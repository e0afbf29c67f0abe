#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace tamarel::server {
class Clock;
}
namespace tamarel::server::store {
class Database;
}

namespace tamarel::server::auth {

// Counts events per key ("signin-account:alice", "signin-address:10.0.0.5") in a
// fixed window; once a key reaches its limit it is refused until the window ends.
// The windows live in the database, so that several service processes on one
// database share one limit instead of each allowing it in full.
class Throttle {
public:
    struct Rule {
        int limit;
        std::int64_t windowMs;
    };

    Throttle(const Clock &clock, store::Database &db);

    bool blocked(const std::string &key, Rule rule);
    void hit(const std::string &key, Rule rule);
    void clear(const std::string &key);

private:
    void forgetOld(std::int64_t now, std::int64_t windowMs);

    const Clock &clock_;
    store::Database &db_;
    std::atomic<std::int64_t> lastSweep_{0};
};

} // namespace tamarel::server::auth
