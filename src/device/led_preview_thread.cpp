/*
 * Moves the swatch on once per pass, asks for a repaint and sleeps one phase, until the page
 * changes or the workers stop. The window's painting sees the result only through
 * PreviewColorIndex and PreviewDark. DpiLevel is read again after each sleep, so a new level shows
 * from the next pass.
 */
#include "device/led_preview_thread.h"

#include <chrono>

#include "device/window_flags.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "profile/led_modes.h"
#include "profile/profile.h"

namespace korvane {
namespace {

constexpr int LastColor = 3;

constexpr std::chrono::milliseconds FastPhase{800};
constexpr std::chrono::milliseconds SlowPhase{1200};
constexpr std::chrono::milliseconds LevelChangeHold{2000};

}  // namespace

void LedPreviewThread() {
  std::int32_t b = CurrentProfile.DpiLevel;
  PreviewColorIndex = b;
  std::int32_t c = b;
  std::int32_t lastSeenDpiLevel = b;
  bool running = true;
  while (running && CurrentPage == ColorPage) {
    const std::uint8_t m = DownloadedLedMode;
    if (m == LedDarkMode) {
      PreviewDark = 1;
      PreviewColorIndex = b;
    } else if (m == LedSteadyMode) {
      PreviewDark = 0;
      PreviewColorIndex = b;
    } else if (b != lastSeenDpiLevel) {
      PreviewColorIndex = b;
      PreviewDark = 0;
      // Noted before the hold, so the next pass goes on alternating instead of holding again.
      lastSeenDpiLevel = b;
      RequestRepaint();
      running = WorkerSleep(LevelChangeHold);
    } else if (PreviewDark == 1) {
      PreviewDark = 0;
    } else {
      PreviewDark = 1;
      // The next colour is picked while dark: 1 gives 2, 3 wraps to 0.
      PreviewColorIndex = c == LastColor ? 0 : c + 1;
    }
    if (!running) break;
    RequestRepaint();
    running = WorkerSleep(DownloadedLedMode == LedFastCycleMode ? FastPhase : SlowPhase);
    c = PreviewColorIndex;
    b = CurrentProfile.DpiLevel;
  }
  LedPreviewThreadRunning = 0;
}

void StartLedPreviewThread() {
  // Set before the start: set afterwards, it could overwrite the 0 of a thread that had already
  // ended.
  LedPreviewThreadRunning = 1;
  if (!StartWorker(Worker::LedPreview, LedPreviewThread)) LedPreviewThreadRunning = 0;
}

}  // namespace korvane
