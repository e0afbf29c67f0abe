#pragma once

#include "server/auth/Accounts.h"
#include "server/auth/OneTimeCodes.h"

#include <string>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::auth {

// Issues a one-time code and puts its e-mail in the outbox in one transaction,
// then hands the mail on. `to` is where it goes (the account's e-mail, or the new
// address of an e-mail change), `bound` what the code is bound to. Counts against
// the account's codes mailed (429 past the limit); 422 when there is no mail.
void sendCode(net::Context &context, const UserRecord &user, CodePurpose purpose, const std::string &bound,
              const std::string &to);

// A notice to an account's address about a change made to it (the change is in
// `session`'s transaction, so the notice goes out only if the change is made).
void queueAccountNotice(net::Context &context, store::Session &session, const std::string &to,
                        const std::string &subject, const std::string &text);

} // namespace tamarel::server::auth
