// A value that only the window thread may touch. Debug builds (NDEBUG not defined) stop the
// program when another thread reads or writes it, so a worker that reaches for the window's state
// instead of asking for a repaint is caught by the tests; release builds keep a plain value.
#pragma once

#include <cassert>

#include <QPointer>

#include "device/window_hooks.h"

namespace korvane {

template <typename T>
class WindowThreadOnly {
 public:
  constexpr WindowThreadOnly(T value) : value_(value) {}
  WindowThreadOnly(const WindowThreadOnly&) = delete;

  operator T() const {
    Check();
    return value_;
  }
  WindowThreadOnly& operator=(T value) {
    Check();
    value_ = value;
    return *this;
  }

 private:
  static void Check() { assert(OnWindowThread()); }

  T value_;
};

// A guarded reference to a window (QPointer: null once the window is gone) that only the window
// thread may touch, with the same check as WindowThreadOnly.
template <typename T>
class WindowThreadPointer {
 public:
  WindowThreadPointer() = default;
  WindowThreadPointer(const WindowThreadPointer&) = delete;

  T* data() const {
    Check();
    return value_.data();
  }
  bool isNull() const { return data() == nullptr; }
  T* operator->() const { return data(); }
  operator T*() const { return data(); }
  operator QPointer<T>() const { return data(); }
  WindowThreadPointer& operator=(T* window) {
    Check();
    value_ = window;
    return *this;
  }

 private:
  static void Check() { assert(OnWindowThread()); }

  QPointer<T> value_;
};

}  // namespace korvane
