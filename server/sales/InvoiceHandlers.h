#pragma once

#include "server/approvals/Desk.h"
#include "server/net/Http.h"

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
net::HttpResponse sendInvoice(net::Context &context);      // POST /api/invoices/:id/send {toEmail}
net::HttpResponse sendReminder(net::Context &context);     // POST /api/invoices/:id/send-reminder {toEmail}
// GET /api/invoices/:id/history: `data`, entries {action, timestamp, user, note}, oldest first.
net::HttpResponse invoiceHistory(net::Context &context);
net::HttpResponse retryInvoiceMail(net::Context &context);  // POST /api/invoices/:id/mail/:mailId/retry
net::HttpResponse shareInvoice(net::Context &context);      // POST /api/invoices/:id/public-link: a new token
net::HttpResponse revokeInvoiceLink(net::Context &context); // DELETE /api/invoices/:id/public-link

} // namespace tamarel::server::sales
