// Every subsystem's process-wide state back to its start-up values, as one call: the profile
// (profile/profile_state.h), the macros (macro/macro_state.h), the device
// (device/device_state.h), the window's flags that the device's threads write
// (device/window_flags.h) and the executor (executor/executor_state.h). For tests and tools that
// run the program's parts more than once in one process; no worker may be running.
#pragma once

namespace korvane {

void ResetProcessState();

}  // namespace korvane
