// What stays process-wide back to its start-up values, as one call: the window's edit buffer
// (profile/profile_state.h), the macros (macro/macro_state.h, MacroPage unbound too), the window's
// flags (device/window_flags.h) and the window hooks unbound. The driver's state, its workers
// included, is not here: a test builds a fresh Driver (device/driver.h). For tests and tools that run the program's
// parts more than once in one process; no worker may be running.
#pragma once

namespace korvane {

void ResetProcessState();

}  // namespace korvane
