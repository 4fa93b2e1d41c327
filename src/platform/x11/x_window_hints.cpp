#include "platform/x11/x_window_hints.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "platform/log.h"

namespace korvane {

bool StartNormalOnNextMap(Display* display, unsigned long window) {
  XWMHints* hints = XGetWMHints(display, window);
  if (!hints) hints = XAllocWMHints();
  if (!hints) {
    LogFailure(Fault::System, "cannot make the start state of", "window " + std::to_string(window) + " (out of memory)");
    return false;
  }
  hints->flags |= StateHint;
  hints->initial_state = NormalState;
  XSetWMHints(display, window, hints);
  XFree(hints);
  // Out before the map that follows, which the toolkit sends on its own connection.
  XFlush(display);
  return true;
}

}  // namespace korvane
