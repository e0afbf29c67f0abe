#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

namespace tamarel::core {
class ServiceClient;
}

namespace tamarel::inventory {

// How much of an item is on hand, promised and free (missing figures are 0).
struct ItemAvailability {
    double inHand = 0;
    double committed = 0;
    double available = 0;
    double requested = 0;

    static ItemAvailability fromJson(const QJsonObject &data);
};

// GET /api/stocks/:id/availability; a failure answers the empty record.
void loadAvailability(core::ServiceClient &service, const QString &itemId, QObject *context,
                      std::function<void(const ItemAvailability &)> done);

} // namespace tamarel::inventory
