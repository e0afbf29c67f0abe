/*
 * Holds the route table and turns a location into a screen. resolveRoute picks the best pattern
 * for a location and returns its table entry with the match. Two levels use it: the window's
 * frame, keyed by frameKeyOf and built by createScreen, and the content, keyed by contentKeyOf and
 * built by createContent. Public routes are built directly. Every other location must pass
 * admitSignedIn first; SignIn routes are then built alone, while SignedIn and unmatched locations
 * share one MainLayout. An entry with a null maker shows a PlaceholderScreen.
 */
#include "app/Routes.h"

#include "app/PlaceholderScreen.h"
#include "app/RouteHost.h"
#include "app/Router.h"
#include "app/layout/MainLayout.h"
#include "app/layout/NotFoundScreen.h"
#include "app/routes/SignInGuard.h"
#include "approvals/ApprovalsScreen.h"
#include "documents/print/PrintPageScreen.h"
#include "documents/print/PublicDocumentScreen.h"
#include "finance/accounts/AccountFormScreen.h"
#include "finance/accounts/ChartOfAccountsScreen.h"
#include "finance/journal/JournalEntriesScreen.h"
#include "identity/invitation/InvitationScreen.h"
#include "identity/organizations/CreateOrganizationScreen.h"
#include "identity/profile/ProfileScreen.h"
#include "identity/reset/PasswordResetScreen.h"
#include "identity/settings/OrganizationSettingsScreen.h"
#include "identity/signin/SignInScreen.h"
#include "identity/signup/SignUpScreen.h"
#include "inventory/groups/ItemGroupsScreen.h"
#include "inventory/items/ItemFormScreen.h"
#include "inventory/items/ItemsScreen.h"
#include "inventory/pricelists/PriceListFormScreen.h"
#include "inventory/pricelists/PriceListsScreen.h"
#include "inventory/stock/AdjustmentsScreen.h"
#include "inventory/stock/BatchExpiryScreen.h"
#include "inventory/stock/ReorderAlertsScreen.h"
#include "inventory/stock/StockSummaryScreen.h"
#include "inventory/stock/WarehousesScreen.h"
#include "reports/statements/BalanceSheetScreen.h"
#include "reports/statements/CashFlowScreen.h"
#include "reports/statements/ProfitLossScreen.h"
#include "reports/statements/TrialBalanceScreen.h"
#include "sales/customers/CustomerFormScreen.h"
#include "sales/customers/CustomersScreen.h"
#include "sales/invoices/editor/InvoiceEditorScreen.h"
#include "sales/invoices/register/InvoiceRegisterScreen.h"

namespace tamarel::app {
namespace {

// patterns() copies the patterns in this order, so an index returned by bestPattern names the
// entry at the same position here. Public entries build without a session. SignIn entries need a
// session but stay outside the main layout. SignedIn entries are placed inside it. A null maker,
// as for "/letter/public/:token" or "/Home", falls back to a placeholder showing the title and
// path.
const Route kRoutes[]{
    {"/", Guard::Public, makeScreen<identity::SignInScreen>},
    {"/Signup", Guard::Public, makeScreen<identity::SignUpScreen>},
    {"/forgot-password", Guard::Public, makeScreen<identity::PasswordResetScreen>},
    {"/invitations/accept", Guard::Public, makeScreen<identity::InvitationScreen>},
    {"/organizations/create", Guard::SignIn, makeScreen<identity::CreateOrganizationScreen>},
    {"/invoice/public/:token", Guard::Public, makeScreen<documents::PublicDocumentScreen>},
    {"/quote/public/:token", Guard::Public, makeScreen<documents::PublicDocumentScreen>},
    {"/bill/public/:token", Guard::Public, makeScreen<documents::PublicDocumentScreen>},
    {"/letter/public/:token", Guard::Public, nullptr},

    {"/Home", Guard::SignedIn, nullptr},
    {"/organizations/:id/settings", Guard::SignedIn, makeScreen<identity::OrganizationSettingsScreen>},
    {"/profile", Guard::SignedIn, makeScreen<identity::ProfileScreen>},
    {"/Approvals", Guard::SignedIn, makeScreen<approvals::ApprovalsScreen>},
    {"/Backups", Guard::SignedIn, nullptr},

    {"/Items/Items", Guard::SignedIn, makeScreen<inventory::ItemsScreen>},
    {"/Items/Items/New", Guard::SignedIn, makeScreen<inventory::ItemFormScreen>},
    {"/Items/Items/Edit/:id", Guard::SignedIn, makeScreen<inventory::ItemFormScreen>},
    {"/Items/item-groups", Guard::SignedIn, makeScreen<inventory::ItemGroupsScreen>},
    {"/Items/price-lists", Guard::SignedIn, makeScreen<inventory::PriceListsScreen>},
    {"/Items/price-lists/new", Guard::SignedIn, makeScreen<inventory::PriceListFormScreen>},
    {"/Items/price-lists/:id/edit", Guard::SignedIn, makeScreen<inventory::PriceListFormScreen>},
    {"/Inventory/stock-summary", Guard::SignedIn, makeScreen<inventory::StockSummaryScreen>},
    {"/Inventory/warehouses", Guard::SignedIn, makeScreen<inventory::WarehousesScreen>},
    {"/Inventory/adjustments", Guard::SignedIn, makeScreen<inventory::AdjustmentsScreen>},
    {"/Inventory/reorder-alerts", Guard::SignedIn, makeScreen<inventory::ReorderAlertsScreen>},
    {"/Inventory/batch-expiry", Guard::SignedIn, makeScreen<inventory::BatchExpiryScreen>},

    {"/Sales/Customers", Guard::SignedIn, makeScreen<sales::CustomersScreen>},
    {"/Sales/Customers/Newcustomers", Guard::SignedIn, makeScreen<sales::CustomerFormScreen>},
    {"/Sales/Customers/edit/:id", Guard::SignedIn, makeScreen<sales::CustomerFormScreen>},
    {"/Sales/Enquiries", Guard::SignedIn, nullptr},
    {"/Sales/Quotes", Guard::SignedIn, nullptr},
    {"/Sales/Quotes/new", Guard::SignedIn, nullptr},
    {"/Sales/Quotes/:id", Guard::SignedIn, nullptr},
    {"/Sales/Quotes/:id/print", Guard::SignedIn, makeScreen<documents::PrintPageScreen>},
    {"/Sales/Salesorders", Guard::SignedIn, nullptr},
    {"/Sales/Salesorders/Newsalesorders", Guard::SignedIn, nullptr},
    {"/Sales/Salesorders/Newsalesorders/:id", Guard::SignedIn, nullptr},
    {"/Sales/Salesorders/:id/print", Guard::SignedIn, makeScreen<documents::PrintPageScreen>},
    {"/Sales/Outbound", Guard::SignedIn, nullptr},
    {"/Sales/Deliverynote", Guard::SignedIn, nullptr},
    {"/Sales/Deliverynote/:id", Guard::SignedIn, nullptr},
    {"/Sales/Invoices", Guard::SignedIn, makeScreen<sales::InvoiceRegisterScreen>},
    {"/Sales/Createinvoices", Guard::SignedIn, makeScreen<sales::InvoiceEditorScreen>},
    {"/Sales/Invoices/:id/print", Guard::SignedIn, makeScreen<documents::PrintPageScreen>},
    {"/Sales/RecurringInvoices", Guard::SignedIn, nullptr},
    {"/Sales/CreditNotes", Guard::SignedIn, nullptr},
    {"/Sales/PaymentsReceived", Guard::SignedIn, nullptr},
    {"/Sales/AdvancePayments", Guard::SignedIn, nullptr},

    {"/Purchase/Vendors", Guard::SignedIn, nullptr},
    {"/Purchase/Vendors/NewVendor", Guard::SignedIn, nullptr},
    {"/Purchase/Vendors/Edit/:id", Guard::SignedIn, nullptr},
    {"/Purchase/Purchaseorders", Guard::SignedIn, nullptr},
    {"/Purchase/Purchaseorders/Newpurchaseorders", Guard::SignedIn, nullptr},
    {"/Purchase/Purchaseorders/Newpurchaseorders/:id", Guard::SignedIn, nullptr},
    {"/Purchase/Purchaseorders/:id/print", Guard::SignedIn, makeScreen<documents::PrintPageScreen>},
    {"/Purchase/GRN", Guard::SignedIn, nullptr},
    {"/Purchase/GRN/new", Guard::SignedIn, nullptr},
    {"/Purchase/GRN/:id", Guard::SignedIn, nullptr},
    {"/Purchase/Inbound", Guard::SignedIn, nullptr},
    {"/Purchase/Bills", Guard::SignedIn, nullptr},
    {"/Purchase/Bills/New", Guard::SignedIn, nullptr},
    {"/Purchase/Bills/Edit/:id", Guard::SignedIn, nullptr},
    {"/Purchase/Bills/:id/print", Guard::SignedIn, makeScreen<documents::PrintPageScreen>},
    {"/Purchase/VendorCredits", Guard::SignedIn, nullptr},
    {"/Purchase/Expenses", Guard::SignedIn, nullptr},
    {"/Purchase/Expenses/New", Guard::SignedIn, nullptr},
    {"/Purchase/PaymentsMade", Guard::SignedIn, nullptr},

    {"/Finance/Accounts", Guard::SignedIn, makeScreen<finance::ChartOfAccountsScreen>},
    {"/Finance/Accounts/New", Guard::SignedIn, makeScreen<finance::AccountFormScreen>},
    {"/Finance/Accounts/:id/edit", Guard::SignedIn, makeScreen<finance::AccountFormScreen>},
    {"/Finance/JournalEntries", Guard::SignedIn, makeScreen<finance::JournalEntriesScreen>},
    {"/Finance/BankReconciliation", Guard::SignedIn, nullptr},
    {"/Finance/ExchangeRates", Guard::SignedIn, nullptr},

    {"/Reports/vat", Guard::SignedIn, nullptr},
    {"/Reports/trial-balance", Guard::SignedIn, makeScreen<reports::TrialBalanceScreen>},
    {"/Reports/profit-loss", Guard::SignedIn, makeScreen<reports::ProfitLossScreen>},
    {"/Reports/balance-sheet", Guard::SignedIn, makeScreen<reports::BalanceSheetScreen>},
    {"/Reports/cash-flow", Guard::SignedIn, makeScreen<reports::CashFlowScreen>},
    {"/Reports/sales", Guard::SignedIn, nullptr},
    {"/Reports/sales-by-emirate", Guard::SignedIn, nullptr},
    {"/Reports/purchases", Guard::SignedIn, nullptr},
    {"/Reports/inventory", Guard::SignedIn, nullptr},
    {"/Reports/aging", Guard::SignedIn, nullptr},
    {"/Reports/vendor-aging", Guard::SignedIn, nullptr},
    {"/Reports/customer-statement", Guard::SignedIn, nullptr},
    {"/Reports/export-transactions", Guard::SignedIn, nullptr},

    {"/HR/Employees", Guard::SignedIn, nullptr},
    {"/HR/OrgChart", Guard::SignedIn, nullptr},
    {"/HR/Payroll", Guard::SignedIn, nullptr},
    {"/HR/Payroll/SalaryStructures", Guard::SignedIn, nullptr},
    {"/HR/Payroll/Schedules", Guard::SignedIn, nullptr},
    {"/HR/Payroll/:id", Guard::SignedIn, nullptr},
    {"/HR/TimeOff", Guard::SignedIn, nullptr},
    {"/HR/TimeOff/LeaveTypes", Guard::SignedIn, nullptr},
    {"/HR/TimeOff/Balances", Guard::SignedIn, nullptr},

    {"/Letters", Guard::SignedIn, nullptr},
    {"/Letters/new", Guard::SignedIn, nullptr},
    {"/Letters/:id/edit", Guard::SignedIn, nullptr},
    {"/Letters/:id/print", Guard::SignedIn, nullptr},
    {"/HR/Letters", Guard::SignedIn, nullptr},
    {"/HR/Letters/new", Guard::SignedIn, nullptr},
    {"/HR/Letters/:id/edit", Guard::SignedIn, nullptr},
    {"/HR/Letters/:id/print", Guard::SignedIn, nullptr},

    {"/Projects", Guard::SignedIn, nullptr},
};

const QList<QString> &patterns()
{
    // Built once from the fixed table on first use and shared afterwards.
    static const QList<QString> all = [] {
        QList<QString> out;
        for (const Route &route : kRoutes)
            out << route.pattern;
        return out;
    }();
    return all;
}

bool insideLayout(const std::optional<ResolvedRoute> &resolved)
{
    // An unmatched location counts as inside the layout. createScreen therefore gives it the
    // shared MainLayout, and createContent answers it with NotFoundScreen.
    return !resolved || resolved->route->guard == Guard::SignedIn;
}

QWidget *build(ClientContext &context, const ResolvedRoute &resolved, QWidget *parent)
{
    // The maker receives the match, so a pattern's parameters such as ":id" are available to the
    // screen.
    if (resolved.route->make)
        return resolved.route->make(context, resolved.match, parent);
    return new PlaceholderScreen(resolved.match.path, parent);
}

} // namespace

std::span<const Route> routes()
{
    return kRoutes;
}

std::optional<ResolvedRoute> resolveRoute(const QString &location)
{
    // An index means the pattern matched, so the matchPattern result for that same pattern is
    // dereferenced below without a check.
    const auto index = bestPattern(patterns(), location);
    if (!index)
        return std::nullopt;
    const Route &route = kRoutes[size_t(*index)];
    return ResolvedRoute{&route, *matchPattern(route.pattern, location)};
}

QString frameKeyOf(const QString &location)
{
    // "/Sales/Invoices" and "/Finance/Accounts" both give "#main-layout", so moving between them
    // keeps one frame and only the content changes. "/Signup" gives "/signup" and gets a frame
    // screen of its own.
    return insideLayout(resolveRoute(location)) ? QStringLiteral("#main-layout") : routeKeyOf(location);
}

QWidget *createScreen(ClientContext &context, const QString &location, QWidget *parent)
{
    const auto resolved = resolveRoute(location);
    // Public routes are built before any session check, so sign-in, sign-up and public documents
    // open while signed out.
    if (resolved && resolved->route->guard == Guard::Public)
        return build(context, *resolved, parent);
    // A null return tells the route host to keep nothing for this location, so a later visit asks
    // again.
    if (!admitSignedIn(context))
        return nullptr;
    // SignIn routes, such as creating an organization, need a session but are built on their own,
    // outside the main layout.
    if (resolved && resolved->route->guard == Guard::SignIn)
        return build(context, *resolved, parent);
    // SignedIn and unmatched locations all arrive here. Because frameKeyOf gives them one key, the
    // frame host builds this layout once and then only switches back to it.
    return new MainLayout(context, location, parent);
}

QString contentKeyOf(const QString &location)
{
    // The key is empty for Public and SignIn routes, which tells the content host those locations
    // are not its own, so it keeps showing its current content.
    return insideLayout(resolveRoute(location)) ? routeKeyOf(location) : QString();
}

QWidget *createContent(ClientContext &context, const QString &location, QWidget *parent)
{
    const auto resolved = resolveRoute(location);
    // NotFoundScreen receives the path without query or fragment.
    if (!resolved)
        return new NotFoundScreen(context, routePathOf(location), parent);
    return build(context, *resolved, parent);
}

} // namespace tamarel::app
