// The status flags shared by the download, the input monitor, the animations and the window's
// painting. Each is written whole; the last writer wins.
//
//   DriverRunning            1: host-side functions armed; 0: waiting for the user to press button
//                            PromptButtonNumber after a download (starts as 1)
//   PromptButtonNumber       the button 1..7 the user is asked to press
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

extern std::atomic<std::int32_t> DriverRunning;
extern std::atomic<std::int32_t> PromptButtonNumber;
extern std::atomic<std::int32_t> BlinkVisible;
extern std::atomic<std::int32_t> BlinkArmed;
extern std::atomic<std::int32_t> BlinkThreadRunning;
extern std::atomic<std::int32_t> LedPreviewThreadRunning;
extern std::atomic<std::int32_t> PreviewColorIndex;
extern std::atomic<std::int32_t> PreviewDark;

// Back to the start-up values (DriverRunning 1, the rest 0). For tests; no worker may be running.
void ResetStatusFlags();

}  // namespace korvane
