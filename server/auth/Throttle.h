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

// Counts events per key ("signin-pair:<account>|10.0.0.5") in a fixed window.
// Each count is raised and read back in one statement, so that of many requests
// at once exactly as many as the limit get through. The windows live in the
// database, so that several service processes on one database share one limit
// instead of each allowing it in full.
class Throttle {
public:
    struct Rule {
        int limit;
        std::int64_t windowMs;
    };

    Throttle(const Clock &clock, store::Database &db);

    // Counts one event; true while the window holds no more than the limit, this one included.
    bool admit(const std::string &key, Rule rule);
    // Whether the key has reached its limit, without counting.
    bool reached(const std::string &key, Rule rule);
    // One event per `everyMs` for the key: true, and the time noted, when the last
    // one let through is at least that long ago.
    bool pace(const std::string &key, std::int64_t everyMs);
    void clear(const std::string &key);

private:
    void forgetOld(std::int64_t now, std::int64_t windowMs);

    const Clock &clock_;
    store::Database &db_;
    std::atomic<std::int64_t> lastSweep_{0};
};

} // namespace tamarel::server::auth
