/*
 * Document counters are kept per organization and key.
 */
#include "server/store/Counters.h"

namespace tamarel::server::store {

std::int64_t takeCounterValue(Session &session, const std::string &orgId, const std::string &key, std::int64_t start)
{
    // The first take inserts `start` and returns it. Each later take adds one. With start 1, the
    // takes return 1, 2, 3.
    const auto rows = session.query("INSERT INTO counters (org_id, counter_key, value) VALUES (?, ?, ?) "
                                    "ON CONFLICT (org_id, counter_key) DO UPDATE SET value = counters.value + 1 "
                                    "RETURNING value",
                                    {orgId, key, start});
    return rows.front().integer(0);
}

std::int64_t peekCounterValue(Session &session, const std::string &orgId, const std::string &key, std::int64_t start)
{
    const auto rows = session.query("SELECT value FROM counters WHERE org_id = ? AND counter_key = ?", {orgId, key});
    // Matches what the next take would return: `start` before any take, the stored value plus one
    // afterwards.
    return rows.empty() ? start : rows.front().integer(0) + 1;
}

} // namespace tamarel::server::store
