#include "server/mail/Mailer.h"

#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/mail/SmtpDelivery.h"

#include <cstdio>
#include <fstream>

namespace tamarel::server::mail {

namespace fs = std::filesystem;

Mailer::Mailer(SmtpSettings smtp, fs::path outbox, const Clock &clock)
    : smtp_(std::move(smtp))
    , outbox_(std::move(outbox))
    , clock_(clock)
{
    if (smtp_.url.empty()) {
        fs::create_directories(outbox_);
        fs::permissions(outbox_, fs::perms::owner_all, fs::perm_options::replace);
        return;
    }
    sender_ = std::thread([this] { sendLoop(); });
}

Mailer::~Mailer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (sender_.joinable()) {
        sender_.join();
    }
}

void Mailer::send(const MailMessage &message)
{
    const auto text = formatMessage(message, smtp_.from, clock_.nowMs());
    if (smtp_.url.empty()) {
        return writeToOutbox(text);
    }
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(message.to, text);
    }
    wake_.notify_one();
}

void Mailer::writeToOutbox(const std::string &text)
{
    const auto name = std::to_string(clock_.nowMs()) + "-" + randomId();
    const auto partial = outbox_ / (name + ".part");
    {
        std::ofstream file(partial, std::ios::binary);
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        file << text;
        if (!file.flush()) {
            throw std::runtime_error("Cannot write to the mail outbox");
        }
    }
    fs::rename(partial, outbox_ / (name + ".eml"));
}

void Mailer::sendLoop()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return; // stopping, and everything queued has been handed over
        }
        auto [to, text] = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        if (!deliverBySmtp(smtp_, to, text)) {
            std::fprintf(stderr, "tamarel-server: an e-mail could not be sent through %s\n", smtp_.url.c_str());
        }
        lock.lock();
    }
}

} // namespace tamarel::server::mail
