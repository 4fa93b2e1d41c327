// What the main window shows of the device's state besides DriverRunning: the button the user is
// asked to press. A word-sized atomic, written whole. Threads: window (W), executor (E: a download
// from a mouse button). The numbers of the window's pages are here too; the page shown is the
// window's own (CurrentPage, ui/ui_state.h).
//
//   name                 type          writers          readers        reset
//   PromptButtonNumber   atomic int32  W, E (download)  W (painting)   0
//
//   PromptButtonNumber   the button 1..7 the user is asked to press while DriverRunning is 0
//                        (device_state.h); the window blinks it (ui/status_animations.h)
#pragma once

#include <atomic>
#include <cstdint>

namespace korvane {

// The page the main window shows.
constexpr std::int32_t MainPage = 0;
constexpr std::int32_t AdvancedPage = 1;
constexpr std::int32_t ColorPage = 2;

extern std::atomic<std::int32_t> PromptButtonNumber;

// Back to its start-up value. Part of ResetProcessState, so that the device's tests, which have no
// window, start from it too.
void ResetWindowFlags();

}  // namespace korvane
