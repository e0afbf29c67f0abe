#pragma once

#include "server/mail/MailMessage.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <string>

namespace tamarel::server::render {

// The invoice's PDF as its e-mail carries it, "invoice-<number>.pdf", drawn from what
// `session` sees of it (a draft issued in the same transaction prints as issued).
mail::MailAttachment invoiceAttachment(store::Session &session, const std::string &orgId, const QJsonObject &invoice);

} // namespace tamarel::server::render
