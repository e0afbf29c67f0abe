/*
 * Keeps fixed-length hit windows in the throttle_windows table, one row per key. admit counts a
 * hit and says whether it is within the limit, reached only reads, pace lets one hit through per
 * interval, and clear drops a key. admit also sweeps stale rows now and then.
 */
#include "server/auth/Throttle.h"

#include "server/core/Clock.h"
#include "server/store/Database.h"

#include <algorithm>

namespace tamarel::server::auth {

Throttle::Throttle(const Clock &clock, store::Database &db)
    : clock_(clock)
    , db_(db)
{
}

bool Throttle::admit(const std::string &key, Rule rule)
{
    const auto now = clock_.nowMs();
    const auto hits = db_.write([&](store::Session &session) {
        // The upsert counts every call, allowed or not, and starts a new window once windowMs has
        // passed since the last one opened. With limit 5, the sixth hit inside 15 minutes returns
        // 6 and is refused, and a hit at minute 16 resets the count to 1.
        return session
            .query("INSERT INTO throttle_windows (key, started_at, hits) VALUES (?, ?, 1) "
                   "ON CONFLICT (key) DO UPDATE SET "
                   "hits = CASE WHEN ? - throttle_windows.started_at >= ? THEN 1 "
                   "ELSE throttle_windows.hits + 1 END, "
                   "started_at = CASE WHEN ? - throttle_windows.started_at >= ? THEN ? "
                   "ELSE throttle_windows.started_at END "
                   "RETURNING hits",
                   {key, now, now, rule.windowMs, now, rule.windowMs, now})
            .front()
            .integer(0);
    });
    forgetOld(now, rule.windowMs);
    return hits <= rule.limit;
}

bool Throttle::reached(const std::string &key, Rule rule)
{
    const auto now = clock_.nowMs();
    return db_.read([&](store::Session &session) {
        const auto rows = session.query("SELECT started_at, hits FROM throttle_windows WHERE key = ?", {key});
        // Unlike admit, this adds no hit; a window past its length counts as not reached even
        // while its row remains.
        return !rows.empty() && now - rows.front().integer(0) < rule.windowMs && rows.front().integer(1) >= rule.limit;
    });
}

bool Throttle::pace(const std::string &key, std::int64_t everyMs)
{
    const auto now = clock_.nowMs();
    return db_.write([&](store::Session &session) {
        // The update runs only when everyMs has passed since the row's last admitted hit;
        // otherwise RETURNING yields no row and the call answers false. The first call for a key
        // inserts a row and so passes.
        return !session
                    .query("INSERT INTO throttle_windows (key, started_at, hits) VALUES (?, ?, 1) "
                           "ON CONFLICT (key) DO UPDATE SET started_at = ?, hits = throttle_windows.hits + 1 "
                           "WHERE ? - throttle_windows.started_at >= ? RETURNING hits",
                           {key, now, now, now, everyMs})
                    .empty();
    });
}

void Throttle::clear(const std::string &key)
{
    // Most sign-ins have no window to clear: no write for them.
    const bool counted = db_.read([&](store::Session &session) {
        return !session.query("SELECT 1 FROM throttle_windows WHERE key = ?", {key}).empty();
    });
    if (counted) {
        db_.write(
            [&](store::Session &session) { session.execute("DELETE FROM throttle_windows WHERE key = ?", {key}); });
    }
}

// Windows that ended long ago are dropped now and then, not on every hit.
void Throttle::forgetOld(std::int64_t now, std::int64_t windowMs)
{
    constexpr std::int64_t kSweepEveryMs = 60 * 60 * 1000;
    constexpr std::int64_t kKeepMs = 24 * 60 * 60 * 1000;
    auto last = lastSweep_.load();
    // The compare-and-exchange lets only one of several racing callers sweep each hour. Rows are
    // kept at least a day, or longer when the window is longer.
    if (now - last < kSweepEveryMs || !lastSweep_.compare_exchange_strong(last, now)) {
        return;
    }
    db_.write([&](store::Session &session) {
        session.execute("DELETE FROM throttle_windows WHERE started_at < ?", {now - std::max(windowMs, kKeepMs)});
    });
}

} // namespace tamarel::server::auth
