#pragma once

#include "server/core/Config.h"

#include <string>

namespace tamarel::server::mail {

// Hands one formatted message for `to` to the SMTP server of `smtp`, through
// libcurl. True only when the server took it: a connection or TLS failure, a
// refused sender or recipient, a refused message or login all give false. With a
// login, the connection must be TLS from the start (smtps://) or become TLS
// through STARTTLS before the credentials are sent; otherwise nothing is sent.
bool deliverBySmtp(const SmtpSettings &smtp, const std::string &to, const std::string &text);

} // namespace tamarel::server::mail
