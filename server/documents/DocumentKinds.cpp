/*
 * Holds one fixed table of every document kind the server handles. Each entry gives the kind's
 * route segment, permission module, realtime message, numbering key, party and date fields, how
 * its lines are read and priced, its totals shape, its statuses and the transitions between them.
 * Small helper functions build the line-reading rules that several kinds share or tweak.
 * documentKind looks an entry up by name. DocumentKind::transition and knowsStatus answer
 * questions about one kind's own declared actions and statuses by linear search.
 */
#include "server/documents/DocumentKind.h"

#include <algorithm>
#include <stdexcept>

namespace tamarel::server::documents {

namespace {

using money::DiscountKind;

// Lets an invoice line whose _type is "expense" be read as a charge line, which readLine prices
// with no discount. Every other line field keeps its LineFields default.
LineFields invoiceLines()
{
    return {.chargeLines = true};
}

// Quote lines use the default names, but a line with neither discountType nor discountUnit gets a
// percentage discount.
LineFields quoteLines()
{
    return {.defaultDiscount = DiscountKind::Percentage};
}

// Sales order lines sit under "items". Quantity, price and item are each taken from the first
// listed name the line carries, so "qty" is read only when "quantity" is absent.
LineFields salesOrderLines()
{
    return {.list = "items",
            .quantity = {"quantity", "qty"},
            .price = {"rate", "unitPrice"},
            .item = {"itemId", "stockId"},
            .defaultDiscount = DiscountKind::Percentage};
}

// Read like sales order lines, but also carry freight with its own tax rate. Every line takes the
// document's vendor-origin VAT rate instead of its own taxRate field.
LineFields purchaseOrderLines()
{
    return {.list = "items",
            .quantity = {"quantity", "qty"},
            .price = {"rate", "unitPrice"},
            .item = {"itemId", "stockId"},
            .defaultDiscount = DiscountKind::Percentage,
            .freight = true,
            .rate = LineRate::VendorOrigin};
}

// Bill lines keep the default names and add a freight amount, whose freightTaxRate is read only
// when the freight is above zero.
LineFields billLines()
{
    return {.freight = true};
}

// Credit note lines take no discount at all. A line sent without a taxRate is priced at a zero
// rate.
LineFields creditNoteLines()
{
    return {.discounts = false, .defaultTaxRate = 0};
}

// Read like sales order lines, except that a line with no discountType or discountUnit gets a
// fixed-amount discount rather than a percentage.
LineFields deliveryLines()
{
    return {.list = "items",
            .quantity = {"quantity", "qty"},
            .price = {"rate", "unitPrice"},
            .item = {"itemId", "stockId"},
            .defaultDiscount = DiscountKind::Fixed};
}

} // namespace

// Returns the first transition declared under this action name, or nullptr when the kind has none.
// The pointer points into this kind's own transitions vector, so it is valid only while this
// DocumentKind lives.
const Transition *DocumentKind::transition(const std::string &action) const
{
    const auto found = std::find_if(transitions.begin(), transitions.end(),
                                    [&](const Transition &candidate) { return candidate.action == action; });
    return found == transitions.end() ? nullptr : &*found;
}

// An exact, case-sensitive string match, so "in progress" and "in_progress" count as two different
// statuses.
bool DocumentKind::knowsStatus(const std::string &status) const
{
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

// The table is built on the first call and kept for the rest of the program, so callers may hold
// references and pointers into it. documentKind searches it in this order. Two kinds share the
// "invoices" module (recurring invoices and invoices), and two share "bills" (bills and expenses),
// so they share that module's rights.
const std::vector<DocumentKind> &documentKinds()
{
    // Each transition reads {action, statuses it may start from, status it ends in}. For example,
    // a sales order in "rejected" can be sent with "submit" and lands in "pending_approval", and a
    // quote can be converted from draft, sent or accepted. posts marks kinds whose changes also
    // announce journal_entries_updated. serviceStatuses is handed unchanged to the generic
    // resource. Kinds that list no party field, such as stock adjustments and payroll, are looked
    // up by no party when building approval facts.
    static const std::vector<DocumentKind> kinds = {
        {.segment = "enquiries",
         .kind = "enquiry",
         .module = "enquiries",
         .realtimeType = "enquiries_updated",
         .numberKey = "enquiry",
         .numberField = "enquiryNumber",
         .partyField = "customerId",
         .dateField = "enquiryDate",
         .side = Side::Sales,
         .lines = {.list = "items",
                   .quantity = {"quantity", "qty"},
                   .price = {"price", "unitPrice"},
                   .defaultDiscount = DiscountKind::Percentage,
                   .defaultTaxRate = 0},
         .totals = TotalsShape::SalesOrder,
         .initialStatus = "new",
         .statuses = {"new", "in_progress", "quoted", "won", "lost", "cancelled"},
         .transitions = {{"quote", {"new", "in_progress"}, "quoted"},
                         {"win", {"quoted"}, "won"},
                         {"lose", {"new", "in_progress", "quoted"}, "lost"}}},
        {.segment = "quotes",
         .kind = "quote",
         .module = "quotes",
         .realtimeType = "quotes_updated",
         .numberKey = "quote",
         .numberField = "quoteNumber",
         .partyField = "customerId",
         .dateField = "quoteDate",
         .side = Side::Sales,
         .issuerField = "company",
         .lines = quoteLines(),
         .statuses = {"draft", "pending_approval", "sent", "accepted", "declined", "expired", "converted"},
         .transitions = {{"send", {"draft", "sent"}, "sent"},
                         {"accept", {"draft", "sent"}, "accepted"},
                         {"decline", {"draft", "sent"}, "declined"},
                         {"convert", {"draft", "sent", "accepted"}, "converted"}},
         .serviceStatuses = {"converted"}},
        {.segment = "sales-orders",
         .kind = "sales_order",
         .module = "sales_orders",
         .realtimeType = "sales_orders_updated",
         .numberKey = "sales_order",
         .numberField = "orderNumber",
         .partyField = "customerId",
         .dateField = "orderDate",
         .side = Side::Sales,
         .lines = salesOrderLines(),
         .totals = TotalsShape::SalesOrder,
         .documentCharges = true,
         .statuses = {"draft", "pending_approval", "approved", "rejected", "open", "confirmed", "in progress",
                      "shipped", "invoiced", "completed", "closed", "cancel_requested", "cancelled"},
         .transitions = {{"submit", {"draft", "rejected"}, "pending_approval"},
                         {"approve", {"pending_approval"}, "approved"},
                         {"reject", {"pending_approval"}, "rejected"},
                         {"request_cancel", {"approved", "open", "confirmed", "in progress"}, "cancel_requested"},
                         {"cancel",
                          {"draft", "pending_approval", "approved", "open", "confirmed", "cancel_requested"},
                          "cancelled"},
                         {"invoice", {"approved", "open", "confirmed", "in progress", "shipped"}, "invoiced"}},
         .serviceStatuses = {"approved", "rejected", "invoiced", "cancel_requested", "cancelled"}},
        {.segment = "delivery-notes",
         .kind = "delivery_note",
         .module = "delivery_notes",
         .realtimeType = "delivery_notes_updated",
         .numberKey = "delivery_note",
         .numberField = "dnNumber",
         .partyField = "customerId",
         .dateField = "date",
         .side = Side::Sales,
         .lines = deliveryLines(),
         .totals = TotalsShape::SalesOrder,
         .statuses = {"draft", "dispatched", "delivered", "invoiced", "cancelled"},
         .transitions = {{"dispatch", {"draft"}, "dispatched"},
                         {"deliver", {"dispatched"}, "delivered"},
                         {"invoice", {"dispatched", "delivered"}, "invoiced"},
                         {"cancel", {"draft"}, "cancelled"}},
         .posts = true},
        {.segment = "invoices",
         .kind = "invoice",
         .module = "invoices",
         .realtimeType = "invoices_updated",
         .numberKey = "invoice",
         .numberField = "invoiceNumber",
         .partyField = "customerId",
         .dateField = "issueDate",
         .side = Side::Sales,
         .issuerField = "from",
         .lines = invoiceLines(),
         .statuses = {"draft", "pending_approval", "unpaid", "sent", "partial", "paid", "overdue", "void"},
         .transitions = {{"issue", {"draft"}, "unpaid"}, {"void", {"draft", "unpaid", "sent"}, "void"}},
         .posts = true,
         .serviceStatuses = {"partial", "paid", "overdue", "void", "sent"}},
        {.segment = "recurring-invoices",
         .kind = "recurring_invoice",
         .module = "invoices",
         .realtimeType = "recurring_invoices_updated",
         .partyField = "customerId",
         .dateField = "startDate",
         .side = Side::Sales,
         .lines = {.discounts = false},
         .initialStatus = "active",
         .statuses = {"active", "paused", "completed"},
         .transitions = {{"pause", {"active"}, "paused"}, {"resume", {"paused"}, "active"}}},
        {.segment = "credit-notes",
         .kind = "credit_note",
         .module = "credit_notes",
         .realtimeType = "credit_notes_updated",
         .numberKey = "credit_note",
         .numberField = "creditNoteNumber",
         .partyField = "customerId",
         .dateField = "date",
         .side = Side::Sales,
         .lines = creditNoteLines(),
         .totals = TotalsShape::CreditNote,
         .statuses = {"draft", "pending_approval", "approved", "applied", "refunded", "void"},
         .transitions = {{"approve", {"draft", "pending_approval"}, "approved"},
                         {"apply", {"approved"}, "applied"},
                         {"refund", {"approved"}, "refunded"},
                         {"void", {"draft", "approved"}, "void"}},
         .posts = true,
         .serviceStatuses = {"approved", "applied", "refunded", "void"}},
        {.segment = "payments",
         .kind = "payment",
         .module = "payments",
         .realtimeType = "payments_updated",
         .numberKey = "payment",
         .numberField = "paymentNumber",
         .partyField = "customerId",
         .dateField = "paymentDate",
         .side = Side::Sales,
         .hasLines = false,
         .totals = TotalsShape::Amount,
         .initialStatus = "received",
         .statuses = {"received", "reversed", "refunded"},
         .transitions = {{"reverse", {"received"}, "reversed"}, {"refund", {"received"}, "refunded"}},
         .posts = true},
        {.segment = "advance-payments",
         .kind = "advance_payment",
         .module = "advance_payments",
         .realtimeType = "advance_payments_updated",
         .numberKey = "advance",
         .numberField = "advanceNumber",
         .partyField = "customerId",
         .dateField = "date",
         .side = Side::Sales,
         .hasLines = false,
         .totals = TotalsShape::Amount,
         .initialStatus = "open",
         .statuses = {"open", "partially_applied", "applied", "refunded"},
         .transitions = {{"apply", {"open", "partially_applied"}, "applied"}, {"refund", {"open"}, "refunded"}},
         .posts = true},
        {.segment = "purchase-orders",
         .kind = "purchase_order",
         .module = "purchase_orders",
         .realtimeType = "purchase_orders_updated",
         .numberKey = "purchase_order",
         .numberField = "orderNumber",
         .partyField = "vendorId",
         .dateField = "orderDate",
         .side = Side::Purchase,
         .lines = purchaseOrderLines(),
         .totals = TotalsShape::PurchaseOrder,
         .documentCharges = true,
         .statuses = {"draft", "open", "pending_approval", "issued", "partial", "received", "cancelled"},
         .transitions = {{"submit", {"draft"}, "pending_approval"},
                         {"approve", {"pending_approval", "open"}, "issued"},
                         {"receive", {"issued", "partial"}, "received"},
                         {"cancel", {"draft", "open", "pending_approval", "issued"}, "cancelled"}},
         .serviceStatuses = {"issued", "partial", "received", "cancelled"}},
        {.segment = "grns",
         .kind = "grn",
         .module = "grns",
         .realtimeType = "grns_updated",
         .numberKey = "grn",
         .numberField = "grnNumber",
         .partyField = "vendorId",
         .dateField = "receiptDate",
         .side = Side::Purchase,
         .lines = {.list = "items",
                   .quantity = {"acceptedQty", "receivedQty", "quantity"},
                   .price = {"unitCost", "rate"},
                   .item = {"itemId", "stockId"},
                   .freight = true},
         .totals = TotalsShape::PurchaseOrder,
         .documentCharges = true,
         .statuses = {"draft", "confirmed", "billed", "discarded"},
         .transitions = {{"confirm", {"draft"}, "confirmed"},
                         {"bill", {"confirmed"}, "billed"},
                         {"discard", {"draft"}, "discarded"}},
         .posts = true},
        {.segment = "bills",
         .kind = "bill",
         .module = "bills",
         .realtimeType = "bills_updated",
         .numberKey = "bill",
         .numberField = "billNumber",
         .partyField = "vendorId",
         .dateField = "billDate",
         .side = Side::Purchase,
         .lines = billLines(),
         .totals = TotalsShape::Bill,
         .documentCharges = true,
         .statuses = {"draft", "open", "partial", "paid", "overdue", "void"},
         .transitions = {{"open", {"draft"}, "open"}, {"void", {"draft", "open"}, "void"}},
         .posts = true,
         .serviceStatuses = {"partial", "paid", "overdue", "void"}},
        {.segment = "vendor-credits",
         .kind = "vendor_credit",
         .module = "vendor_credits",
         .realtimeType = "vendor_credits_updated",
         .numberKey = "vendor_credit",
         .numberField = "creditNumber",
         .partyField = "vendorId",
         .dateField = "date",
         .side = Side::Purchase,
         .lines = {.discounts = false},
         .totals = TotalsShape::CreditNote,
         .initialStatus = "open",
         .statuses = {"open", "applied", "void"},
         .transitions = {{"apply", {"open"}, "applied"}, {"void", {"open"}, "void"}},
         .posts = true},
        {.segment = "debit-notes",
         .kind = "debit_note",
         .module = "debit_notes",
         .realtimeType = "debit_notes_updated",
         .numberKey = "debit_note",
         .numberField = "debitNoteNumber",
         .partyField = "vendorId",
         .dateField = "date",
         .side = Side::Purchase,
         .lines = {.discounts = false},
         .totals = TotalsShape::CreditNote,
         .statuses = {"draft", "approved", "closed", "void"},
         .transitions = {{"approve", {"draft"}, "approved"},
                         {"close", {"approved"}, "closed"},
                         {"void", {"draft", "approved"}, "void"}},
         .posts = true,
         .serviceStatuses = {"approved"}},
        {.segment = "expenses",
         .kind = "expense",
         .module = "bills",
         .realtimeType = "expenses_updated",
         .numberKey = "expense",
         .numberField = "expenseNumber",
         .partyField = "vendorId",
         .dateField = "date",
         .side = Side::Purchase,
         .lines = {.discounts = false},
         .totals = TotalsShape::CreditNote,
         .initialStatus = "unpaid",
         .statuses = {"unpaid", "paid", "void"},
         .transitions = {{"pay", {"unpaid"}, "paid"}, {"void", {"unpaid", "paid"}, "void"}},
         .posts = true},
        {.segment = "vendor-payments",
         .kind = "vendor_payment",
         .module = "vendor_payments",
         .realtimeType = "vendor_payments_updated",
         .numberKey = "vendor_payment",
         .numberField = "paymentNumber",
         .partyField = "vendorId",
         .dateField = "paymentDate",
         .side = Side::Purchase,
         .hasLines = false,
         .totals = TotalsShape::Amount,
         .initialStatus = "paid",
         .statuses = {"paid", "reversed"},
         .transitions = {{"reverse", {"paid"}, "reversed"}},
         .posts = true},
        {.segment = "stock-adjustments",
         .kind = "stock_adjustment",
         .module = "adjustments",
         .realtimeType = "stocks_updated",
         .dateField = "date",
         .lines = {.list = "items",
                   .quantity = {"quantity", "qty"},
                   .price = {"unitCost", "rate"},
                   .item = {"itemId", "stockId"},
                   .discounts = false,
                   .defaultTaxRate = 0},
         .totals = TotalsShape::Amount,
         .initialStatus = "posted",
         .statuses = {"posted"},
         .posts = true},
        {.segment = "payroll",
         .kind = "pay_run",
         .module = "payroll",
         .realtimeType = "payroll_updated",
         .dateField = "periodEnd",
         .hasLines = false,
         .totals = TotalsShape::Amount,
         .statuses = {"draft", "approved", "paid"},
         .transitions = {{"approve", {"draft"}, "approved"}, {"pay", {"approved"}, "paid"}},
         .posts = true,
         .serviceStatuses = {"approved"}},
    };
    return kinds;
}

const DocumentKind &documentKind(const std::string &kind)
{
    for (const auto &declared : documentKinds()) {
        if (declared.kind == kind) {
            return declared;
        }
    }
    // An unknown name throws std::out_of_range carrying that name. The lookup is by kind name such
    // as "sales_order", never by the route segment "sales-orders".
    throw std::out_of_range("No document kind " + kind);
}

} // namespace tamarel::server::documents
