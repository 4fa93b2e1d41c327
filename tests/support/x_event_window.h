// A window on a test X server that has the keyboard focus and the pointer, and reports the key
// and button events it receives.
#pragma once

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

namespace korvane {

struct XInputEvent {
  int type;              // KeyPress, KeyRelease, ButtonPress or ButtonRelease
  unsigned int detail;   // keycode or button

  bool operator==(const XInputEvent&) const = default;
};

class XEventWindow {
 public:
  explicit XEventWindow(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 300, 300, 0, 0, 0);
    XSelectInput(display_, window_,
                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    XMapWindow(display_, window_);
    XEvent e;
    do XWindowEvent(display_, window_, StructureNotifyMask, &e);
    while (e.type != MapNotify);
    XWarpPointer(display_, None, window_, 0, 0, 0, 0, 150, 150);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  ~XEventWindow() {
    if (display_) XCloseDisplay(display_);
  }

  XEventWindow(const XEventWindow&) = delete;
  XEventWindow& operator=(const XEventWindow&) = delete;

  bool Open() const { return display_ != nullptr; }

  unsigned int Keycode(unsigned long keysym) const { return XKeysymToKeycode(display_, keysym); }

  // The next count key and button events, or fewer when the timeout passes first.
  std::vector<XInputEvent> Events(std::size_t count, std::chrono::milliseconds timeout) {
    std::vector<XInputEvent> events;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (events.size() < count) {
      if (!XPending(display_)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()));
        continue;
      }
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == KeyPress || e.type == KeyRelease) events.push_back({e.type, e.xkey.keycode});
      if (e.type == ButtonPress || e.type == ButtonRelease) events.push_back({e.type, e.xbutton.button});
    }
    return events;
  }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
};

}  // namespace korvane
