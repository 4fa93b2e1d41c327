// Xlib ends the process (exit, from whichever thread made the call) when a connection to the X
// server breaks; with the worker threads still running, that end aborts. The program's own Xlib
// connections (XTest, the pointer speed) hand the loss to the program instead.
#pragma once

#include <string_view>

namespace korvane {

// From now on a broken Xlib connection calls handler with what broke ("the connection to :1
// broke"); the handler must not return. Null puts Xlib's own end back.
using XConnectionLossHandler = void (*)(std::string_view what);
void OnXConnectionLoss(XConnectionLossHandler handler);

}  // namespace korvane
