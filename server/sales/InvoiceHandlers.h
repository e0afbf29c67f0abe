#pragma once

#include "server/approvals/Desk.h"
#include "server/mail/MailMessage.h"
#include "server/net/Http.h"
#include "server/net/Router.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <functional>
#include <string>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::sales {

net::HttpResponse listInvoices(net::Context &context);  // GET /api/invoices: `data.invoices`
net::HttpResponse getInvoice(net::Context &context);    // GET /api/invoices/:id
net::HttpResponse createInvoice(net::Context &context); // POST /api/invoices: a draft, or issued with "unpaid"
net::HttpResponse updateInvoice(net::Context &context); // PUT /api/invoices/:id: drafts only
// Carries out approved creates and edits of invoices as their requester would
// have: a create takes its number then; an edit applies only to the draft it was
// made from (409 once the invoice changed).
approvals::Runner heldInvoices();
// PATCH /api/invoices/:id/status {status}: "unpaid" issues a draft, "void" voids.
net::HttpResponse changeInvoiceStatus(net::Context &context);
net::HttpResponse voidInvoice(net::Context &context);      // PATCH /api/invoices/:id/void {reason}
net::HttpResponse finalizeProforma(net::Context &context); // POST /api/invoices/:id/finalize
// The invoice's PDF for its e-mail, drawn in the transaction that sends it.
using InvoicePdf =
    std::function<mail::MailAttachment(store::Session &, const std::string &orgId, const QJsonObject &invoice)>;
// POST /api/invoices/:id/send {toEmail}: the e-mail carries the PDF, and the
// public link when the service has a public address.
net::Handler sendInvoice(InvoicePdf pdfOf);
// POST /api/invoices/:id/send-reminder {toEmail}: the reminder carries the PDF too, so
// the customer has the invoice at hand wherever the service runs.
net::Handler sendReminder(InvoicePdf pdfOf);
// GET /api/invoices/:id/history: `data`, entries {action, timestamp, user, note}, oldest first.
net::HttpResponse invoiceHistory(net::Context &context);
net::HttpResponse retryInvoiceMail(net::Context &context); // POST /api/invoices/:id/mail/:mailId/retry
net::HttpResponse shareInvoice(net::Context &context);     // POST /api/invoices/:id/public-link: a new token
// GET /api/invoices/:id/public-link: the current link, {publicToken, url}; links already
// sent keep working, unlike a new token. 422 without a public address, 404 without a token.
net::HttpResponse invoiceLink(net::Context &context);
net::HttpResponse revokeInvoiceLink(net::Context &context); // DELETE /api/invoices/:id/public-link

} // namespace tamarel::server::sales
