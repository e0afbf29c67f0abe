/*
 * Mails one-time codes and account notices through the outbox. sendCode checks the mailer and the
 * account's mailing limit, then issues the code and queues its mail in one write. It dispatches
 * the outbox only after that write has returned.
 */
#include "server/auth/CodeMail.h"

#include "server/auth/Throttle.h"
#include "server/auth/TokenSigner.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Services.h"
#include "server/mail/Mailer.h"
#include "server/net/Context.h"
#include "server/store/Database.h"

namespace tamarel::server::auth {

namespace {

constexpr Throttle::Rule kCodesMailed{5, 15 * 60 * 1000};

// The sign-in wording is the default, and the other two purposes replace both subject and reason.
// The "10 minutes" in the text is a literal and has to follow kCodeLifetimeMs.
mail::MailMessage codeMail(const UserRecord &user, CodePurpose purpose, const std::string &to, const std::string &code)
{
    const char *subject = "Your Tamarel sign-in code";
    std::string why = "Someone is signing in to your Tamarel account from a new device. ";
    if (purpose == CodePurpose::PasswordReset) {
        subject = "Your Tamarel password reset code";
        why = "A password reset was requested for your Tamarel account. ";
    } else if (purpose == CodePurpose::EmailChange) {
        subject = "Confirm your new Tamarel login email";
        why = "This address was given as the new login email of the Tamarel account " + user.userId + ". ";
    }
    return {to, subject,
            "Hello " + user.userId + ",\n\n" + why + "Your code is:\n\n    " + code +
                "\n\nIt expires in 10 minutes and works once. If this was not you, ignore this message; your account "
                "stays as it is.\n"};
}

} // namespace

void sendCode(net::Context &context, const UserRecord &user, CodePurpose purpose, const std::string &bound,
              const std::string &to)
{
    auto &s = context.services();
    s.mailer.requireConfigured();
    // Counted per account key, not per address: five codes in 15 minutes pass, the sixth request
    // is refused, and the window restarts 15 minutes after its first hit.
    if (!s.throttle.admit("code-mail-account:" + user.key, kCodesMailed)) {
        throw ApiError::tooManyRequests("Too many codes requested. Please wait a few minutes and try again.");
    }
    const auto now = s.clock.nowMs();
    const OneTimeCodes codes(s.tokens.subkey("one-time-code"));
    s.db.write([&](store::Session &session) {
        const auto code = codes.issue(session, user.key, purpose, bound, now);
        s.mailer.queue(session, codeMail(user, purpose, to, code));
    });
    s.mailer.dispatch();
}

void queueAccountNotice(net::Context &context, store::Session &session, const std::string &to,
                        const std::string &subject, const std::string &text)
{
    context.services().mailer.queue(session, {to, subject, text});
}

} // namespace tamarel::server::auth
