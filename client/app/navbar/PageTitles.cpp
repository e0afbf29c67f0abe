/*
 * Maps a location to the title and breadcrumb shown in the navigation bar, using two fixed tables
 * matched case-insensitively. An organization's settings page is handled before the tables. After
 * that comes an exact match over all titles, then the first matching title prefix. The breadcrumb
 * is found on its own, from the first matching parent prefix.
 */
#include "app/navbar/PageTitles.h"

#include "app/Router.h"

#include <array>
#include <utility>

namespace tamarel::app {
namespace {

using Pair = std::pair<const char16_t *, const char *>;

// Table order matters only in the prefix pass, where the first entry the path starts with wins.
// Prefixes are plain text, so "/Homepage" also matches "/Home" and shows "Dashboard".
constexpr std::array kTitles{
    Pair{u"/Home", "Dashboard"},
    Pair{u"/Items/Items", "Items"},
    Pair{u"/Items/item-groups", "Item Groups"},
    Pair{u"/Items/price-lists", "Price Lists"},
    Pair{u"/Inventory/stock-summary", "Stock Summary"},
    Pair{u"/Inventory/warehouses", "Warehouses"},
    Pair{u"/Inventory/reorder-alerts", "Reorder Alerts"},
    Pair{u"/Inventory/batch-expiry", "Batch & Expiry"},
    Pair{u"/Inventory/adjustments", "Adjustments"},
    Pair{u"/Sales/Customers", "Customers"},
    Pair{u"/Sales/Enquiries", "Enquiries"},
    Pair{u"/Sales/Quotes", "Quotes"},
    Pair{u"/Sales/Salesorders", "Sales Orders"},
    Pair{u"/Sales/Invoices", "Invoices"},
    Pair{u"/Sales/Createinvoices", "New Invoice"},
    Pair{u"/Sales/RecurringInvoices", "Recurring Invoices"},
    Pair{u"/Sales/Deliverynote", "Delivery Notes"},
    Pair{u"/Sales/Outbound", "Outbound"},
    Pair{u"/Sales/PaymentsReceived", "Payments Received"},
    Pair{u"/Sales/AdvancePayments", "Customer Advances"},
    Pair{u"/Sales/CreditNotes", "Credit Notes"},
    Pair{u"/Purchase/Vendors", "Vendors"},
    Pair{u"/Purchase/Purchaseorders", "Purchase Orders"},
    Pair{u"/Purchase/GRN", "GRN"},
    Pair{u"/Purchase/Inbound", "Inbound"},
    Pair{u"/Purchase/Stock", "Stock"},
    Pair{u"/Purchase/Bills", "Bills"},
    Pair{u"/Purchase/PaymentsMade", "Payments Made"},
    Pair{u"/Purchase/VendorCredits", "Vendor Credits"},
    Pair{u"/Reports/sales", "Sales Report"},
    Pair{u"/Reports/purchases", "Purchase Report"},
    Pair{u"/Reports/inventory", "Inventory Report"},
    Pair{u"/Reports/aging", "AR Aging"},
    Pair{u"/Reports/customer-statement", "Customer Statement"},
    Pair{u"/Reports/vat", "VAT Report"},
    Pair{u"/Reports/vendor-aging", "Vendor Aging"},
    Pair{u"/Reports/trial-balance", "Trial Balance"},
    Pair{u"/Reports/profit-loss", "Profit & Loss"},
    Pair{u"/Reports/balance-sheet", "Balance Sheet"},
    Pair{u"/Reports/cash-flow", "Cash Flow"},
    Pair{u"/Finance/Accounts", "Chart of Accounts"},
    Pair{u"/Finance/JournalEntries", "Journal Entries"},
    Pair{u"/Finance/BankReconciliation", "Bank Reconciliation"},
    Pair{u"/Finance/ExchangeRates", "Exchange Rates"},
    Pair{u"/Approvals", "Approvals"},
    Pair{u"/profile", "Profile"},
};

// Paths under none of these prefixes, such as "/Home", "/Approvals" or "/profile", get no
// breadcrumb.
constexpr std::array kParents{
    Pair{u"/Sales", "Sales"},         Pair{u"/Purchase", "Purchases"}, Pair{u"/Items", "Items"},
    Pair{u"/Inventory", "Inventory"}, Pair{u"/Reports", "Reports"},    Pair{u"/Finance", "Finance"},
};

bool startsWith(const QString &path, const char16_t *prefix)
{
    return path.startsWith(QStringView(prefix), Qt::CaseInsensitive);
}

} // namespace

PageTitle pageTitleOf(const QString &location)
{
    const QString path = routePathOf(location);
    PageTitle result{QStringLiteral("Dashboard"), {}, false};
    // An organization's settings sit under its id: /organizations/:id/settings.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // For "/organizations/abc/settings" the parts are "organizations", "abc" and "settings",
    // giving the title "Settings" with no breadcrumb, whatever the id.
    if (parts.size() == 3 && parts[0].compare(u"organizations", Qt::CaseInsensitive) == 0 &&
        parts[2].compare(u"settings", Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Settings"), {}, true};
    for (const auto &[prefix, title] : kTitles) {
        // Exact matches are looked for over the whole table first, so an exact entry wins over any
        // earlier entry that is only its prefix.
        if (path.compare(QStringView(prefix), Qt::CaseInsensitive) == 0) {
            result = {QString::fromLatin1(title), {}, true};
            break;
        }
    }
    if (!result.known) {
        for (const auto &[prefix, title] : kTitles) {
            // For example, "/Sales/Quotes/new" has no exact entry and takes "Quotes" from the
            // prefix "/Sales/Quotes".
            if (startsWith(path, prefix)) {
                result = {QString::fromLatin1(title), {}, true};
                break;
            }
        }
    }
    // The breadcrumb does not depend on the title: "/Sales/Unknown" keeps the "Dashboard" fallback
    // with known false, yet gets the parent "Sales".
    for (const auto &[prefix, parent] : kParents) {
        if (startsWith(path, prefix)) {
            result.parent = QString::fromLatin1(parent);
            break;
        }
    }
    return result;
}

} // namespace tamarel::app
