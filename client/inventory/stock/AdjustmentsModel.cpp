/*
 * Loads the stock adjustments list and works out its summary figures. load asks the service for
 * the adjustments, adding a type query when a filter is set, and stores the reported total beside
 * the returned rows. setType stores the filter and reloads. countOf counts among the loaded rows.
 * accepts filters those rows locally by search text only, leaving type filtering to the service.
 */
#include "inventory/stock/AdjustmentsModel.h"

#include "core/service/ServiceClient.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/StockTexts.h"

#include <QUrlQuery>

namespace tamarel::inventory {

void AdjustmentsModel::load()
{
    QString path = QStringLiteral("/api/inventory/adjustments");
    if (!filter().isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("type"), filter());
        // For example, the filter "increase" gives "/api/inventory/adjustments?type=increase"; an
        // empty filter requests every type.
        path += u'?' + query.toString(QUrl::FullyEncoded);
    }
    fetch(
        path,
        [this](const core::ServiceReply &reply) {
            const QJsonObject data = reply.data().toObject();
            // The total comes from the service, not from counting rows, so it can be larger than
            // the number of rows held; if it is missing, the total is 0.
            m_total = data.value(u"total").toInt();
            return objectsOf(data.value(u"adjustments"));
        },
        QStringLiteral("Failed to load adjustments"));
}

void AdjustmentsModel::setType(const QString &type)
{
    setFilter(type);
    load();
}

int AdjustmentsModel::countOf(const QString &type) const
{
    int count = 0;
    for (const QJsonObject &adjustment : records())
        count += adjustment.value(u"type").toString() == type;
    return count;
}

bool AdjustmentsModel::accepts(const QJsonObject &adjustment, const QString &search, const QString &) const
{
    // The filter argument is ignored because the service already filtered by type. An empty search
    // accepts every row.
    return search.isEmpty() || adjustment.value(u"itemName").toString().contains(search, Qt::CaseInsensitive) ||
           adjustment.value(u"itemCode").toString().contains(search, Qt::CaseInsensitive);
}

QString signedQuantity(const QJsonObject &adjustment)
{
    const QString type = adjustment.value(u"type").toString();
    const QString quantity = quantityText(decimalOf(adjustment.value(u"quantity")));
    if (type == u"increase")
        return u'+' + quantity;
    if (type == u"transfer")
        return QStringLiteral("⇄ ") + quantity;
    // Any type other than increase or transfer, decrease included, gets a minus sign.
    return u'-' + quantity;
}

} // namespace tamarel::inventory
