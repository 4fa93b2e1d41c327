// The page the main window shows. The window writes it; the animation threads read it to know
// when to end.
#pragma once

#include <atomic>
#include <cstdint>

namespace korvane {

constexpr std::int32_t MainPage = 0;
constexpr std::int32_t AdvancedPage = 1;
constexpr std::int32_t ColorPage = 2;

extern std::atomic<std::int32_t> CurrentPage;  // starts as MainPage

}  // namespace korvane
