#pragma once

#include "server/net/Http.h"
#include "server/resources/Resource.h"

#include <memory>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::sales {

// GET /api/customers/:id/credit-status: the limit, what the customer owes on issued
// invoices (`unpaidInvoices`) and open orders, utilization in percent and whether
// the limit is exceeded.
net::HttpResponse customerCreditStatus(net::Context &context);

// POST /api/customers/import {customers: [rows]}: each row needs a display name or a
// company (which then names it).
net::HttpResponse importCustomers(net::Context &context, const resources::Resource &customers);

} // namespace tamarel::server::sales
