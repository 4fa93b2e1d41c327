// Whether a window manager serves the X display of DISPLAY: it has put its check window on the
// root (_NET_SUPPORTING_WM_CHECK). Tests that start openbox or xfwm4 wait for it.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace korvane {

inline bool ManagerServes() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool serves = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                         &format, &count, &after, &data) == Success &&
                      count == 1;
  if (data) XFree(data);
  XCloseDisplay(display);
  return serves;
}

}  // namespace korvane
