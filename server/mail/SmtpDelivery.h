#pragma once

#include "server/core/Config.h"

#include <atomic>
#include <string>

namespace tamarel::server::mail {

// Hands one formatted message for `to` to the SMTP server of `smtp`, through
// libcurl. Empty only when the server took it; otherwise why not, in a few words
// (a connection or TLS failure, a refused sender, recipient, message or login).
// With a login, the connection must be TLS from the start (smtps://) or become
// TLS through STARTTLS before the credentials are sent; otherwise nothing is
// sent. Setting `stop` abandons the delivery at once.
std::string deliverBySmtp(const SmtpSettings &smtp, const std::string &to, const std::string &text,
                          const std::atomic<bool> *stop = nullptr);

} // namespace tamarel::server::mail
