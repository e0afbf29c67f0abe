#pragma once

#include "server/mail/MailMessage.h"

#include <QJsonObject>

#include <string>

namespace tamarel::server::sales {

enum class InvoiceMailKind { Invoice, Reminder };

// The e-mail that carries an invoice (or a payment reminder) to the customer: the
// number, the amount due and `link`, the invoice's public link, unless empty.
mail::MailMessage invoiceMail(InvoiceMailKind kind, const QJsonObject &invoice, const std::string &to,
                              const std::string &link);

// A single address without line breaks or spaces, with one "@" between two non-empty parts.
bool isMailAddress(const std::string &text);

} // namespace tamarel::server::sales
