/*
 * Feeds the price-list screen. load() fetches the lists into the inherited record store, and the
 * counters and text helpers read those records. deleteList() records each pending removal in
 * m_deleting and emits changed() so views can show a busy Delete button, then reloads once the
 * removal succeeds. New and edit only navigate through the context's navigator, and accepts() does
 * the name search.
 */
#include "inventory/pricelists/PriceListsModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/date/Dates.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "inventory/items/StockStatus.h"

namespace tamarel::inventory {

QString PriceListsModel::adjustmentText(const QJsonObject &list)
{
    const double adjustment = decimalOf(list.value(u"adjustment"));
    if (adjustment == 0)
        return {};
    // Negative numbers carry their own minus, so only positive ones get an explicit plus. 'g' with
    // 12 digits prints 10 as "10" and 2.5 as "2.5". Example: 10 of type percent gives "+10%", and
    // -5 of type fixed with no currency gives "-5 AED".
    const QString value = (adjustment > 0 ? QStringLiteral("+") : QString()) + QString::number(adjustment, 'g', 12);
    if (list.value(u"adjustmentType").toString() == u"fixed")
        return value + u' ' + list.value(u"currency").toString(QStringLiteral("AED"));
    return value + u'%';
}

QString PriceListsModel::validityText(const QJsonObject &list)
{
    const QString from = list.value(u"validFrom").toString();
    const QString to = list.value(u"validTo").toString();
    if (from.isEmpty() && to.isEmpty())
        return {};
    // An unset end shows as ∞, so a list with only validFrom reads "{date} → ∞".
    const auto end = [](const QString &date) { return date.isEmpty() ? QStringLiteral("∞") : core::formatDate(date); };
    return end(from) + QStringLiteral(" → ") + end(to);
}

void PriceListsModel::load()
{
    fetch(
        QStringLiteral("/api/price-lists"),
        [](const core::ServiceReply &reply) { return objectsOf(reply.data().toObject().value(u"priceLists")); },
        QStringLiteral("Failed to load price lists"));
}

int PriceListsModel::activeCount() const
{
    int count = 0;
    for (const QJsonObject &list : records())
        count += list.value(u"status").toString(QStringLiteral("active")) == u"active";
    return count;
}

QString PriceListsModel::defaultName() const
{
    for (const QJsonObject &list : records()) {
        if (list.value(u"isDefault").toBool())
            return list.value(u"name").toString();
    }
    // The first list flagged isDefault wins; if none is flagged, or there are no records, the card
    // shows a dash.
    return QStringLiteral("—");
}

void PriceListsModel::deleteList(const QString &id)
{
    // A second request for an id that is already being deleted is ignored.
    if (m_deleting.contains(id))
        return;
    m_deleting.insert(id);
    // Emitted before the request goes out, so views can show the busy state at once.
    Q_EMIT changed();
    m_context.service.remove(QStringLiteral("/api/price-lists/") + id, this,
                             [this, id](const core::ServiceReply &reply) {
                                 // Cleared on both outcomes, so a failed delete can be tried
                                 // again.
                                 m_deleting.remove(id);
                                 if (!reply.ok()) {
                                     core::notify().error(QStringLiteral("Failed to delete"));
                                     Q_EMIT changed();
                                     return;
                                 }
                                 core::notify().success(QStringLiteral("Price list deleted"));
                                 Q_EMIT deleted(id);
                                 // deleted(id) goes out first so an open details dialog can close,
                                 // then the reload drops the removed row.
                                 load();
                             });
}

void PriceListsModel::newList()
{
    m_context.navigator.navigate(QStringLiteral("/Items/price-lists/new"));
}

void PriceListsModel::editList(const QString &id)
{
    m_context.navigator.navigate(QStringLiteral("/Items/price-lists/") + id + QStringLiteral("/edit"));
}

bool PriceListsModel::accepts(const QJsonObject &list, const QString &search, const QString &) const
{
    // Case-insensitive match on the name. An empty search accepts every list, and the filter
    // argument is ignored.
    return search.isEmpty() || list.value(u"name").toString().contains(search, Qt::CaseInsensitive);
}

} // namespace tamarel::inventory
