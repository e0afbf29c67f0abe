#pragma once

#include <cstdint>

namespace tamarel::money {

// Money as the books keep it: whole fils (hundredths of the currency unit).
using Fils = std::int64_t;

// An amount rounded to the fils with cent rounding.
Fils toFils(double amount);
double fromFils(Fils fils);

} // namespace tamarel::money
