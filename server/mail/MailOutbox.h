#pragma once

#include "server/store/Session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamarel::server::mail {

// The durable outbox: one row per message, queued in the transaction of the change
// that causes it and delivered from here. A message is "queued" until delivered
// ("sent") or out of tries ("failed"); a process takes one for a while (a claim)
// before handing it over, so that two processes never send it twice at once.
inline constexpr int kDeliveryTries = 5;

struct OutboxEntry {
    std::string id;
    std::string orgId;     // empty for account mail (codes, notices)
    std::string subjectId; // the record the mail is about, e.g. an invoice
    std::string recipient;
};

struct DueMail {
    std::string id;
    std::string recipient;
    std::string message;
    int attempts = 0;
};

struct MailState {
    std::string id;
    std::string recipient;
    std::string status; // queued, sent, failed
    std::string lastError;
    std::int64_t createdAt = 0;
    std::int64_t sentAt = 0;
};

void insertMail(store::Session &session, const OutboxEntry &entry, const std::string &message, std::int64_t now);
// Messages of the organization queued after `since`, this transaction's included.
std::int64_t mailsQueuedSince(store::Session &session, const std::string &orgId, std::int64_t since);

// Due messages this process now holds until `claimUntil`.
std::vector<DueMail> claimDueMail(store::Session &session, std::int64_t now, std::int64_t claimUntil, int limit);
void markSent(store::Session &session, const std::string &id, std::int64_t now);
// A failed try: queued again at `retryAt`, or failed for good after the last try.
void markFailedTry(store::Session &session, const DueMail &mail, const std::string &error, std::int64_t retryAt);
// The earliest time a queued message may be taken (due and not held), if any.
std::optional<std::int64_t> nextDue(store::Session &session);

// Every message about one record, oldest first.
std::vector<MailState> mailAbout(store::Session &session, const std::string &orgId, const std::string &subjectId);
// A failed message about the record is queued again with its tries renewed; false when there is none.
bool requeueFailed(store::Session &session, const std::string &orgId, const std::string &subjectId,
                   const std::string &id, std::int64_t now);

// "Queued", "Sent" or "Failed: <reason>": how a message's state is told to users.
std::string statusText(const MailState &state);

} // namespace tamarel::server::mail
