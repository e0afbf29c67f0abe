/*
 * Keeps the item catalogue for its screen: an ItemListLoader fetches the rows, and reread turns
 * each finished load into entries carrying a stock status, plus the per-tab counters and a total
 * value. refilter then picks the indexes of the entries that pass the current tab and search into
 * m_shown, which paging, pageRows, shown and showingText read from. Tab, search and page setters
 * each refilter or clamp and then emit changed. Export, navigation and single-item fetches go
 * through the shared ClientContext.
 */
#include "inventory/items/ItemCatalogueModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/csv/CsvWriter.h"
#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "core/realtime/RealtimeSubscription.h"
#include "core/service/ServiceClient.h"
#include "inventory/items/ItemImport.h"
#include "inventory/items/ItemMatcher.h"
#include "inventory/items/StockStatus.h"
#include "kit/list/CountText.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

namespace tamarel::inventory {

ItemCatalogueModel::ItemCatalogueModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_loader(context.service)
{
    // Every loader change is forwarded as changed(), but entries are rebuilt only once loading has
    // ended.
    connect(&m_loader, &ItemListLoader::changed, this, [this] {
        // While loading the items are the ones already read.
        if (!m_loader.loading())
            reread();
        Q_EMIT changed();
    });
}

ItemCatalogueModel::~ItemCatalogueModel() = default;

void ItemCatalogueModel::load()
{
    m_loader.load();
}

void ItemCatalogueModel::subscribe()
{
    // Replacing m_realtime destroys any earlier subscription object; a message on any of the three
    // channels reloads the whole list, and its payload is ignored.
    m_realtime = std::make_unique<core::RealtimeSubscription>(m_context.auth, m_context.service.baseUrl(),
                                                              QStringList{QStringLiteral("stocks_updated"),
                                                                          QStringLiteral("grns_updated"),
                                                                          QStringLiteral("adjustments_updated")},
                                                              [this](const QJsonObject &) { load(); });
}

QStringList ItemCatalogueModel::tabs()
{
    return {QStringLiteral("all"), QStringLiteral("low"), QStringLiteral("out"), QStringLiteral("over")};
}

QString ItemCatalogueModel::tabLabel(const QString &tab)
{
    if (tab == QStringLiteral("low"))
        return QStringLiteral("Low");
    if (tab == QStringLiteral("out"))
        return QStringLiteral("Out");
    if (tab == QStringLiteral("over"))
        return QStringLiteral("Overstock");
    return QStringLiteral("All");
}

// Critical counts under "low"; "all" and any unlisted tab name accept every status, NotStocked
// included.
bool ItemCatalogueModel::inTab(StockStatus status, const QString &tab)
{
    if (tab == QStringLiteral("low"))
        return status == StockStatus::Low || status == StockStatus::Critical;
    if (tab == QStringLiteral("out"))
        return status == StockStatus::Out;
    if (tab == QStringLiteral("over"))
        return status == StockStatus::Over;
    return true;
}

void ItemCatalogueModel::reread()
{
    const QList<ItemRow> &rows = m_loader.rows();
    m_entries.clear();
    m_entries.reserve(rows.size());
    // Counters start from zero on each reread, so they always describe the latest load only.
    m_ok = m_low = m_out = m_over = 0;
    m_value = 0;
    for (const ItemRow &row : rows) {
        // Services get NotStocked, so they land in no tab counter, yet still add price times
        // quantity to m_value.
        const StockStatus status = row.service ? StockStatus::NotStocked : stockStatus(row.quantity, row.reorderPoint);
        m_ok += status == StockStatus::Ok ? 1 : 0;
        m_low += status == StockStatus::Low || status == StockStatus::Critical ? 1 : 0;
        m_out += status == StockStatus::Out ? 1 : 0;
        m_over += status == StockStatus::Over ? 1 : 0;
        // The total is at selling price: 3 units at 12.5 add 37.5.
        m_value += row.sellingPrice * row.quantity;
        // The entry points into the loader's list, so it is valid only until that list changes;
        // reread runs after each finished load to refresh these pointers.
        m_entries.append({&row, status});
    }
    refilter();
}

bool ItemCatalogueModel::accepts(const Entry &entry) const
{
    // The brand is a plain case-sensitive substring test against the raw text; otherwise
    // ItemSearch decides against the row's precomputed key.
    return entry.row->brand.contains(m_search.text()) || m_search.matches(entry.row->key);
}

void ItemCatalogueModel::refilter(bool narrowing)
{
    // Narrowing skips the tab test because every shown index already passed it; removeIf keeps
    // their order.
    if (narrowing) {
        m_shown.removeIf([this](int index) { return !accepts(m_entries[index]); });
        return;
    }
    m_shown.clear();
    for (int i = 0; i < m_entries.size(); ++i) {
        // A full refilter walks every entry in load order, so m_shown stays sorted by entry index.
        if (inTab(m_entries[i].status, m_tab) && accepts(m_entries[i]))
            m_shown.append(i);
    }
}

void ItemCatalogueModel::setTab(const QString &tab)
{
    m_tab = tab;
    m_page = 1;
    refilter();
    Q_EMIT changed();
}

// "all" counts every entry, services included, while the other tabs use the counters set in
// reread.
int ItemCatalogueModel::countIn(const QString &tab) const
{
    if (tab == QStringLiteral("low"))
        return m_low;
    if (tab == QStringLiteral("out"))
        return m_out;
    if (tab == QStringLiteral("over"))
        return m_over;
    return int(m_entries.size());
}

void ItemCatalogueModel::setSearch(const QString &text)
{
    ItemSearch search(text);
    // When the old search contains the new one, the shown list is only filtered down instead of
    // rebuilt from all entries.
    const bool narrowing = m_search.contains(search);
    m_search = std::move(search);
    m_page = 1;
    refilter(narrowing);
    Q_EMIT changed();
}

QList<QJsonObject> ItemCatalogueModel::shown() const
{
    QList<QJsonObject> out;
    out.reserve(m_shown.size());
    for (int index : m_shown)
        out.append(m_entries[index].row->record());
    return out;
}

kit::Paging ItemCatalogueModel::paging() const
{
    kit::Paging paging;
    paging.setCount(int(m_shown.size()));
    paging.setPage(m_page);
    paging.setNoun(QStringLiteral("item"), QStringLiteral("items"));
    return paging;
}

void ItemCatalogueModel::setPage(int page)
{
    // Clamped to the valid range, so page 0 becomes 1 and a page past the end becomes the last.
    m_page = std::clamp(page, 1, paging().pageCount());
    Q_EMIT changed();
}

QList<QJsonObject> ItemCatalogueModel::pageRows() const
{
    const kit::Paging page = paging();
    QList<QJsonObject> out;
    // first and end bound the current page within m_shown, which holds entry indexes, hence the
    // double lookup.
    for (int i = page.first(); i < page.end(); ++i)
        out.append(m_entries[m_shown[i]].row->record());
    return out;
}

QString ItemCatalogueModel::headerLine() const
{
    // Counts every loaded row, whatever tab or search is active.
    return kit::countText(m_loader.rows().size(), QStringLiteral("item"), QStringLiteral("items")) +
           QStringLiteral(" in catalog · last sync just now");
}

QString ItemCatalogueModel::totalSkus() const
{
    return core::formatCount(m_loader.rows().size());
}

QString ItemCatalogueModel::inStock() const
{
    return core::formatCount(m_ok);
}

QString ItemCatalogueModel::inStockShare() const
{
    const auto total = m_entries.size();
    // Whole percent, rounded half away from zero: 7 healthy of 40 is 17.5, shown as "18%"; an
    // empty catalogue shows "0%".
    return QString::number(total == 0 ? 0 : std::lround(m_ok * 100.0 / double(total))) + u'%';
}

QString ItemCatalogueModel::lowStock() const
{
    return core::formatCount(m_low);
}

QString ItemCatalogueModel::outOfStock() const
{
    return core::formatCount(m_out);
}

QString ItemCatalogueModel::outShare() const
{
    const auto total = m_entries.size();
    // Rounded to a whole number before printing with one decimal, so 3 out of 40 (7.5) shows
    // "8.0%".
    const double rounded = total == 0 ? 0 : std::round(m_out * 100.0 / double(total));
    return QString::number(rounded, 'f', 1) + u'%';
}

QString ItemCatalogueModel::portfolioValue() const
{
    // The value is divided by 1000 before formatting and suffixed with K.
    return QStringLiteral("AED ") + core::formatCount(m_value / 1000) + u'K';
}

QString ItemCatalogueModel::showingText() const
{
    const auto shownCount = m_shown.size();
    QString text = QStringLiteral("Showing %1 of %2 · ").arg(shownCount).arg(m_loader.rows().size()) +
                   kit::countText(shownCount, QStringLiteral("item"), QStringLiteral("items"));
    if (m_tab != QStringLiteral("all"))
        text += QStringLiteral(" · Filtered: ") + m_tab;
    return text;
}

QString ItemCatalogueModel::exportFileName() const
{
    return QStringLiteral("items_") + core::today() + QStringLiteral(".csv");
}

QByteArray ItemCatalogueModel::exportCsv() const
{
    // An empty catalogue gives an empty byte array rather than a header-only file.
    if (m_loader.rows().isEmpty())
        return {};
    // Column labels and order come from the item import's fields, so the header and each row line
    // up with what the import expects.
    const QList<core::csv::ImportField> fields = itemImportTarget().fields;
    core::csv::CsvRow header;
    for (const core::csv::ImportField &field : fields)
        header << field.label;
    QList<core::csv::CsvRow> rows{header};
    // Exports every loaded item, regardless of tab, search or page.
    for (const ItemRow &entry : m_loader.rows()) {
        const QJsonObject item = entry.record();
        core::csv::CsvRow row;
        for (const core::csv::ImportField &field : fields) {
            const QJsonValue cell = item.value(field.key);
            // Prices come as numbers; the import reads them back from their digits.
            row << (cell.isDouble() ? QString::number(cell.toDouble(), 'g', 15) : cell.toString());
        }
        rows << row;
    }
    return core::csv::writeCsv(rows);
}

void ItemCatalogueModel::newItem()
{
    m_context.navigator.navigate(QStringLiteral("/Items/Items/New"));
}

void ItemCatalogueModel::editItem(const QString &id)
{
    m_context.navigator.navigate(QStringLiteral("/Items/Items/Edit/") + id);
}

void ItemCatalogueModel::fetchItem(const QString &id)
{
    // The id is percent-encoded so characters such as '/' stay inside one path segment; a failed
    // reply emits nothing.
    m_context.service.get(QStringLiteral("/api/stocks/") + QString::fromLatin1(QUrl::toPercentEncoding(id)), this,
                          [this](const core::ServiceReply &reply) {
                              if (reply.ok())
                                  Q_EMIT itemFetched(reply.data().toObject());
                          });
}

} // namespace tamarel::inventory
