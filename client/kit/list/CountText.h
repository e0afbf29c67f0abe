#pragma once

#include <QString>

namespace tamarel::kit {

// A count with its noun, singular for one: "1 invoice", "2 invoices", "0 invoices".
QString countText(qsizetype count, const QString &one, const QString &many);

} // namespace tamarel::kit
