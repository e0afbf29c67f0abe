#pragma once

#include <QJsonObject>
#include <QStringView>

namespace tamarel::inventory {

// Does `item` answer the search text? The text is trimmed and lower-cased; an
// empty text matches everything. Candidates: `name`, `sku`, `item_code`,
// `itemName`, `code`. With "*" in the text it is a whole-candidate pattern
// ("*" any run, the rest literal); otherwise a substring.
bool itemMatches(const QJsonObject &item, QStringView search);

} // namespace tamarel::inventory
