#include "server/auth/Throttle.h"

#include "server/core/Clock.h"

#include <algorithm>

namespace tamarel::server::auth {

namespace {
constexpr std::size_t kForgetAbove = 100000;
}

Throttle::Throttle(const Clock &clock)
    : clock_(clock)
{
}

bool Throttle::blocked(const std::string &key, Rule rule)
{
    const auto now = clock_.nowMs();
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(key);
    return found != windows_.end() && now - found->second.start < rule.windowMs && found->second.count >= rule.limit;
}

void Throttle::hit(const std::string &key, Rule rule)
{
    const auto now = clock_.nowMs();
    std::lock_guard lock(mutex_);
    longestWindow_ = std::max(longestWindow_, rule.windowMs);
    if (windows_.size() > kForgetAbove) {
        forgetOld(now);
    }
    auto &window = windows_[key];
    if (now - window.start >= rule.windowMs) {
        window = Window{now, 0};
    }
    ++window.count;
}

void Throttle::clear(const std::string &key)
{
    std::lock_guard lock(mutex_);
    windows_.erase(key);
}

void Throttle::forgetOld(std::int64_t now)
{
    std::erase_if(windows_, [&](const auto &entry) { return now - entry.second.start >= longestWindow_; });
}

} // namespace tamarel::server::auth
