/*
 * Runs the daily backup of every organization once per UAE day, shared among processes through the
 * single 'daily' row of backup_schedule. start launches a thread that calls runDue, then sleeps
 * for up to a minute or until the destructor sets stopping_ and wakes it. runDue claims the row
 * only when the day's run time has passed, the day is not yet recorded and the lease has run out
 * or already belongs to this process. It then backs up each organization in id order, renewing the
 * lease after each one, and finally records the day and drops the lease.
 */
#include "server/backups/BackupSchedule.h"

#include "server/backups/Backups.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/store/Database.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <vector>

namespace tamarel::server::backups {

namespace {

constexpr std::int64_t kHourMs = 60 * 60 * 1000;
constexpr std::int64_t kDayMs = 24 * kHourMs;
constexpr std::int64_t kUaeOffsetMs = 4 * kHourMs;
// Long enough for one organization's backup; renewed after each one.
constexpr std::int64_t kLeaseMs = 15 * 60 * 1000;

// A UAE day number as text that sorts by time ("00020437").
std::string dayKey(std::int64_t day)
{
    auto text = std::to_string(day);
    // Pads the day to eight digits so that text comparison in SQL follows numeric order; for
    // example, 20437 becomes "00020437".
    text.insert(0, 8 - std::min<std::size_t>(8, text.size()), '0');
    return text;
}

std::int64_t runTimeOf(std::int64_t day)
{
    // UAE midnight of the day in UTC milliseconds, plus the run hour. For day 20437 this is
    // 20437*86400000 - 14400000 + 7200000, which is 02:00 in the UAE.
    return day * kDayMs - kUaeOffsetMs + BackupSchedule::kRunHour * kHourMs;
}

} // namespace

BackupSchedule::BackupSchedule(store::Database &db, const Clock &clock)
    : db_(db)
    , clock_(clock)
    , holder_(randomId())
{
}

BackupSchedule::~BackupSchedule()
{
    {
        // stopping_ is set under the mutex, so the loop cannot miss it between checking its
        // predicate and sleeping.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BackupSchedule::start()
{
    thread_ = std::thread([this] { loop(); });
}

void BackupSchedule::loop()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        try {
            runDue();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "tamarel-server: daily backups stopped: %s\n", error.what());
        }
        lock.lock();
        wake_.wait_for(lock, std::chrono::minutes(1), [this] { return stopping_; });
    }
}

bool BackupSchedule::runDue()
{
    const auto now = clock_.nowMs();
    const auto today = uaeDayNumber(now);
    if (now < runTimeOf(today)) {
        return false;
    }
    const auto day = dayKey(today);
    const bool claimed = db_.write([&](store::Session &session) {
        // The update changes one row only when the claim succeeds. If the 'daily' row is missing,
        // the run is never claimed.
        return session.execute("UPDATE backup_schedule SET holder = ?, lease_until = ? "
                               "WHERE name = 'daily' AND last_day < ? AND (lease_until < ? OR holder = ?)",
                               {holder_, now + kLeaseMs, day, now, holder_}) == 1;
    });
    if (!claimed) {
        return false;
    }
    const auto orgIds = db_.read([](store::Session &session) {
        std::vector<std::string> ids;
        for (const auto &row : session.query("SELECT id FROM organizations ORDER BY id")) {
            ids.push_back(row.text(0));
        }
        return ids;
    });
    for (const auto &orgId : orgIds) {
        try {
            // A failing organization does not stop the others.
            takeBackup(db_, orgId, clock_.nowMs());
        } catch (const std::exception &) {
            // The failure is in the organization's slot, for its owners to see.
        }
        db_.write([&](store::Session &session) {
            session.execute("UPDATE backup_schedule SET lease_until = ? WHERE name = 'daily' AND holder = ?",
                            {clock_.nowMs() + kLeaseMs, holder_});
        });
    }
    // last_day is written only after every organization has been tried. A process that stops
    // midway leaves it unchanged, so the next holder of the lease runs the whole day again.
    db_.write([&](store::Session &session) {
        session.execute("UPDATE backup_schedule SET last_day = ?, lease_until = 0 WHERE name = 'daily' AND holder = ?",
                        {day, holder_});
    });
    return true;
}

NextRun nextRun(store::Database &db, std::int64_t now)
{
    const auto today = uaeDayNumber(now);
    const auto lastDay = db.read([](store::Session &session) {
        const auto rows = session.query("SELECT last_day FROM backup_schedule WHERE name = 'daily'");
        return rows.empty() ? std::string() : rows.front().text(0);
    });
    // When today's run is already recorded, the next run is tomorrow's; otherwise it is today's.
    // If its time has already passed, the label shows now.
    const auto day = lastDay >= dayKey(today) ? today + 1 : today;
    const auto at = std::max(runTimeOf(day), now);
    const auto local = QDateTime::fromMSecsSinceEpoch(at, QTimeZone(4 * 60 * 60));
    return {slotOfDay(day), local.toString(QStringLiteral("dd MMM yyyy, HH:mm")).toStdString()};
}

} // namespace tamarel::server::backups
