#pragma once

#include "server/render/DocumentParts.h"
#include "server/sales/InvoicePricing.h"

namespace tamarel::server::render {

// A stored invoice as printed: its amounts from the fils the service keeps, each
// line priced by the same rules that booked it, VAT summed by rate.
PrintJob invoicePrintJob(store::Session &session, const std::string &orgId, const QJsonObject &invoice);

// Lines priced by the invoice line rule (invoices and quotes) with their VAT by
// rate, and the totals rows: subtotal, discount when there is one, VAT.
void addPricedLines(PrintedDocument &document, const QJsonArray &lineItems, const sales::PricedInvoice &priced);
void addTotals(PrintedDocument &document, money::Fils subtotal, money::Fils discount, money::Fils tax);

} // namespace tamarel::server::render
