#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tamarel::server {
class Clock;
}

namespace tamarel::server::auth {

// Counts events per key ("signin-account:alice", "signin-address:10.0.0.5") in a
// fixed window; once a key reaches its limit it is refused until the window ends.
class Throttle {
public:
    struct Rule {
        int limit;
        std::int64_t windowMs;
    };

    explicit Throttle(const Clock &clock);

    bool blocked(const std::string &key, Rule rule);
    void hit(const std::string &key, Rule rule);
    void clear(const std::string &key);

private:
    struct Window {
        std::int64_t start = 0;
        int count = 0;
    };
    void forgetOld(std::int64_t now);

    const Clock &clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
    std::int64_t longestWindow_ = 0;
};

} // namespace tamarel::server::auth
