// Decimal text as the Windows runtime reads it: _wtoi skips leading white space, takes an optional
// sign and the digits up to the first non-digit, and gives 0 when there are none.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane {

// The number _wtoi reads at the start of text ("+5" 5, "5 ; middle" 5, "7x" 7), saturated at the
// limits of a 32-bit int; none when no digit follows the blanks and the sign ("", "abc", "- 5"),
// where _wtoi gives 0.
std::optional<std::int32_t> LeadingDecimal(std::string_view text);

// LeadingDecimal, or 0 when there is none.
std::int32_t WToI(std::string_view text);

}  // namespace korvane
