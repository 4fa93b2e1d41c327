// Waiting for another thread's, process's or the kernel's work in a test: a hang guard, not a
// timing requirement.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace korvane {

// Polls condition every interval until it holds or timeout passes; each round first runs pump, if
// given (the window thread's pending events, for one).
inline bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                      std::chrono::milliseconds interval, const std::function<void()>& pump = {}) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (pump) pump();
    std::this_thread::sleep_for(interval);
  }
  return true;
}

// Another thread of this process: ten seconds, polled every millisecond.
inline bool Eventually(const std::function<bool()>& condition, const std::function<void()>& pump = {}) {
  return PollUntil(condition, std::chrono::seconds(10), std::chrono::milliseconds(1), pump);
}

// Devices appear and go away asynchronously (udev, the kernel's input and HID layers): polled
// every 10 ms.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
  return PollUntil(condition, timeout, std::chrono::milliseconds(10));
}

}  // namespace korvane
