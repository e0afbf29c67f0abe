#pragma once

#include <cstdint>
#include <string>

namespace tamarel::server {

// Milliseconds since 1970. Every expiry and timestamp of the service reads this
// one clock, so that tests can move time instead of waiting for it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const;
};

// "2026-06-01T09:30:00.000Z" for a time in milliseconds since 1970.
std::string isoTime(std::int64_t ms);

} // namespace tamarel::server
