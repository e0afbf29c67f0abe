#pragma once

#include "server/render/DocumentParts.h"

namespace tamarel::server::render {

// A stored invoice as printed: its amounts from the fils the service keeps, each
// line priced by the same rules that booked it, VAT summed by rate.
PrintJob invoicePrintJob(store::Session &session, const std::string &orgId, const QJsonObject &invoice);

// A line's part number, printed under its description (invoices and quotes).
QString partNumberOf(const QJsonObject &line);
// The totals rows of invoices and quotes: subtotal, discount when there is one, VAT.
void addTotals(PrintedDocument &document, money::Fils subtotal, money::Fils discount, money::Fils tax);

} // namespace tamarel::server::render
