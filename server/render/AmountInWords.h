#pragma once

#include "common/money/Fils.h"

#include <QString>

namespace tamarel::server::render {

// An amount as printed under the totals: "One Thousand Two Hundred Dirhams and
// Fifty Fils Only" for AED; other currencies by their code, with the hundredths
// as a fraction ("USD One Hundred and 25/100 Only").
QString amountInWords(money::Fils amount, const QString &currency);

// Whole fils as printed: "1,234.50", "-12.00".
QString moneyText(money::Fils amount);

} // namespace tamarel::server::render
