// Decimal text as the Windows runtime reads it: _wtoi skips leading white space, takes an optional
// sign and the digits up to the first non-digit, and gives 0 when there are none.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

// Saturates at the limits of a 32-bit int instead of overflowing.
std::int32_t WToI(std::string_view text);

}  // namespace korvane
