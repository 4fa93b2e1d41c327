// Waiting for another thread's work in a test: a hang guard, not a timing requirement.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace korvane {

// Polls condition until it holds or ten seconds pass; each round first runs pump, if given (the
// window thread's pending events, for one).
inline bool Eventually(const std::function<bool()>& condition, const std::function<void()>& pump = {}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (pump) pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace korvane
