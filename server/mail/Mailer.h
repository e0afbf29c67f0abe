#pragma once

#include "server/core/Config.h"
#include "server/mail/MailMessage.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace tamarel::server {
class Clock;
}

namespace tamarel::server::mail {

// Outgoing e-mail. With SMTP settings, messages are queued and sent by one
// background thread through libcurl (a slow mail server never holds a request).
// Without them, each message is written at once as an .eml file into the outbox
// folder, readable only by the service's user since it may hold sign-in codes.
class Mailer {
public:
    Mailer(SmtpSettings smtp, std::filesystem::path outbox, const Clock &clock);
    ~Mailer();
    Mailer(const Mailer &) = delete;
    Mailer &operator=(const Mailer &) = delete;

    void send(const MailMessage &message);

private:
    void writeToOutbox(const std::string &text);
    void sendLoop();

    SmtpSettings smtp_;
    std::filesystem::path outbox_;
    const Clock &clock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::string, std::string>> queue_; // recipient, message text
    bool stopping_ = false;
    std::thread sender_;
};

} // namespace tamarel::server::mail
