// The page the main window shows. A word-sized atomic, written whole. Threads: window (W). The
// button the user is asked to press is the driver's (driver.h: PromptButtonNumber).
//
//   name                 type          writers          readers        reset
//   CurrentPage          atomic int32  W                W              MainPage
#pragma once

#include <atomic>
#include <cstdint>

namespace korvane {

// The page the main window shows.
constexpr std::int32_t MainPage = 0;
constexpr std::int32_t AdvancedPage = 1;
constexpr std::int32_t ColorPage = 2;
extern std::atomic<std::int32_t> CurrentPage;

// CurrentPage back to its start-up value. Part of ResetProcessState, so that the device's
// tests, which have no window, start from them too.
void ResetWindowFlags();

}  // namespace korvane
