/*
 * Turns the shared customer loader, a permissions object and an invoice fetch into what the
 * customer list shows: status-filtered and sorted rows, pages of them, search suggestions,
 * receivables totals and CSV export. Nothing derived is cached. filtered() runs the whole filter
 * and sort on every call, and paging(), pageRows(), pageCount() and footerText() each call it
 * again. Every setter, every loader or permission update and every invoice reply emits changed(),
 * and the view then re-reads these values.
 */
#include "sales/customers/CustomerListModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/csv/CsvWriter.h"
#include "core/date/Dates.h"
#include "core/money/BaseCurrency.h"
#include "core/permissions/Permissions.h"
#include "core/realtime/RealtimeSubscription.h"
#include "core/service/ServiceClient.h"
#include "kit/list/CountText.h"
#include "sales/customers/CustomerImport.h"
#include "sales/customers/CustomerRecord.h"

#include <algorithm>

namespace tamarel::sales {

CustomerListModel::CustomerListModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_customers(context.service)
    , m_permissions(new core::Permissions(context.permissions, context.auth, this))
{
    // Forwards the loader's changed() signal, so the list redraws on load start, on success and on
    // failure.
    connect(&m_customers, &CustomerListLoader::changed, this, &CustomerListModel::changed);
    connect(m_permissions, &core::Permissions::changed, this, &CustomerListModel::changed);
}

CustomerListModel::~CustomerListModel() = default;

void CustomerListModel::load()
{
    // Customers and invoices are fetched independently, and each reply emits changed() on its own,
    // in whatever order they arrive.
    m_customers.reload();
    loadInvoices();
}

void CustomerListModel::subscribe()
{
    // A new call replaces and destroys any earlier subscription. Each customers_updated event
    // reruns load(), which refetches invoices as well.
    m_realtime = std::make_unique<core::RealtimeSubscription>(m_context.auth, m_context.service.baseUrl(),
                                                              QStringList{QStringLiteral("customers_updated")},
                                                              [this](const QJsonObject &) { load(); });
}

void CustomerListModel::loadInvoices()
{
    // Asks for at most 500 invoices. A failed reply empties the receivables, so totals drop to 0
    // rather than keeping stale figures.
    m_context.service.get(QStringLiteral("/api/invoices?limit=500"), this, [this](const core::ServiceReply &reply) {
        m_receivables = reply.ok() ? summarizeReceivables(reply.data().toObject().value(u"invoices").toArray(),
                                                          core::baseCurrency())
                                   : QHash<QString, Receivables>{};
        Q_EMIT changed();
    });
}

CustomerListModel::State CustomerListModel::state() const
{
    // Reports Loading until the first reply has arrived, including before any load has started.
    if (m_customers.loading() || !m_customers.loaded())
        return State::Loading;
    return m_customers.error().isEmpty() ? State::Ready : State::Failed;
}

QString CustomerListModel::errorText() const
{
    return QStringLiteral("Error: ") + m_customers.error();
}

QStringList CustomerListModel::statusFilters()
{
    // "all" is handled by filtered() as no filter at all. Any other entry must equal
    // customerStatus() to keep a row.
    return {QStringLiteral("all"), QStringLiteral("active"), QStringLiteral("pending"), QStringLiteral("inactive")};
}

void CustomerListModel::setStatusFilter(const QString &status)
{
    m_status = status;
    Q_EMIT changed();
}

void CustomerListModel::setSortKey(SortKey key)
{
    m_sortKey = key;
    Q_EMIT changed();
}

void CustomerListModel::toggleDirection()
{
    m_ascending = !m_ascending;
    Q_EMIT changed();
}

QList<int> CustomerListModel::pageSizes()
{
    return {5, 10, 20, 50, 100};
}

void CustomerListModel::setPageSize(int size)
{
    // Sizes below 1 are raised to 1. The page goes back to 1 because the old page may lie past the
    // new page count.
    m_pageSize = std::max(1, size);
    m_page = 1;
    Q_EMIT changed();
}

kit::Paging CustomerListModel::paging() const
{
    kit::Paging paging;
    paging.setPageSize(m_pageSize);
    // The count comes from the status-filtered rows, so the search text never changes paging.
    paging.setCount(int(filtered().size()));
    paging.setPage(m_page);
    return paging;
}

int CustomerListModel::pageCount() const
{
    return paging().pageCount();
}

int CustomerListModel::page() const
{
    return paging().page();
}

void CustomerListModel::setPage(int page)
{
    m_page = std::clamp(page, 1, pageCount());
    Q_EMIT changed();
}

QList<QJsonObject> CustomerListModel::filtered() const
{
    QList<QJsonObject> rows;
    for (const QJsonValue &value : m_customers.records()) {
        const QJsonObject customer = value.toObject();
        if (m_status == QStringLiteral("all") || customerStatus(customer) == m_status)
            rows << customer;
    }
    // Names and companies are lowercased first, so "acme" and "Acme" sort as equals.
    auto text = [](const QJsonObject &c, QStringView key) { return c.value(key).toString().toLower(); };
    auto less = [&](const QJsonObject &a, const QJsonObject &b) {
        switch (m_sortKey) {
        case SortKey::Name:
            return text(a, u"customerDisplayName") < text(b, u"customerDisplayName");
        case SortKey::Company:
            return text(a, u"companyName") < text(b, u"companyName");
        case SortKey::Date:
            // Compares the raw createdAt strings as text.
            return a.value(u"createdAt").toString() < b.value(u"createdAt").toString();
        case SortKey::Receivables:
            return receivablesOf(a.value(u"_id").toString()).receivables <
                   receivablesOf(b.value(u"_id").toString()).receivables;
        }
        return false;
    };
    // Descending order swaps the arguments instead of negating, which keeps the comparison strict.
    // std::sort is not stable, so rows with equal keys may change places between calls.
    std::sort(rows.begin(), rows.end(),
              [&](const QJsonObject &a, const QJsonObject &b) { return m_ascending ? less(a, b) : less(b, a); });
    return rows;
}

QList<QJsonObject> CustomerListModel::pageRows() const
{
    const kit::Paging shown = paging();
    // Cuts out the current page as a count from its first index, for example 10 rows starting at
    // index 20 on page 3 with a page size of 10.
    return filtered().mid(shown.first(), shown.end() - shown.first());
}

QString CustomerListModel::footerText() const
{
    const kit::Paging shown = paging();
    // An empty result gets a fixed text instead of whatever the paging would produce.
    return shown.count() == 0 ? QStringLiteral("Showing 0–0 of 0") : shown.text();
}

void CustomerListModel::setSearch(const QString &text)
{
    m_search = text;
    Q_EMIT changed();
}

bool CustomerListModel::searching() const
{
    // Needs at least two characters after trimming. "a " counts as one, so no suggestions appear.
    return m_search.trimmed().size() >= 2;
}

QList<QJsonObject> CustomerListModel::suggestions() const
{
    QList<QJsonObject> out;
    if (!searching())
        return out;
    // Matches case-insensitively against any of five fields, including the displayed code.
    // Suggestions ignore the status filter and the sort, following record order.
    const QString needle = m_search.trimmed();
    for (const QJsonValue &value : m_customers.records()) {
        const QJsonObject c = value.toObject();
        const QString haystack[]{c.value(u"customerDisplayName").toString(), c.value(u"companyName").toString(),
                                 c.value(u"customerEmail").toString(), c.value(u"customerPhone").toString(),
                                 displayedCode(c)};
        if (std::any_of(std::begin(haystack), std::end(haystack),
                        [&](const QString &s) { return s.contains(needle, Qt::CaseInsensitive); }))
            out << c;
        // Stops scanning once kSuggestions matches have been found.
        if (out.size() == kSuggestions)
            break;
    }
    return out;
}

QString CustomerListModel::suggestionHeader() const
{
    return kit::countText(suggestions().size(), QStringLiteral("result"), QStringLiteral("results"));
}

QString CustomerListModel::noResultsText() const
{
    return QStringLiteral("No results for \"") + m_search.trimmed() + u'"';
}

double CustomerListModel::totalReceivables() const
{
    double sum = 0;
    // Sums every receivables entry, whatever the status filter currently shows.
    for (const Receivables &r : m_receivables)
        sum += r.receivables;
    return sum;
}

QString CustomerListModel::totalReceivablesText() const
{
    return receivablesText(totalReceivables());
}

QString CustomerListModel::averageText() const
{
    // Divides over all loaded customers, not only the filtered ones.
    return averageNote(totalReceivables(), int(m_customers.records().size()));
}

bool CustomerListModel::canExport() const
{
    return m_permissions->can(u"customers", u"export");
}

QString CustomerListModel::exportFileName() const
{
    return QStringLiteral("customers_") + core::today() + QStringLiteral(".csv");
}

QByteArray CustomerListModel::exportCsv() const
{
    // With no customers the result is an empty byte array, not a header-only file.
    if (m_customers.records().isEmpty())
        return {};
    // Uses the import fields' labels as the header row and their keys to look up each cell, so
    // export columns follow that list's order.
    const QList<core::csv::ImportField> fields = customerImportTarget().fields;
    core::csv::CsvRow header;
    for (const core::csv::ImportField &field : fields)
        header << field.label;
    QList<core::csv::CsvRow> rows{header};
    for (const QJsonValue &value : m_customers.records()) {
        const QJsonObject customer = value.toObject();
        core::csv::CsvRow row;
        for (const core::csv::ImportField &field : fields)
            row << customer.value(field.key).toString();
        rows << row;
    }
    return core::csv::writeCsv(rows);
}

void CustomerListModel::newCustomer()
{
    m_context.navigator.navigate(QStringLiteral("/Sales/Customers/Newcustomers"));
}

} // namespace tamarel::sales
