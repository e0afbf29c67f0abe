#pragma once

#include "common/money/Fils.h"

#include <QStringView>

namespace tamarel::finance {

// An amount typed into a debit or credit box, read exactly from its digits (no
// binary fractions) and rounded to the fils. Empty, unreadable or negative
// text reads as 0: the boxes take amounts of at least 0.
money::Fils typedFils(QStringView text);

} // namespace tamarel::finance
