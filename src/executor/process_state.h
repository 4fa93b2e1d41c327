// What stays process-wide back to its start-up values, as one call: the window's edit buffer
// (profile/profile_state.h), the macros (macro/macro_state.h) and the window hooks unbound. The
// driver's state, its workers included, is not here: a test builds a fresh Driver
// (device/driver.h), and the window's a fresh window or WindowState (ui/window_state.h). For tests
// and tools that run the program's parts more than once in one process; no worker may be running.
#pragma once

namespace korvane {

void ResetProcessState();

}  // namespace korvane
