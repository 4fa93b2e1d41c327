#include "platform/x11/x_connection_loss.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace korvane {
namespace {

// Xlib's I/O error handler is the process's: the program's end on a lost display, set once by the
// window thread (OnXConnectionLoss), called by whichever thread's Xlib call met the loss.
std::atomic<XConnectionLossHandler> Handler{nullptr};

int OnIoError(Display* display) {
  const char* name = display ? DisplayString(display) : nullptr;
  if (XConnectionLossHandler handler = Handler.load())
    handler("the connection to " + std::string(name ? name : "the X server") + " broke");
  // Xlib ends the process when this returns; a handler that returned leaves that end.
  std::_Exit(1);
}

}  // namespace

void OnXConnectionLoss(XConnectionLossHandler handler) {
  Handler = handler;
  XSetIOErrorHandler(handler ? OnIoError : nullptr);
}

}  // namespace korvane
