#pragma once

#include "server/core/Clock.h"

#include <atomic>

namespace tamarel::test {

// Time that moves only when a test moves it.
class ManualClock final : public server::Clock {
public:
    std::int64_t nowMs() const override { return now_.load(); }
    void advance(std::int64_t ms) { now_ += ms; }

private:
    std::atomic<std::int64_t> now_{1'780'000'000'000};
};

} // namespace tamarel::test
