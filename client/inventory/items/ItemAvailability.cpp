/*
 * Reads one item's stock figures from the stocks service and hands them to a callback as an
 * ItemAvailability.
 */
#include "inventory/items/ItemAvailability.h"

#include "core/service/ServiceClient.h"

namespace tamarel::inventory {

ItemAvailability ItemAvailability::fromJson(const QJsonObject &data)
{
    return {data.value(u"inHand").toDouble(), data.value(u"committed").toDouble(), data.value(u"available").toDouble(),
            data.value(u"requested").toDouble()};
}

void loadAvailability(core::ServiceClient &service, const QString &itemId, QObject *context,
                      std::function<void(const ItemAvailability &)> done)
{
    service.get(QStringLiteral("/api/stocks/") + itemId + QStringLiteral("/availability"), context,
                [done = std::move(done)](const core::ServiceReply &reply) {
                    // A failed reply still calls done, with every figure 0, so the caller gets an
                    // answer either way.
                    done(reply.ok() ? ItemAvailability::fromJson(reply.data().toObject()) : ItemAvailability{});
                });
}

} // namespace tamarel::inventory
