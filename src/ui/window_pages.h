// The pages of the main window, by number: the skin's pictures and layouts are indexed by them
// too. Plain values, for code without Qt (the device's tests, the tools that drive the window).
#pragma once

#include <cstdint>

namespace korvane {

constexpr std::int32_t MainPage = 0;
constexpr std::int32_t AdvancedPage = 1;
constexpr std::int32_t ColorPage = 2;

}  // namespace korvane
