#include "device/blink_thread.h"

#include <chrono>

#include "device/device_state.h"
#include "device/window_flags.h"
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
  // A download may start the blink while the last one is still in a burst (its wait was confirmed
  // and a new one began): the live run carries on serving the new wait, and this run is queued
  // behind it. It then begins after the live run cleared the flag, so it raises the flag again.
  const bool started = StartWorker(Worker::Blink, [] {
    BlinkThreadRunning = 1;
    BlinkThread();
  });
  if (!started) BlinkThreadRunning = 0;
}

}  // namespace korvane
