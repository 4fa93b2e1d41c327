/*
 * Holds the window's shared flags; a start-up value changed here must be changed in the reset too.
 */
#include "device/window_flags.h"

namespace korvane {

std::atomic<std::int32_t> CurrentPage{MainPage};
std::atomic<std::int32_t> PromptButtonNumber{0};
std::atomic<std::int32_t> BlinkVisible{0};
std::atomic<std::int32_t> BlinkArmed{0};
std::atomic<std::int32_t> BlinkThreadRunning{0};
std::atomic<std::int32_t> LedPreviewThreadRunning{0};
std::atomic<std::int32_t> PreviewColorIndex{0};
std::atomic<std::int32_t> PreviewDark{0};

// Eight separate atomic stores, not one: a thread running meanwhile could see old and reset values
// mixed.
void ResetWindowFlags() {
  CurrentPage = MainPage;
  PromptButtonNumber = 0;
  BlinkVisible = 0;
  BlinkArmed = 0;
  BlinkThreadRunning = 0;
  LedPreviewThreadRunning = 0;
  PreviewColorIndex = 0;
  PreviewDark = 0;
}

}  // namespace korvane
