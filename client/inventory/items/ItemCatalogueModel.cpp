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

#include <algorithm>
#include <cmath>

namespace tamarel::inventory {

ItemCatalogueModel::ItemCatalogueModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_loader(context.service)
{
    connect(&m_loader, &ItemListLoader::changed, this, &ItemCatalogueModel::changed);
}

ItemCatalogueModel::~ItemCatalogueModel() = default;

void ItemCatalogueModel::load()
{
    m_loader.load();
}

void ItemCatalogueModel::subscribe()
{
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

bool ItemCatalogueModel::inTab(const QJsonObject &item, const QString &tab) const
{
    const StockStatus status = stockStatusOf(item);
    if (tab == QStringLiteral("low"))
        return status == StockStatus::Low || status == StockStatus::Critical;
    if (tab == QStringLiteral("out"))
        return status == StockStatus::Out;
    if (tab == QStringLiteral("over"))
        return status == StockStatus::Over;
    return true;
}

void ItemCatalogueModel::setTab(const QString &tab)
{
    m_tab = tab;
    m_page = 1;
    Q_EMIT changed();
}

int ItemCatalogueModel::countIn(const QString &tab) const
{
    int count = 0;
    for (const QJsonValue &value : m_loader.items())
        count += inTab(value.toObject(), tab) ? 1 : 0;
    return count;
}

void ItemCatalogueModel::setSearch(const QString &text)
{
    m_search = text;
    m_page = 1;
    Q_EMIT changed();
}

QList<QJsonObject> ItemCatalogueModel::shown() const
{
    const QString needle = m_search.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonValue &value : m_loader.items()) {
        const QJsonObject item = value.toObject();
        const bool found = itemMatches(item, m_search) || item.value(u"brand").toString().toLower().contains(needle);
        if (found && inTab(item, m_tab))
            out << item;
    }
    return out;
}

kit::Paging ItemCatalogueModel::paging() const
{
    kit::Paging paging;
    paging.setCount(int(shown().size()));
    paging.setPage(m_page);
    paging.setNoun(QStringLiteral("item"), QStringLiteral("items"));
    return paging;
}

void ItemCatalogueModel::setPage(int page)
{
    m_page = std::clamp(page, 1, paging().pageCount());
    Q_EMIT changed();
}

QList<QJsonObject> ItemCatalogueModel::pageRows() const
{
    kit::Paging page;
    const QList<QJsonObject> all = shown();
    page.setCount(int(all.size()));
    page.setPage(m_page);
    return all.mid(page.first(), page.end() - page.first());
}

QString ItemCatalogueModel::headerLine() const
{
    return kit::countText(m_loader.items().size(), QStringLiteral("item"), QStringLiteral("items")) +
           QStringLiteral(" in catalog · last sync just now");
}

QString ItemCatalogueModel::totalSkus() const
{
    return core::formatCount(m_loader.items().size());
}

QString ItemCatalogueModel::inStock() const
{
    int ok = 0;
    for (const QJsonValue &value : m_loader.items())
        ok += stockStatusOf(value.toObject()) == StockStatus::Ok ? 1 : 0;
    return core::formatCount(ok);
}

QString ItemCatalogueModel::inStockShare() const
{
    int ok = 0;
    for (const QJsonValue &value : m_loader.items())
        ok += stockStatusOf(value.toObject()) == StockStatus::Ok ? 1 : 0;
    const auto total = m_loader.items().size();
    return QString::number(total == 0 ? 0 : std::lround(ok * 100.0 / double(total))) + u'%';
}

QString ItemCatalogueModel::lowStock() const
{
    return core::formatCount(countIn(QStringLiteral("low")));
}

QString ItemCatalogueModel::outOfStock() const
{
    return core::formatCount(countIn(QStringLiteral("out")));
}

QString ItemCatalogueModel::outShare() const
{
    const auto total = m_loader.items().size();
    const double rounded = total == 0 ? 0 : std::round(countIn(QStringLiteral("out")) * 100.0 / double(total));
    return QString::number(rounded, 'f', 1) + u'%';
}

QString ItemCatalogueModel::portfolioValue() const
{
    double sum = 0;
    for (const QJsonValue &value : m_loader.items()) {
        const QJsonObject item = value.toObject();
        sum += stockValueOf(item);
    }
    return QStringLiteral("AED ") + core::formatCount(sum / 1000) + u'K';
}

QString ItemCatalogueModel::showingText() const
{
    const auto shownCount = shown().size();
    QString text = QStringLiteral("Showing %1 of %2 · ").arg(shownCount).arg(m_loader.items().size()) +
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
    if (m_loader.items().isEmpty())
        return {};
    const QList<core::csv::ImportField> fields = itemImportTarget().fields;
    core::csv::CsvRow header;
    for (const core::csv::ImportField &field : fields)
        header << field.label;
    QList<core::csv::CsvRow> rows{header};
    for (const QJsonValue &value : m_loader.items()) {
        const QJsonObject item = value.toObject();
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

} // namespace tamarel::inventory
