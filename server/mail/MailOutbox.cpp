/*
 * Reads and writes the mail_outbox table, which carries each message from queued to sent or
 * failed. insertMail adds a queued row. claimDueMail stamps claimed_until on due rows so that this
 * process holds them. markSent or markFailedTry then record the outcome and clear the claim.
 * nextDue tells the sender when to look again, and mailAbout, requeueFailed and statusText serve
 * the view of one record's mail.
 */
#include "server/mail/MailOutbox.h"

namespace tamarel::server::mail {

namespace {

store::Value nullable(const std::string &text)
{
    // Empty ids are stored as NULL. A comparison such as org_id = ? never matches NULL, so account
    // mail is neither counted nor listed by the per-organization queries.
    return text.empty() ? store::Value(nullptr) : store::Value(text);
}

} // namespace

void insertMail(store::Session &session, const OutboxEntry &entry, const std::string &message, std::int64_t now)
{
    session.execute("INSERT INTO mail_outbox (id, org_id, subject_id, recipient, message, status, attempts, "
                    "next_attempt_at, created_at) VALUES (?, ?, ?, ?, ?, 'queued', 0, ?, ?)",
                    {entry.id, nullable(entry.orgId), nullable(entry.subjectId), entry.recipient, message, now, now});
}

std::int64_t mailsQueuedSince(store::Session &session, const std::string &orgId, std::int64_t since)
{
    // The lock key combines a fixed number with a hash of the organization id. The lock is held
    // until the transaction ends, so it also covers the insert that queue makes afterwards.
    if (session.dialect() == store::Dialect::Postgres) {
        // One organization's senders count one after another, so that a burst
        // cannot pass the limit together; SQLite writes one at a time anyway.
        session.query("SELECT pg_advisory_xact_lock(74120002, hashtext(?))", {orgId});
    }
    // The comparison is strict: with since = now minus one hour, a message queued exactly one hour
    // ago no longer counts.
    return session.query("SELECT COUNT(*) FROM mail_outbox WHERE org_id = ? AND created_at > ?", {orgId, since})
        .front()
        .integer(0);
}

std::vector<DueMail> claimDueMail(store::Session &session, std::int64_t now, std::int64_t claimUntil, int limit)
{
    // Returns the oldest due rows first, at most `limit` of them. A row whose claimed_until is
    // still after now is held by someone and is skipped.
    const auto rows = session.query("SELECT id, recipient, message, attempts FROM mail_outbox "
                                    "WHERE status = 'queued' AND next_attempt_at <= ? AND claimed_until <= ? "
                                    "ORDER BY next_attempt_at LIMIT ?",
                                    {now, now, std::int64_t{limit}});
    std::vector<DueMail> due;
    for (const auto &row : rows) {
        // Taken only if no other process took it since the rows were read.
        if (session.execute("UPDATE mail_outbox SET claimed_until = ? WHERE id = ? AND status = 'queued' "
                            "AND claimed_until <= ?",
                            {claimUntil, row.text(0), now}) == 1) {
            due.push_back({row.text(0), row.text(1), row.text(2), static_cast<int>(row.integer(3))});
        }
    }
    return due;
}

void markSent(store::Session &session, const std::string &id, std::int64_t now)
{
    // Once delivered, the stored message text is emptied and the claim is reset to 0.
    session.execute("UPDATE mail_outbox SET status = 'sent', sent_at = ?, message = '', last_error = NULL, "
                    "attempts = attempts + 1, claimed_until = 0 WHERE id = ?",
                    {now, id});
}

void markFailedTry(store::Session &session, const DueMail &mail, const std::string &error, std::int64_t retryAt)
{
    // `attempts` counts the tries already made. A mail that arrives with 4 attempts is on its last
    // try: 4 + 1 >= 5 marks it failed. retryAt is still written, but the queries here select only
    // queued rows.
    const bool last = mail.attempts + 1 >= kDeliveryTries;
    session.execute(
        "UPDATE mail_outbox SET status = ?, attempts = ?, last_error = ?, next_attempt_at = ?, "
        "claimed_until = 0 WHERE id = ?",
        {std::string(last ? "failed" : "queued"), std::int64_t{mail.attempts + 1}, error, retryAt, mail.id});
}

std::optional<std::int64_t> nextDue(store::Session &session)
{
    // A held row counts from the end of its claim, a free row from next_attempt_at: due at 100 but
    // claimed until 400 gives 400. MIN over no rows yields one NULL row, hence the isNull check.
    const auto rows = session.query("SELECT MIN(CASE WHEN claimed_until > next_attempt_at THEN claimed_until "
                                    "ELSE next_attempt_at END) FROM mail_outbox WHERE status = 'queued'");
    if (rows.empty() || rows.front().isNull(0)) {
        return std::nullopt;
    }
    return rows.front().integer(0);
}

std::vector<MailState> mailAbout(store::Session &session, const std::string &orgId, const std::string &subjectId)
{
    std::vector<MailState> states;
    for (const auto &row : session.query("SELECT id, recipient, status, last_error, created_at, sent_at "
                                         "FROM mail_outbox WHERE org_id = ? AND subject_id = ? "
                                         "ORDER BY created_at, id",
                                         {orgId, subjectId})) {
        // sent_at stays NULL until markSent, and is reported as 0 here.
        states.push_back(
            {row.text(0), row.text(1), row.text(2), row.text(3), row.integer(4), row.isNull(5) ? 0 : row.integer(5)});
    }
    return states;
}

bool requeueFailed(store::Session &session, const std::string &orgId, const std::string &subjectId,
                   const std::string &id, std::int64_t now)
{
    // The organization and the record must both match, so an id belonging to another record
    // changes nothing and the call returns false. Only a failed row is reset, and attempts goes
    // back to 0 so it gets every try again.
    return session.execute("UPDATE mail_outbox SET status = 'queued', attempts = 0, next_attempt_at = ?, "
                           "claimed_until = 0 WHERE id = ? AND org_id = ? AND subject_id = ? AND status = 'failed'",
                           {now, id, orgId, subjectId}) == 1;
}

std::string statusText(const MailState &state)
{
    if (state.status == "sent") {
        return "Sent";
    }
    if (state.status == "failed") {
        // A failed row with no stored error still shows a reason.
        return "Failed: " + (state.lastError.empty() ? std::string("the mail server refused it") : state.lastError);
    }
    return "Queued";
}

} // namespace tamarel::server::mail
