#pragma once

#include "server/render/DocumentParts.h"

#include <string>

namespace tamarel::server::render {

// A document kind the service prints: where its records are served, whose
// right reads them, how its files are named and how a record becomes a print job.
struct PrintedKind {
    std::string kind;        // documents kind: "quote"
    std::string segment;     // service segment: /api/<segment>/:id/pdf
    std::string module;      // permission module
    std::string filePrefix;  // files are named <prefix>-<number>.pdf
    const char *numberField; // "quoteNumber"
    PrintJob (*printJob)(store::Session &, const std::string &orgId, const QJsonObject &record);
};

const PrintedKind &printedInvoice();
const PrintedKind &printedQuote();
const PrintedKind &printedSalesOrder();
const PrintedKind &printedPurchaseOrder();
const PrintedKind &printedBill();

} // namespace tamarel::server::render
