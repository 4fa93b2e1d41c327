// A stand-in for the workers' pause hook: the test holds each pause and lets it through.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korvane {

// A pause hook that holds worker pauses until the test lets them through: pause n (counted from 1)
// returns once Allow(n) or Open was called, so a worker stands inside its timeline for as long
// as the test wants. An open gate ends the worker at its next pause.
class PauseGate {
 public:
  bool Pause() {
    std::unique_lock lock(mutex_);
    const int n = ++entered_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_ || allowed_ >= n; });
    return !open_;
  }
  void Allow(int n) {
    std::lock_guard lock(mutex_);
    allowed_ = n;
    changed_.notify_all();
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Waits (within the hang guard) until pause n was entered.
  bool WaitEntered(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return entered_ >= n; });
  }
  int Entered() {
    std::lock_guard lock(mutex_);
    return entered_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  int allowed_ = 0;
  bool open_ = false;
};

}  // namespace korvane
