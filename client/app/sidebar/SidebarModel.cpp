/*
 * Defines the full sidebar catalogue, filters it by the user's access, and holds the live sidebar
 * state that Sidebar draws. sidebarEntries builds the catalogue once; visibleSidebarEntries copies
 * each entry, then drops or retargets it according to its Shown rule. SidebarModel stores the
 * filtered entries, the route path, the one expanded group key and the collapsed flag, and emits
 * changed from its setters so listeners redraw. Paths are compared case-insensitively. A group
 * counts as highlighted when any of its links is.
 */
#include "app/sidebar/SidebarModel.h"

#include "app/Router.h"

#include <algorithm>

namespace tamarel::app {
namespace {

using Shown = SidebarEntry::Shown;

// The label is decoded as UTF-8, while the target and module are decoded as Latin-1; the values
// fill SidebarLink's fields in declaration order.
SidebarLink link(const char *label, const char *target, const char *module)
{
    return {QString::fromUtf8(label), QString::fromLatin1(target), QString::fromLatin1(module)};
}

// The tour key is "nav-" plus the key, so the "sales" group header carries "nav-sales", the anchor
// a welcome tour step looks for. Plain entries have no links.
SidebarEntry plain(const char *key, const char *label, const char *icon, const char *target, Shown shown)
{
    return {QString::fromLatin1(key),
            QString::fromLatin1(label),
            QString::fromLatin1(icon),
            QStringLiteral("nav-") + QString::fromLatin1(key),
            shown,
            QString::fromLatin1(target),
            {}};
}

// Groups always use Shown::SomeLink, which is what isGroup tests, and have an empty target.
SidebarEntry group(const char *key, const char *label, const char *icon, QList<SidebarLink> links)
{
    return {QString::fromLatin1(key),  QString::fromLatin1(label),
            QString::fromLatin1(icon), QStringLiteral("nav-") + QString::fromLatin1(key),
            Shown::SomeLink,           {},
            std::move(links)};
}

bool samePath(const QString &a, const QString &b)
{
    // Case-insensitive, so "/sales/quotes" matches "/Sales/Quotes".
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const QList<SidebarEntry> &sidebarEntries()
{
    // A function-local static, built on the first call; later calls return the same list. Its
    // order is the order visibleSidebarEntries keeps.
    static const QList<SidebarEntry> entries{
        plain("home", "Home", "home", "/Home", Shown::Always),
        group("items", "Items", "box",
              {link("Items", "/Items/Items", "items"), link("Item Groups", "/Items/item-groups", "item_groups"),
               link("Price Lists", "/Items/price-lists", "price_lists")}),
        group("inventory", "Inventory", "warehouse",
              {link("Stock Summary", "/Inventory/stock-summary", "items"),
               link("Reorder Alerts", "/Inventory/reorder-alerts", "items"),
               link("Batch & Expiry", "/Inventory/batch-expiry", "items"),
               link("Warehouses", "/Inventory/warehouses", "warehouses"),
               link("Adjustments", "/Inventory/adjustments", "adjustments")}),
        group("sales", "Sales", "cart",
              {link("Customers", "/Sales/Customers", "customers"), link("Enquiries", "/Sales/Enquiries", "enquiries"),
               link("Quotes", "/Sales/Quotes", "quotes"), link("Sales Orders", "/Sales/Salesorders", "sales_orders"),
               link("Outbound", "/Sales/Outbound", "delivery_notes"),
               link("Delivery Notes", "/Sales/Deliverynote", "delivery_notes"),
               link("Invoices", "/Sales/Invoices", "invoices"),
               link("Recurring Invoices", "/Sales/RecurringInvoices", "invoices"),
               link("Credit Notes", "/Sales/CreditNotes", "credit_notes"),
               link("Payments Received", "/Sales/PaymentsReceived", "payments"),
               link("Customer Advances", "/Sales/AdvancePayments", "advance_payments"),
               link("Letters", "/Letters", "letters")}),
        group("purchases", "Purchases", "bag",
              {link("Vendors", "/Purchase/Vendors", "vendors"),
               link("Purchase Orders", "/Purchase/Purchaseorders", "purchase_orders"),
               link("Inbound", "/Purchase/Inbound", "grns"), link("GRN", "/Purchase/GRN", "grns"),
               link("Bills", "/Purchase/Bills", "bills"), link("Expenses", "/Purchase/Expenses", "bills"),
               link("Vendor Credits", "/Purchase/VendorCredits", "vendor_credits"),
               link("Payments Made", "/Purchase/PaymentsMade", "vendor_payments")}),
        group("reports", "Reports", "chart",
              {link("Sales Report", "/Reports/sales", "reports"),
               link("Sales by Emirate", "/Reports/sales-by-emirate", "reports"),
               link("Purchase Report", "/Reports/purchases", "reports"),
               link("Inventory Report", "/Reports/inventory", "reports"), link("AR Aging", "/Reports/aging", "reports"),
               link("Customer Statement", "/Reports/customer-statement", "reports"),
               link("VAT Report", "/Reports/vat", "reports"), link("Vendor Aging", "/Reports/vendor-aging", "reports"),
               link("Export Transactions", "/Reports/export-transactions", "reports")}),
        group("finance", "Finance", "bank",
              {link("Chart of Accounts", "/Finance/Accounts", "accounts"),
               link("Journal Entries", "/Finance/JournalEntries", "journal_entries"),
               link("Bank Reconciliation", "/Finance/BankReconciliation", "accounts"),
               link("Exchange Rates", "/Finance/ExchangeRates", "accounts"),
               link("Trial Balance", "/Reports/trial-balance", "accounts"),
               link("Profit & Loss", "/Reports/profit-loss", "reports"),
               link("Balance Sheet", "/Reports/balance-sheet", "reports"),
               link("Cash Flow", "/Reports/cash-flow", "reports")}),
        group("hr", "HR", "users",
              {link("Employees", "/HR/Employees", "employees"), link("Org Chart", "/HR/OrgChart", "employees"),
               link("Letters", "/HR/Letters", "employees"), link("Payroll", "/HR/Payroll", "payroll"),
               link("Time Off", "/HR/TimeOff", "timeoff")}),
        plain("projects", "Projects", "folder", "/Projects", Shown::Always),
        plain("approvals", "Approvals", "approval", "/Approvals", Shown::Always),
        plain("backups", "Backups", "database", "/Backups", Shown::OwnerOrAdmin),
        plain("settings", "Settings", "gear", "/Home", Shown::Settings),
    };
    return entries;
}

QList<SidebarEntry> visibleSidebarEntries(const SidebarAccess &access)
{
    QList<SidebarEntry> shown;
    // Each entry is copied, so dropping links or rewriting a target never touches the catalogue.
    for (SidebarEntry entry : sidebarEntries()) {
        switch (entry.shown) {
        case Shown::Always:
            break;
        case Shown::SomeLink:
            // Removes the links whose module canAny rejects; a group left with no links is skipped
            // entirely. If canAny("reports") is false, for example, the whole Reports group
            // disappears, because every one of its links uses that module.
            entry.links.removeIf([&access](const SidebarLink &l) { return !access.canAny(l.module); });
            if (entry.links.isEmpty())
                continue;
            break;
        case Shown::OwnerOrAdmin:
            // The role must be exactly "owner" or "admin" (case-sensitive) for the entry to
            // appear.
            if (access.role != QLatin1String("owner") && access.role != QLatin1String("admin"))
                continue;
            // Backups are kept per organization, in its settings.
            if (entry.key == QLatin1String("backups") && !access.orgId.isEmpty())
                entry.target = QStringLiteral("/organizations/%1/settings?tab=backups").arg(access.orgId);
            break;
        case Shown::Settings:
            if (!access.canSettings)
                continue;
            // Without an organization, Settings keeps its catalogue target "/Home".
            if (!access.orgId.isEmpty())
                entry.target = QStringLiteral("/organizations/%1/settings").arg(access.orgId);
            break;
        }
        shown << entry;
    }
    return shown;
}

SidebarModel::SidebarModel(QObject *parent)
    : QObject(parent)
{
}

void SidebarModel::setEntries(QList<SidebarEntry> entries)
{
    // Only a load into an empty model expands the current path's group; later replacements keep
    // whatever group the user opened.
    const bool first = m_entries.isEmpty();
    m_entries = std::move(entries);
    if (first)
        expandCurrentGroup();
    Q_EMIT changed();
}

void SidebarModel::setPath(const QString &location)
{
    // Re-expands the group holding the new path. If no group is highlighted, m_expanded is left as
    // it was. changed is emitted even when the path is unchanged.
    m_path = routePathOf(location);
    expandCurrentGroup();
    Q_EMIT changed();
}

void SidebarModel::toggleGroup(const QString &key)
{
    // Keeps at most one group open: with "sales" expanded, toggleGroup("sales") closes it, and
    // toggleGroup("hr") opens HR instead.
    m_expanded = m_expanded == key ? QString() : key;
    Q_EMIT changed();
}

void SidebarModel::setCollapsed(bool collapsed)
{
    // Emits nothing when the value does not change.
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    Q_EMIT changed();
}

bool SidebarModel::isHighlighted(const SidebarLink &link) const
{
    // Matches either the target itself or a path under it: target "/Sales/Quotes" highlights for
    // "/sales/quotes/42" but not for "/Sales/QuotesArchive", because a '/' must follow the target.
    return samePath(m_path, link.target) || m_path.startsWith(link.target + QLatin1Char('/'), Qt::CaseInsensitive);
}

bool SidebarModel::isHighlighted(const SidebarEntry &entry) const
{
    // Settings lights up on any path containing "/settings", in any case.
    if (entry.shown == SidebarEntry::Shown::Settings)
        return m_path.contains(QLatin1String("/settings"), Qt::CaseInsensitive);
    if (entry.isGroup())
        return std::any_of(entry.links.begin(), entry.links.end(),
                           [this](const SidebarLink &l) { return isHighlighted(l); });
    // Plain entries need an exact, case-insensitive path match.
    return samePath(m_path, entry.target);
}

QString SidebarModel::firstTarget(const QString &groupKey) const
{
    // Searches the filtered entries, so this returns the first link the user may see. It returns
    // an empty string when no group has that key or its links are empty.
    for (const SidebarEntry &entry : m_entries) {
        if (entry.key == groupKey && !entry.links.isEmpty())
            return entry.links.first().target;
    }
    return {};
}

void SidebarModel::expandCurrentGroup()
{
    // The first highlighted group in entry order wins, and the early return guarantees that at
    // most one group is expanded.
    for (const SidebarEntry &entry : m_entries) {
        if (entry.isGroup() && isHighlighted(entry)) {
            m_expanded = entry.key;
            return;
        }
    }
}

} // namespace tamarel::app
