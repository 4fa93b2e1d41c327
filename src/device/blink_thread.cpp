#include "device/blink_thread.h"

#include <chrono>

#include "device/current_page.h"
#include "device/status_flags.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"

namespace korvane {
namespace {

constexpr int FlipsPerBurst = 6;
constexpr std::chrono::milliseconds FlipPause{500};

// One burst of flips; false when the workers are stopping.
bool Burst() {
  for (int i = 0; i < FlipsPerBurst; ++i) {
    BlinkVisible = BlinkVisible == 0 ? 1 : 0;
    RequestRepaint();
    if (!WorkerSleep(FlipPause)) return false;
  }
  return true;
}

}  // namespace

void BlinkThread() {
  while (CurrentPage == MainPage && DriverRunning != 1) {
    if (!Burst()) break;
  }
  BlinkVisible = 1;
  BlinkThreadRunning = 0;
}

void StartBlinkThread() {
  BlinkThreadRunning = 1;
  if (!StartWorker(Worker::Blink, BlinkThread)) BlinkThreadRunning = 0;
}

}  // namespace korvane
