/*
 * Holds the fixed table of permission modules and answers whether a string names a module or an
 * action. Both checks are linear scans with exact, case-sensitive comparison, and moduleKeys hands
 * out a view of the same static table, so callers see modules in table order.
 */
#include "common/rights/ModuleKeys.h"

#include <algorithm>

namespace tamarel::rights {
namespace {

using L = QLatin1StringView;

// Table order is display order, and the entries of one group are not all adjacent: letters belongs
// to Sales but comes after the Reports entries, so a caller grouping by group must collect entries
// rather than rely on runs.
constexpr ModuleKey kModules[] = {
    {L("items"), L("Items"), L("Items & Inventory")},
    {L("item_groups"), L("Item Groups"), L("Items & Inventory")},
    {L("price_lists"), L("Price Lists"), L("Items & Inventory")},
    {L("warehouses"), L("Warehouses"), L("Items & Inventory")},
    {L("adjustments"), L("Stock Adjustments"), L("Items & Inventory")},
    {L("grns"), L("GRNs"), L("Items & Inventory")},
    {L("customers"), L("Customers"), L("Sales")},
    {L("enquiries"), L("Enquiries"), L("Sales")},
    {L("quotes"), L("Quotes"), L("Sales")},
    {L("sales_orders"), L("Sales Orders"), L("Sales")},
    {L("delivery_notes"), L("Delivery Notes"), L("Sales")},
    {L("invoices"), L("Invoices"), L("Sales")},
    {L("credit_notes"), L("Credit Notes"), L("Sales")},
    {L("vendors"), L("Vendors"), L("Purchases")},
    {L("purchase_orders"), L("Purchase Orders"), L("Purchases")},
    {L("bills"), L("Bills"), L("Purchases")},
    {L("debit_notes"), L("Debit Notes"), L("Purchases")},
    {L("vendor_credits"), L("Vendor Credits"), L("Purchases")},
    {L("accounts"), L("Accounts"), L("Finance")},
    {L("journal_entries"), L("Journal Entries"), L("Finance")},
    {L("payments"), L("Payments Received"), L("Finance")},
    {L("vendor_payments"), L("Payments Made"), L("Finance")},
    {L("advance_payments"), L("Advance Payments"), L("Finance")},
    {L("reports"), L("Reports"), L("Reports")},
    {L("dashboard"), L("Dashboard"), L("Reports")},
    {L("letters"), L("Letters"), L("Sales")},
    {L("employees"), L("Employees"), L("HR")},
    {L("payroll"), L("Payroll"), L("HR")},
    {L("timeoff"), L("Time Off"), L("HR")},
    {L("projects"), L("Projects"), L("Projects")},
};

} // namespace

std::span<const ModuleKey> moduleKeys()
{
    // The span views static storage, so it stays valid for the life of the program.
    return kModules;
}

bool isModuleKey(QStringView key)
{
    return std::any_of(std::begin(kModules), std::end(kModules), [key](const ModuleKey &m) { return m.key == key; });
}

bool isAction(QStringView action)
{
    return std::any_of(std::begin(kActions), std::end(kActions), [action](QLatin1StringView a) { return a == action; });
}

} // namespace tamarel::rights
