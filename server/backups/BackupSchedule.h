#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace tamarel::server {
class Clock;
}
namespace tamarel::server::store {
class Database;
}

namespace tamarel::server::backups {

// The daily backup of every organization, run by exactly one of the service
// processes that share a database: the one that takes the lease row. A process
// that stops in the middle leaves the lease to run out; another one then runs
// the day again.
// Where the next scheduled run will write, and when, for the backups screen.
struct NextRun {
    int slot;
    std::string label; // "15 Dec 2026, 02:00" in the UAE
};
NextRun nextRun(store::Database &db, std::int64_t nowMs);

class BackupSchedule {
public:
    // The UAE hour of the day from which the day's run is due.
    static constexpr int kRunHour = 2;

    BackupSchedule(store::Database &db, const Clock &clock);
    ~BackupSchedule();
    BackupSchedule(const BackupSchedule &) = delete;
    BackupSchedule &operator=(const BackupSchedule &) = delete;

    // Checks once a minute on a thread of its own until destroyed.
    void start();

    // Runs today's backups when they are due and no other process holds or
    // finished them; whether this call ran them.
    bool runDue();

private:
    void loop();

    store::Database &db_;
    const Clock &clock_;
    std::string holder_; // this process, in the lease row
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace tamarel::server::backups
