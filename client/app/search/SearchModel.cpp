/*
 * Holds the global search state and turns typed text into debounced fetches. Two counters keep
 * stale work out. m_typed lets only the last keystroke's scheduled run go ahead, and m_sequence
 * lets only the latest fetch's answer replace the results. The highlight, open and loading flags
 * serve the search box, and each change emits changed. kKinds maps a result's type to its label
 * and to a target built by putting the record's id in place of "{id}".
 */
#include "app/search/SearchModel.h"

namespace tamarel::app {
namespace {

struct Kind {
    const char *type;
    const char *label;
    const char *target; // "{id}" is replaced by the record's id
};

constexpr Kind kKinds[]{
    {"customer", "Customer", "/Sales/Customers?id={id}"},
    {"item", "Item", "/Items/Items?id={id}"},
    {"invoice", "Invoice", "/Sales/Invoices/{id}/print"},
    {"sales_order", "Sales Order", "/Sales/Salesorders/Newsalesorders/{id}"},
    {"quote", "Quote", "/Sales/Quotes/{id}"},
    {"vendor", "Vendor", "/Purchase/Vendors/Edit/{id}"},
    {"bill", "Bill", "/Purchase/Bills/Edit/{id}"},
    {"purchase_order", "Purchase Order", "/Purchase/Purchaseorders"},
};

const Kind *kindOf(const QString &type)
{
    for (const Kind &kind : kKinds) {
        if (type == QLatin1String(kind.type))
            return &kind;
    }
    return nullptr;
}

QString text(const QJsonValue &value)
{
    // A numeric id of 42 becomes "42" rather than "42.0", with up to 15 significant digits. A
    // value that is neither a number nor a string becomes empty.
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

} // namespace

QString SearchResult::kindLabel() const
{
    const Kind *kind = kindOf(type);
    return kind ? QString::fromLatin1(kind->label) : type;
}

std::optional<QString> SearchResult::target() const
{
    const Kind *kind = kindOf(type);
    if (!kind)
        return std::nullopt;
    return QString::fromLatin1(kind->target).replace(QLatin1String("{id}"), id);
}

SearchModel::SearchModel(Fetch fetch, Schedule schedule, QObject *parent)
    : QObject(parent)
    , m_fetch(std::move(fetch))
    , m_schedule(std::move(schedule))
{
}

void SearchModel::setText(const QString &text)
{
    m_query = text.trimmed();
    const int typed = ++m_typed;
    // Typing "ab" and then "abc" within 250 ms schedules two runs, with typed 1 and 2. When the
    // first fires, m_typed is already 2, so only "abc" is searched.
    if (m_query.size() < 2) {
        ++m_sequence; // an answer still under way is no longer wanted
        m_results.clear();
        m_open = false;
        m_loading = false;
        m_highlight = -1;
        Q_EMIT changed();
        return;
    }
    m_loading = true;
    Q_EMIT changed();
    m_schedule(kDebounceMs, [this, typed, query = m_query] {
        if (typed == m_typed)
            run(query);
    });
}

void SearchModel::clear()
{
    setText(QString());
}

void SearchModel::run(const QString &query)
{
    const int sequence = ++m_sequence;
    m_fetch(query, [this, sequence](std::optional<QJsonArray> answer) {
        if (sequence != m_sequence)
            return;
        m_results.clear();
        // A failed fetch empties the results but leaves the open flag and highlight as they were.
        // Only a successful answer opens the list and resets the highlight.
        for (const QJsonValue &value : answer.value_or(QJsonArray())) {
            const QJsonObject row = value.toObject();
            m_results << SearchResult{row.value(u"type").toString(), text(row.value(u"id")),
                                      row.value(u"title").toString(), row.value(u"subtitle").toString()};
        }
        if (answer) {
            m_open = true;
            m_highlight = -1;
        }
        m_loading = false;
        Q_EMIT changed();
    });
}

void SearchModel::close()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT changed();
}

void SearchModel::reopen()
{
    if (m_open || m_results.isEmpty())
        return;
    m_open = true;
    Q_EMIT changed();
}

void SearchModel::moveHighlight(int step)
{
    if (!m_open || m_results.isEmpty())
        return;
    const int count = int(m_results.size());
    // With 3 results, Up from none gives 2, Down from 2 gives (2+1+3)%3 = 0, and Up from 0 gives
    // (0-1+3)%3 = 2. Adding count keeps the sum non-negative for a step of -1.
    m_highlight = m_highlight < 0 ? (step > 0 ? 0 : count - 1) : (m_highlight + step + count) % count;
    Q_EMIT changed();
}

void SearchModel::setHighlighted(int row)
{
    if (row == m_highlight)
        return;
    m_highlight = row;
    Q_EMIT changed();
}

std::optional<int> SearchModel::chosenRow() const
{
    if (!m_open || m_results.isEmpty())
        return std::nullopt;
    return m_highlight >= 0 ? m_highlight : 0;
}

std::optional<QString> SearchModel::open(int row)
{
    if (row < 0 || row >= m_results.size())
        return std::nullopt;
    // The target is taken before clear, because clear empties m_results.
    const auto target = m_results[row].target();
    clear();
    return target;
}

} // namespace tamarel::app
