/*
 * Holds the loaded invoice rows and derives what the register shows from them: the sort order, the
 * filtered page, status counts, base-currency totals and the selection. Rows live in m_rows;
 * m_sorted is an index permutation of them, and m_filtered is the part of m_sorted that passes the
 * search and status filter, so each page is a slice of m_filtered. Loading rows recounts statuses
 * and figures, prunes the selection, then resorts and refilters. Sort changes resort and then
 * refilter, while search or status changes only refilter. refilter, setBaseCurrency, setPage and
 * the selection setters emit changed, the one signal views listen to.
 */
#include "sales/invoices/register/InvoiceRegisterModel.h"

#include "common/money/Roundings.h"
#include "core/date/Dates.h"
#include "core/money/MoneyText.h"

#include <algorithm>
#include <numeric>

namespace tamarel::sales {
namespace {

// Returns -1, 0 or 1; Customer and Number compare case-insensitively, the other keys use their
// type's operator<.
int compareRows(const InvoiceRow &a, const InvoiceRow &b, InvoiceSort key)
{
    auto order = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (key) {
    case InvoiceSort::IssueDate:
        return order(a.issueDate, b.issueDate);
    case InvoiceSort::DueDate:
        return order(a.dueDate, b.dueDate);
    case InvoiceSort::Amount:
        return order(a.amount, b.amount);
    case InvoiceSort::Customer:
        return a.customer.compare(b.customer, Qt::CaseInsensitive);
    case InvoiceSort::Status:
        return order(a.status, b.status);
    case InvoiceSort::Number:
        return a.number.compare(b.number, Qt::CaseInsensitive);
    case InvoiceSort::Items:
        return order(a.itemCount, b.itemCount);
    }
    // Reached only for a value outside the listed keys, in which case the rows compare equal.
    return 0;
}

} // namespace

QString exportFileName()
{
    return QStringLiteral("invoices_") + core::today() + QStringLiteral(".csv");
}

InvoiceRegisterModel::InvoiceRegisterModel(QObject *parent)
    : QObject(parent)
{
}

// Each element goes through toObject, so an element that is not an object is read from an empty
// object.
void InvoiceRegisterModel::setInvoices(const QJsonArray &invoices)
{
    QList<InvoiceRow> rows;
    rows.reserve(invoices.size());
    for (const QJsonValue &value : invoices)
        rows.append(invoiceRowFrom(value.toObject()));
    setInvoiceRows(std::move(rows));
}

void InvoiceRegisterModel::setInvoiceRows(QList<InvoiceRow> rows)
{
    m_rows = std::move(rows);
    // Status counts are rebuilt from scratch on every load: a status found on three rows counts 3.
    m_statusCounts.clear();
    for (const InvoiceRow &row : std::as_const(m_rows))
        ++m_statusCounts[row.status];
    recountFigures();
    // Ids that are no longer loaded are dropped from the selection, so a reload never leaves a
    // vanished invoice selected.
    if (!m_selected.isEmpty()) {
        QSet<QString> known;
        for (const InvoiceRow &row : std::as_const(m_rows))
            known.insert(row.id);
        m_selected.intersect(known);
    }
    // Order matters here: refilter walks m_sorted, so the sort has to be rebuilt first.
    resort();
    refilter();
}

void InvoiceRegisterModel::setBaseCurrency(const QString &code)
{
    if (code.isEmpty() || code == m_baseCurrency)
        return;
    m_baseCurrency = code;
    recountFigures();
    Q_EMIT changed();
}

void InvoiceRegisterModel::recountFigures()
{
    m_figures = {};
    for (const InvoiceRow &row : std::as_const(m_rows)) {
        const double rate = baseRate(row, m_baseCurrency);
        // Each amount is converted at the row's rate and rounded to cents before it is added, so
        // totals are sums of rounded values; an amount of 1000 at rate 3.6725 adds 3672.5.
        const auto inBase = [rate](double amount) { return money::centRound(amount * rate); };
        m_figures.invoiced += inBase(row.amount);
        ++m_figures.count;
        m_figures.received += inBase(row.paid);
        if (row.status == u"paid")
            ++m_figures.paidCount;
        if (isIssued(row))
            m_figures.outstanding += inBase(row.balance);
        if (row.status == u"overdue") {
            // Overdue adds the full invoice amount, not its balance.
            m_figures.overdue += inBase(row.amount);
            ++m_figures.overdueCount;
        }
    }
}

const InvoiceRow *InvoiceRegisterModel::row(const QString &id) const
{
    for (const InvoiceRow &row : m_rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

void InvoiceRegisterModel::setSearch(const QString &text)
{
    m_search = text;
    // Changing the search or the status filter returns to page 1.
    m_page = 1;
    refilter();
}

void InvoiceRegisterModel::setStatusFilter(const QString &status)
{
    m_status = status;
    m_page = 1;
    refilter();
}

void InvoiceRegisterModel::sortBy(InvoiceSort key)
{
    // Choosing the same key again flips the direction and a new key starts descending: Amount
    // chosen twice gives ascending.
    m_descending = key == m_sort ? !m_descending : true;
    m_sort = key;
    resort();
    refilter();
}

void InvoiceRegisterModel::chooseSort(InvoiceSort key)
{
    // Unlike sortBy, this is always descending; the screen's sort dropdown uses it.
    m_sort = key;
    m_descending = true;
    resort();
    refilter();
}

int InvoiceRegisterModel::pageCount() const
{
    // Ceiling division with a floor of one page: 950 rows give (950+199)/200 = 5 pages, and 0 rows
    // give 1.
    return std::max(1, (filteredCount() + kPageSize - 1) / kPageSize);
}

void InvoiceRegisterModel::setPage(int page)
{
    // Clamped so that a request past the end lands on the last valid page.
    m_page = std::clamp(page, 1, pageCount());
    Q_EMIT changed();
}

QList<const InvoiceRow *> InvoiceRegisterModel::pageRows() const
{
    QList<const InvoiceRow *> out;
    // Page 5 of 950 rows gives first 800 and last min(950, 1000) = 950, so 150 rows.
    const int first = (m_page - 1) * kPageSize;
    const int last = std::min(filteredCount(), first + kPageSize);
    out.reserve(std::max(0, last - first));
    for (int i = first; i < last; ++i)
        out.append(&m_rows[m_filtered[i]]);
    return out;
}

kit::Paging InvoiceRegisterModel::paging() const
{
    kit::Paging paging;
    paging.setPageSize(kPageSize);
    paging.setCount(filteredCount());
    paging.setPage(m_page);
    paging.setNoun(QStringLiteral("invoice"), QStringLiteral("invoices"));
    return paging;
}

QString InvoiceRegisterModel::pageSummary() const
{
    return paging().text();
}

int InvoiceRegisterModel::statusCount(const QString &status) const
{
    // An empty status counts every row; a status no row has counts 0.
    return status.isEmpty() ? static_cast<int>(m_rows.size()) : m_statusCounts.value(status);
}

void InvoiceRegisterModel::setSelected(const QString &id, bool selected)
{
    if (selected)
        m_selected.insert(id);
    else
        m_selected.remove(id);
    Q_EMIT changed();
}

void InvoiceRegisterModel::selectPage(bool selected)
{
    // Everything is cleared first, so selecting the page also drops selections on other pages.
    m_selected.clear();
    if (selected) {
        for (const InvoiceRow *row : pageRows())
            m_selected.insert(row->id);
    }
    Q_EMIT changed();
}

bool InvoiceRegisterModel::pageSelected() const
{
    const QList<const InvoiceRow *> rows = pageRows();
    // An empty page is never treated as selected, so the header box stays unchecked when there are
    // no rows.
    return !rows.isEmpty() && std::all_of(rows.cbegin(), rows.cend(),
                                          [this](const InvoiceRow *row) { return m_selected.contains(row->id); });
}

void InvoiceRegisterModel::clearSelection()
{
    m_selected.clear();
    Q_EMIT changed();
}

QList<const InvoiceRow *> InvoiceRegisterModel::selectedRows() const
{
    QList<const InvoiceRow *> out;
    // Only the current page is scanned, so selected ids on other pages are not returned.
    for (const InvoiceRow *row : pageRows()) {
        if (m_selected.contains(row->id))
            out.append(row);
    }
    return out;
}

QList<const InvoiceRow *> InvoiceRegisterModel::allRows() const
{
    QList<const InvoiceRow *> out;
    out.reserve(m_rows.size());
    for (const InvoiceRow &row : m_rows)
        out.append(&row);
    return out;
}

QList<core::csv::CsvRow> InvoiceRegisterModel::csvRows(const QList<const InvoiceRow *> &rows)
{
    using core::csv::CsvCell;
    // One header row, then one row per invoice; the Balance column is computed as amount minus
    // paid.
    QList<core::csv::CsvRow> out{
        {"Invoice #", "Customer", "Issue Date", "Due Date", "Amount", "Paid", "Balance", "Status"}};
    for (const InvoiceRow *row : rows) {
        out.append({row->number, row->customer, row->issueDate, row->dueDate, CsvCell::amount(row->amount),
                    CsvCell::amount(row->paid), CsvCell::amount(row->amount - row->paid), row->status});
    }
    return out;
}

void InvoiceRegisterModel::resort()
{
    m_sorted.resize(m_rows.size());
    std::iota(m_sorted.begin(), m_sorted.end(), 0);
    // stable_sort keeps the loaded order among equal keys; in descending mode a row goes first
    // when it compares greater.
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [this](int a, int b) {
        const int order = compareRows(m_rows[a], m_rows[b], m_sort);
        return m_descending ? order > 0 : order < 0;
    });
}

void InvoiceRegisterModel::refilter()
{
    // Walks the rows in sorted order, so a keystroke filters without sorting again.
    const QString needle = m_search.toLower();
    m_filtered.clear();
    m_filtered.reserve(m_sorted.size());
    for (const int i : std::as_const(m_sorted)) {
        const InvoiceRow &row = m_rows[i];
        if (!m_status.isEmpty() && row.status != m_status)
            continue;
        if (!needle.isEmpty() && !row.searchText.contains(needle))
            continue;
        m_filtered.append(i);
    }
    // Clamped after filtering, because a narrower filter can leave fewer pages than the current
    // page number.
    m_page = std::clamp(m_page, 1, pageCount());
    Q_EMIT changed();
}

} // namespace tamarel::sales
