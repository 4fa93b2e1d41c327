// A shared_ptr that several threads load and replace whole: a reader keeps what it loaded alive
// for as long as it holds it. The lock guards only the copy of the pointer, never a call through
// it, and a replaced object is released after the lock is let go.
//
// (std::atomic<std::shared_ptr> would do, but GCC 12's unlocks a load with relaxed order, a race
// that ThreadSanitizer reports.)
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace korvane {

template <typename T>
class SharedSlot {
 public:
  std::shared_ptr<T> load() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  void store(std::shared_ptr<T> value) {
    std::shared_ptr<T> old;
    {
      std::lock_guard lock(mutex_);
      old = std::exchange(value_, std::move(value));
    }
  }

  SharedSlot& operator=(std::shared_ptr<T> value) {
    store(std::move(value));
    return *this;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<T> value_;
};

}  // namespace korvane
