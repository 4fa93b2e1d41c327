// A guarded reference to a window for the window's state (Qt), with the same debug check as the
// plain values of device/window_thread_only.h.
#pragma once

#include <QPointer>

#include "device/window_thread_only.h"

namespace korvane {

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
  static void Check() { AssertWindowThread(); }

  QPointer<T> value_;
};

}  // namespace korvane
