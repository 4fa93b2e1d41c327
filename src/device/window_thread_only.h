// A value that only the window thread may touch. Debug builds (NDEBUG not defined) stop the
// program when another thread reads or writes it, so a worker that reaches for the window's state
// instead of asking for a repaint is caught by the tests; release builds keep a plain value.
// Plain C++ beside the window's hooks, whose binding thread is the window thread, so the macro
// page's state below Qt takes the same check as the window's own (ui/window_thread_only.h adds the
// guarded window pointer).
#pragma once

#include <cassert>

#include "device/window_hooks.h"

namespace korvane {

// Stops a debug build on any thread but the window's; nothing in a release build.
inline void AssertWindowThread() { assert(OnWindowThread()); }

template <typename T>
class WindowThreadOnly {
 public:
  constexpr WindowThreadOnly(T value) : value_(value) {}
  WindowThreadOnly(const WindowThreadOnly&) = delete;

  operator T() const {
    Check();
    return value_;
  }
  // The value itself, for calls that deduce their type from it (std::clamp, std::min).
  T get() const { return *this; }
  WindowThreadOnly& operator=(T value) {
    Check();
    value_ = value;
    return *this;
  }
  WindowThreadOnly& operator+=(T step) { return *this = get() + step; }
  WindowThreadOnly& operator-=(T step) { return *this = get() - step; }
  WindowThreadOnly& operator++() { return *this += 1; }

 private:
  static void Check() { AssertWindowThread(); }

  T value_;
};

}  // namespace korvane
