// What the main window shows of the device's state besides DriverRunning: the page shown and the
// button the user is asked to press. Word-sized atomics, written whole. Threads: window (W),
// executor (E: a download from a mouse button).
//
//   name                 type          writers          readers        reset
//   CurrentPage          atomic int32  W                W              MainPage
//   PromptButtonNumber   atomic int32  W, E (download)  W (painting)   0
//
//   PromptButtonNumber   the button 1..7 the user is asked to press while DriverRunning is 0
//                        (driver.h); the window blinks it (ui/status_animations.h)
#pragma once

#include <atomic>
#include <cstdint>

namespace korvane {

// The page the main window shows.
constexpr std::int32_t MainPage = 0;
constexpr std::int32_t AdvancedPage = 1;
constexpr std::int32_t ColorPage = 2;
extern std::atomic<std::int32_t> CurrentPage;

extern std::atomic<std::int32_t> PromptButtonNumber;

// Both names back to their start-up values. Part of ResetProcessState, so that the device's
// tests, which have no window, start from them too.
void ResetWindowFlags();

}  // namespace korvane
