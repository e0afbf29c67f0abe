#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace tamarel::inventory {

// Units of measure: (stored value, label shown), in offer order.
const QList<std::pair<QString, QString>> &itemUnits();
// The unit for quantity text: the stored value, "units" when there is none.
QString unitOrUnits(const QString &unit);

} // namespace tamarel::inventory
