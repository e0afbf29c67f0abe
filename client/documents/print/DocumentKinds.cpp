/*
 * Maps print and public-link route patterns to the static description of their document kind. Two
 * fixed tables are searched in order by exact string match. The returned pointers point into
 * function-local static arrays, so they stay valid for the rest of the program and must not be
 * freed. Adding a kind means adding a row and raising the array size both in the return type and
 * in the declaration.
 */
#include "documents/print/DocumentKinds.h"

#include <array>

namespace tamarel::documents {

namespace {

struct PrintRoute {
    const char *pattern;
    PrintKind kind;
};

const std::array<PrintRoute, 5> &printRoutes()
{
    // Fields follow PrintKind's order: segment, permission module, back route, title, file prefix
    // and number field; e.g. the sales-order row uses the "so" prefix and the "sales_orders"
    // module.
    static const std::array<PrintRoute, 5> routes{{
        {"/Sales/Salesorders/:id/print",
         {"sales-orders", "sales_orders", "/Sales/Salesorders", "Sales Order", "so", "orderNumber"}},
        {"/Purchase/Purchaseorders/:id/print",
         {"purchase-orders", "purchase_orders", "/Purchase/Purchaseorders", "Purchase Order", "po", "orderNumber"}},
        {"/Purchase/Bills/:id/print", {"bills", "bills", "/Purchase/Bills", "Bill", "bill", "billNumber"}},
        {"/Sales/Invoices/:id/print",
         {"invoices", "invoices", "/Sales/Invoices", "invoice", "invoice", "invoiceNumber"}},
        {"/Sales/Quotes/:id/print", {"quotes", "quotes", "/Sales/Quotes", "quote", "quote", "quoteNumber"}},
    }};
    return routes;
}

struct PublicRoute {
    const char *pattern;
    PublicKind kind;
};

const std::array<PublicRoute, 3> &publicRoutes()
{
    // Fields follow PublicKind's order: service segment, file prefix, number field, portal title
    // and not-found text.
    static const std::array<PublicRoute, 3> routes{{
        {"/invoice/public/:token",
         {"invoices", "invoice", "invoiceNumber", QStringLiteral("Tamarel — Invoice Portal"),
          "Invoice not found or this link has expired."}},
        {"/quote/public/:token",
         {"quotes", "quote", "quoteNumber", QStringLiteral("Tamarel — Quote Portal"),
          "Quote not found or this link has expired."}},
        {"/bill/public/:token",
         {"bills", "bill", "billNumber", QStringLiteral("Tamarel — Bill Portal"),
          "Bill not found or this link has expired."}},
    }};
    return routes;
}

} // namespace

const PrintKind *printKindForRoute(const QString &pattern)
{
    for (const auto &route : printRoutes()) {
        // The match is against the pattern, not a concrete path, so "/Sales/Invoices/42/print"
        // matches nothing; case and the placeholder must match exactly.
        if (pattern == QLatin1String(route.pattern)) {
            return &route.kind;
        }
    }
    return nullptr;
}

const PublicKind *publicKindForRoute(const QString &pattern)
{
    for (const auto &route : publicRoutes()) {
        if (pattern == QLatin1String(route.pattern)) {
            return &route.kind;
        }
    }
    return nullptr;
}

} // namespace tamarel::documents
