/*
 * Builds one static description for each printable kind on its first call and returns it by
 * reference, so handlers that capture it by reference keep a live object. The fields run in order:
 * documents kind, URL segment, permission module, file prefix, number field and print-job builder.
 */
#include "server/render/PrintedKinds.h"

#include "server/render/DocumentPrintJobs.h"
#include "server/render/InvoiceDocument.h"

namespace tamarel::server::render {

const PrintedKind &printedInvoice()
{
    static const PrintedKind kind{"invoice", "invoices", "invoices", "invoice", "invoiceNumber", invoicePrintJob};
    return kind;
}

const PrintedKind &printedQuote()
{
    static const PrintedKind kind{"quote", "quotes", "quotes", "quote", "quoteNumber", quotePrintJob};
    return kind;
}

const PrintedKind &printedSalesOrder()
{
    // Each name differs here: "sales_order" in the store, "sales-orders" in URLs, "sales_orders"
    // for rights and "so" in file names.
    static const PrintedKind kind{"sales_order", "sales-orders", "sales_orders",
                                  "so",          "orderNumber",  salesOrderPrintJob};
    return kind;
}

const PrintedKind &printedPurchaseOrder()
{
    static const PrintedKind kind{"purchase_order", "purchase-orders",    "purchase_orders", "po",
                                  "orderNumber",    purchaseOrderPrintJob};
    return kind;
}

const PrintedKind &printedBill()
{
    static const PrintedKind kind{"bill", "bills", "bills", "bill", "billNumber", billPrintJob};
    return kind;
}

} // namespace tamarel::server::render
