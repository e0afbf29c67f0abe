#pragma once

#include "common/money/DocumentLines.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tamarel::server::documents {

// Which side of the books a kind stands on: whose TRN and address it carries,
// and whether it posts to receivables or payables.
enum class Side { Sales, Purchase, Internal };

// Where the VAT rate of a line comes from when the line names none.
enum class LineRate {
    PerLine,      // the line's `taxRate`, else the kind's default
    VendorOrigin, // one rate for the document from `vendorOrigin`: 5 mainland, 0 free zone and overseas
};

// The names a kind's lines carry on the wire, and which parts of the line rule apply.
struct LineFields {
    std::string list = "lineItems";                       // the document's field holding the lines
    std::vector<std::string> quantity{"qty", "quantity"}; // the first one present is read
    std::vector<std::string> price{"unitPrice", "rate"};  // ditto
    std::vector<std::string> item{"stockId", "itemId"};   // catalogue item, when the line is one
    money::DiscountKind defaultDiscount = money::DiscountKind::Fixed;
    bool discounts = true;               // lines may carry a discount
    bool chargeLines = false;            // lines with `_type` "expense" are charges: no discount, no stock
    bool freight = false;                // per-line `freight` taxed at `freightTaxRate`
    std::int64_t defaultTaxRate = 50000; // percent, kPercentScale (5 %)
    LineRate rate = LineRate::PerLine;
};

// How a kind writes its computed figures onto its record.
enum class TotalsShape {
    Invoice,       // totals {subtotal, discountTotal, taxTotal, grandTotal}
    SalesOrder,    // subTotal, vat, total at the top level
    PurchaseOrder, // subTotal, totalTax, total, taxGroups at the top level
    Bill,          // totals {grossTotal, discountTotal, subtotal, taxTotal, shipping, adjustment, grandTotal}
    CreditNote,    // totals {subtotal, taxTotal, vatTotal, grandTotal}
    Amount,        // a single `amount` (payments, advances, journals): no lines
};

// A status change a kind allows, named by the action that makes it.
struct Transition {
    std::string action{};            // "issue", "void", "approve", "apply" …
    std::vector<std::string> from{}; // statuses it may start from
    std::string to{};
};

// Every business document kind is declared once: where it is served, who may
// touch it, how it is numbered, how its lines are read and priced, how it moves
// from status to status. What a transition posts belongs to the kind's own
// posting rule (documents/Postings), keyed by the kind.
struct DocumentKind {
    std::string segment{};      // /api/<segment>
    std::string kind{};         // documents.kind
    std::string module{};       // permission module
    std::string realtimeType{}; // sent after each change
    std::string numberKey{};    // numbering format key; empty: no number
    std::string numberField{};  // field receiving the number
    std::string partyField{};   // customerId / vendorId / employeeId; empty: none
    std::string dateField{};    // the document's own date
    Side side = Side::Internal;
    std::string issuerField{}; // the seller's block a sales document prints: always the organization's
    bool hasLines = true;
    LineFields lines{};
    TotalsShape totals = TotalsShape::Invoice;
    bool documentCharges = false; // `shippingCharges` and a signed `adjustment`, no VAT
    std::string initialStatus = "draft";
    std::vector<std::string> statuses{};
    std::vector<Transition> transitions{};
    bool posts = false; // whether some transition books to the ledger
    // Statuses only the service sets (through transitions, payments, approvals): a save cannot.
    std::vector<std::string> serviceStatuses{};

    const Transition *transition(const std::string &action) const;
    bool knowsStatus(const std::string &status) const;
};

// Every kind, in the order the business meets them.
const std::vector<DocumentKind> &documentKinds();
// The kind stored as `kind`; throws std::out_of_range for an unknown one.
const DocumentKind &documentKind(const std::string &kind);

} // namespace tamarel::server::documents
