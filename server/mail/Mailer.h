#pragma once

#include "server/core/Config.h"
#include "server/mail/MailMessage.h"
#include "server/mail/MailOutbox.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace tamarel::server {
class Clock;
}
namespace tamarel::server::store {
class Database;
class Session;
} // namespace tamarel::server::store

namespace tamarel::server::mail {

// Outgoing e-mail through the durable outbox. A message is queued in the
// transaction of the change that causes it; after the commit it is delivered by
// the configured transport, with tries spaced out after a failure, and its state
// is kept where users can see it.
//
// Transports: SMTP when a server is set; else the mail folder (each message an
// .eml file, readable by the service's user only) when the operator names one;
// else none, and whoever needs mail is told it is not set up.
class Mailer {
public:
    Mailer(const Config &config, store::Database &db, const Clock &clock);
    ~Mailer();
    Mailer(const Mailer &) = delete;
    Mailer &operator=(const Mailer &) = delete;

    bool configured() const { return static_cast<bool>(transport_); }
    // 422 "E-mail is not set up for this organization" without a transport.
    void requireConfigured() const;

    // Queues the message in the caller's transaction; its id. Mail of an
    // organization counts against its hourly limit (429 beyond it).
    std::string queue(store::Session &session, const MailMessage &message, const OutboxEntry &about = {});
    // After the commit that queued mail: the folder takes it at once, so the
    // file is there when the request is answered; SMTP is handed to the sender.
    void dispatch();
    // Delivers what is due now, one round at a time in this process; the sender
    // runs it, and so may tests that move the clock.
    void deliverDue();

private:
    using Transport = std::function<std::string(const std::string &to, const std::string &text)>;
    void sendLoop();
    std::int64_t retryAt(int attempts, std::int64_t now) const;

    store::Database &db_;
    const Clock &clock_;
    std::string from_;
    int perOrganizationHour_;
    Transport transport_;
    bool immediate_ = false;
    std::mutex roundMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    std::atomic<bool> stopping_{false};
    std::thread sender_;
};

} // namespace tamarel::server::mail
