// The system's return from sleep, the Linux form of the power broadcast: logind's
// PrepareForSleep signal on the system bus, with false once the system is back.
#pragma once

#include "app/window/main_window.h"

namespace korvane {

// Delivers PrepareForSleep to window.OnPowerBroadcast for the window's lifetime. Without a system
// bus (a container, a test) nothing is watched and nothing is said.
void WatchResume(CQOV_GMouseDlg& window);

}  // namespace korvane
