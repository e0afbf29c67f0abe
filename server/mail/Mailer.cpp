/*
 * Runs the service's outgoing mail. queue checks the hourly limit of the organization and writes
 * the formatted message into the outbox inside the caller's transaction. The constructor chooses
 * the SMTP or folder transport and starts a sender thread; with the folder, dispatch also delivers
 * on the caller's thread. deliverDue claims a round of rows, sends each one outside any
 * transaction and records the outcome. sendLoop repeats this, sleeping until the next due time,
 * the idle poll or a wake from dispatch, until the destructor sets stopping_ and joins the thread.
 */
#include "server/mail/Mailer.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/mail/SmtpDelivery.h"
#include "server/store/Database.h"

#include <cstdio>
#include <fstream>

namespace tamarel::server::mail {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kHour = 60 * kMinute;
// Long enough for one SMTP delivery; a process that dies holding a message lets go of it then.
constexpr std::int64_t kClaimMs = 5 * kMinute;
// The number of rows claimed per write. A full round means more may be waiting, so deliverDue
// claims again.
constexpr int kRound = 20;
// How long the sender sleeps when nothing is due: it also finds mail queued by other processes.
constexpr auto kIdlePoll = std::chrono::seconds(30);

std::string writeToFolder(const fs::path &folder, const std::string &text, std::int64_t nowMs)
{
    std::error_code error;
    // The send time in milliseconds followed by a random id: files sort by time and names do not
    // collide.
    const auto name = std::to_string(nowMs) + "-" + randomId();
    // The text is written under .part and renamed to .eml only once complete, so a reader of the
    // folder never sees half a message.
    const auto partial = folder / (name + ".part");
    {
        std::ofstream file(partial, std::ios::binary);
        // Permissions are narrowed before any text is written. A failure to set them is treated
        // like a failed write.
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
        file << text;
        if (!file.flush() || error) {
            fs::remove(partial, error);
            return "the mail folder could not be written";
        }
    }
    fs::rename(partial, folder / (name + ".eml"), error);
    return error ? "the mail folder could not be written" : std::string();
}

} // namespace

Mailer::Mailer(const Config &config, store::Database &db, const Clock &clock)
    : db_(db)
    , clock_(clock)
    , from_(config.smtp.from)
    , perOrganizationHour_(config.mailPerOrganizationHour)
{
    if (!config.smtp.url.empty()) {
        transport_ = [this, smtp = config.smtp](const std::string &to, const std::string &text) {
            // The delivery gets a pointer to stopping_, so a transfer in progress is abandoned
            // when the destructor sets it.
            return deliverBySmtp(smtp, to, text, &stopping_);
        };
    } else if (!config.mailFolder.empty()) {
        // These overloads throw on failure, so a mail folder that cannot be made or restricted
        // makes the constructor fail.
        fs::create_directories(config.mailFolder);
        fs::permissions(config.mailFolder, fs::perms::owner_all, fs::perm_options::replace);
        immediate_ = true;
        transport_ = [this, folder = config.mailFolder](const std::string &, const std::string &text) {
            return writeToFolder(folder, text, clock_.nowMs());
        };
    }
    if (transport_) {
        // The thread starts last, after transport_ and immediate_ are set, since it reads them.
        sender_ = std::thread([this] { sendLoop(); });
    }
}

Mailer::~Mailer()
{
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under mutex_. Otherwise the sender could check its wait predicate, miss
        // the change, and then wait through the notification.
        stopping_ = true;
    }
    wake_.notify_all();
    if (sender_.joinable()) {
        sender_.join();
    }
}

void Mailer::requireConfigured() const
{
    if (!configured()) {
        throw ApiError::unprocessable("E-mail is not set up for this organization");
    }
}

std::string Mailer::queue(store::Session &session, const MailMessage &message, const OutboxEntry &about)
{
    requireConfigured();
    const auto now = clock_.nowMs();
    // Account mail, with an empty orgId, is not limited. With a limit of 50, a call made when 50
    // messages are already queued in the hour throws, and those 50 include earlier inserts in this
    // transaction.
    if (!about.orgId.empty() && mailsQueuedSince(session, about.orgId, now - kHour) >= perOrganizationHour_) {
        throw ApiError::tooManyRequests("This organization has sent too many e-mails in the last hour. Please try "
                                        "again later.");
    }
    auto entry = about;
    entry.id = randomId();
    entry.recipient = message.to;
    // The message is formatted once, with the queue time, and stored whole; each try sends that
    // stored text.
    insertMail(session, entry, formatMessage(message, from_, now), now);
    return entry.id;
}

void Mailer::dispatch()
{
    if (!transport_) {
        return;
    }
    if (immediate_) {
        // The change is made and its mail kept; a delivery that fails here is the
        // sender's to try again, not the request's failure.
        try {
            deliverDue();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "tamarel-server: the mail outbox could not be delivered: %s\n", error.what());
        }
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // woken_ keeps a notify that arrives before the sender waits: the wait predicate still
        // sees it.
        woken_ = true;
    }
    wake_.notify_one();
}

void Mailer::deliverDue()
{
    // Keeps a dispatch on a request thread and the sender thread from running rounds at once in
    // this process. Other processes are kept apart by the claims.
    std::lock_guard round(roundMutex_);
    while (!stopping_) {
        const auto now = clock_.nowMs();
        const auto due =
            db_.write([&](store::Session &session) { return claimDueMail(session, now, now + kClaimMs, kRound); });
        for (const auto &mail : due) {
            if (stopping_) {
                return; // the claim runs out and the next start delivers it
            }
            // Each outcome is written right after its try. A process that dies loses only the mail
            // in flight, which becomes due again when its claim of kClaimMs runs out.
            const auto error = transport_(mail.recipient, mail.message);
            const auto after = clock_.nowMs();
            db_.write([&](store::Session &session) {
                if (error.empty()) {
                    markSent(session, mail.id, after);
                } else {
                    markFailedTry(session, mail, error, retryAt(mail.attempts + 1, after));
                }
            });
            if (!error.empty()) {
                std::fprintf(stderr, "tamarel-server: an e-mail was not delivered (try %d): %s\n", mail.attempts + 1,
                             error.c_str());
            }
        }
        // A short round means nothing more was due. A full round of kRound rows loops back to
        // claim again.
        if (due.size() < static_cast<std::size_t>(kRound)) {
            return;
        }
    }
}

// 1, 5, 15 and 60 minutes between the five tries.
std::int64_t Mailer::retryAt(int attempts, std::int64_t now) const
{
    static constexpr std::int64_t kPauses[] = {1 * kMinute, 5 * kMinute, 15 * kMinute, 60 * kMinute};
    // `attempts` is the try just made, counted from 1. A value of 1 gives one minute, 2 gives
    // five, 3 gives fifteen, and 4 or more gives sixty. Values below 1 are treated as 1.
    const auto index =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(attempts, 1) - 1), std::size(kPauses) - 1);
    return now + kPauses[index];
}

void Mailer::sendLoop()
{
    while (!stopping_) {
        try {
            deliverDue();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "tamarel-server: the mail outbox could not be read: %s\n", error.what());
        }
        std::optional<std::int64_t> due;
        try {
            due = db_.read([](store::Session &session) { return nextDue(session); });
        } catch (const std::exception &) {
            // A failed read falls back to the idle poll.
            due.reset();
        }
        auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(kIdlePoll);
        if (due) {
            // At least a moment: a message due but not to be had now is not waited on in a spin.
            pause = std::min(pause, std::chrono::milliseconds(std::max<std::int64_t>(*due - clock_.nowMs(), 1000)));
        }
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, pause, [this] { return woken_ || stopping_.load(); });
        // Cleared after every wait, so one dispatch brings one extra round.
        woken_ = false;
    }
}

} // namespace tamarel::server::mail
