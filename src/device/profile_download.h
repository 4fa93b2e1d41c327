// The download: the current profile saved, sent to the mouse and the pointer speed applied, and
// the closing of the session.
#pragma once

#include <cstdint>

#include "profile/profile_state.h"

namespace korvane {

// Whether a download asks the user to press the host-function button again.
enum class Confirmation : std::uint8_t {
  // Every button's map report is sent; the first host-side button enters the wait.
  Ask,
  // A switch that follows the application: while the mouse is not waiting, a button that the
  // mouse already maps to the host function gets no report (a map to it would make the mouse
  // wait for a confirming press), so the wait comes only when a host-side button moved.
  WhenMoved,
};

// Driver::DownloadProfile puts profile p, numbered n, into the mouse. In the program only the
// profile switch calls it (device/profile_switch.h), which records p as the profile in the mouse
// first and tells the window after. In this order: DriverRunning = 1; CurConfig = n and the
// snapshot Config6 saved; one button-map report per button that has a device code (the first button
// with the host function code while DriverRunning is 1 enters the wait: PromptButtonNumber, then
// DriverRunning 0, which the window blinks); the wheel report; the DPI/LED report after copying the
// steps and LED mode into the download copies; a repaint; the pointer speed (8 becomes 7) when it
// can be read; the profile saved as Config<n>. Runs to the end whatever the sends return. True when
// every save reached config.ini. Each report sent is kept in DownloadedButtonCode.

// Driver::CloseDeviceSession: the close report when the mouse is open, then the pointer speed back
// to 10 when it can be read.

}  // namespace korvane
