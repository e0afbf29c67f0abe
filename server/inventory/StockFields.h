#pragma once

#include "common/money/Fils.h"
#include "server/inventory/MovingAverage.h"

#include <QJsonObject>

#include <optional>
#include <string>

namespace tamarel::server::inventory {

// Body numbers read exactly; anything unreadable is a 400 naming the field.

// A quantity in thousandths; absent or "" is nullopt. Negative is refused; so is
// zero when `positive`.
std::optional<Milli> quantityField(const QJsonObject &body, const char *field, bool positive);
// An amount per unit, to the fils (more decimals round half away from zero); at least 0.
std::optional<money::Fils> unitCostField(const QJsonObject &body, const char *field);
// A date written YYYY-MM-DD, or `fallback` when absent or "".
std::string dayField(const QJsonObject &body, const char *field, const std::string &fallback);
// A text field, trimmed ("" when absent); 400 for anything but text.
std::string textField(const QJsonObject &body, const char *field);

} // namespace tamarel::server::inventory
