// What the main window shows of the device's state: the page, the prompt's number and its blink,
// the LED swatch, and the two animation threads that run them. The window's own (listed in
// ui/window_state.h), declared here because the threads below the window write them: the blink
// and LED preview threads, the input monitor and the download. Word-sized atomics, written whole.
// Threads: window (W), input monitor (M), executor (E), BlinkThread (B), LedPreviewThread (L).
//
//   name                     type                 writers          readers        reset
//   CurrentPage              atomic int32         W                W, B, L        MainPage
//   PromptButtonNumber       atomic int32         W, E (download)  W (painting)   0
//   BlinkVisible             atomic int32         B, M, W, E       W (painting)   0
//   BlinkArmed               atomic int32         W, E (download), W, E, M        0
//                                                 M
//   BlinkThreadRunning       atomic int32         its starter, B   its starters   0
//   LedPreviewThreadRunning  atomic int32         its starter, L   its starter    0
//   PreviewColorIndex        atomic int32         L                W (painting)   0
//   PreviewDark              atomic int32         L                W (painting)   0
//
//   PromptButtonNumber       the button 1..7 the user is asked to press (DriverRunning 0,
//                            device_state.h)
//   BlinkVisible             blink phase: 1 shows the prompt's number and marker, 0 hides them
//   BlinkArmed               a BlinkThread was started for the current wait
//   BlinkThreadRunning       a BlinkThread exists: set by its starter before starting it, cleared
//                            by the thread as its last action
//   LedPreviewThreadRunning  the same for LedPreviewThread
//   PreviewColorIndex        the colour 0..3 the LED swatch shows
//   PreviewDark              1: the swatch is drawn dark
#pragma once

#include <atomic>
#include <cstdint>

namespace korvane {

// The page the main window shows; the animation threads end when it is left.
constexpr std::int32_t MainPage = 0;
constexpr std::int32_t AdvancedPage = 1;
constexpr std::int32_t ColorPage = 2;
extern std::atomic<std::int32_t> CurrentPage;

extern std::atomic<std::int32_t> PromptButtonNumber;
extern std::atomic<std::int32_t> BlinkVisible;
extern std::atomic<std::int32_t> BlinkArmed;
extern std::atomic<std::int32_t> BlinkThreadRunning;
extern std::atomic<std::int32_t> LedPreviewThreadRunning;
extern std::atomic<std::int32_t> PreviewColorIndex;
extern std::atomic<std::int32_t> PreviewDark;

// Every name above back to its start-up value. No animation thread may be running. Part of
// ResetProcessState, so that the device's tests, which have no window, start from them too.
void ResetWindowFlags();

}  // namespace korvane
