// The LED modes a profile's LedMode holds, sent in the low four bits of the DPI/LED command. The
// colour of a lit LED is the current DPI level's; the cycling modes step through the four level
// colours.
#pragma once

#include <cstdint>

namespace korvane {

constexpr std::uint8_t LedSlowCycleMode = 0;  // 1200 ms a colour; the default
constexpr std::uint8_t LedFastCycleMode = 1;  // 800 ms a colour
constexpr std::uint8_t LedSteadyMode = 2;
constexpr std::uint8_t LedDarkMode = 3;       // the LED toggle switches between this and the default
constexpr int LedModeCount = 4;

}  // namespace korvane
