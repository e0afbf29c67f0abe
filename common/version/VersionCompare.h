#pragma once

#include <string_view>

namespace tamarel {

// True when `candidate` is a newer dotted version than `current`.
// Parts are compared numerically position by position, a missing part counts
// as 0, and a part that is not a plain number makes the answer "not newer".
bool isNewerVersion(std::string_view candidate, std::string_view current);

} // namespace tamarel
