#include "server/mail/Mailer.h"

#include "server/core/Clock.h"
#include "server/core/Encoding.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>

namespace tamarel::server::mail {

namespace fs = std::filesystem;

namespace {

struct Upload {
    const std::string &text;
    std::size_t sent = 0;
};

std::size_t readUpload(char *buffer, std::size_t size, std::size_t count, void *userdata)
{
    auto &upload = *static_cast<Upload *>(userdata);
    const auto chunk = std::min(size * count, upload.text.size() - upload.sent);
    std::memcpy(buffer, upload.text.data() + upload.sent, chunk);
    upload.sent += chunk;
    return chunk;
}

} // namespace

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
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
        if (!deliver(to, text)) {
            std::fprintf(stderr, "tamarel-server: an e-mail could not be sent through %s\n", smtp_.url.c_str());
        }
        lock.lock();
    }
}

bool Mailer::deliver(const std::string &to, const std::string &text)
{
    CURL *curl = curl_easy_init();
    if (!curl) {
        return false;
    }
    const auto from = envelopeAddress(smtp_.from);
    curl_slist *recipients = curl_slist_append(nullptr, envelopeAddress(to).c_str());
    Upload upload{text};
    curl_easy_setopt(curl, CURLOPT_URL, smtp_.url.c_str());
    if (!smtp_.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, smtp_.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, smtp_.password.c_str());
    }
    // Credentials never cross the wire in clear: with a login, smtp:// must upgrade with STARTTLS.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(smtp_.user.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const auto result = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

} // namespace tamarel::server::mail
