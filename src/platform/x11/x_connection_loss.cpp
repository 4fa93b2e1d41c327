#include "platform/x11/x_connection_loss.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace korvane {
namespace {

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
