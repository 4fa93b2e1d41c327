/*
 * Blocks the executor on the two hand-over flags and wakes it once one is raised.
 */
#include "device/hand_over.h"

#include "device/device_state.h"
#include "device/worker_threads.h"

namespace korvane {

bool WaitForHandOver() { return WorkerWait([] { return HostFunctionPending != 0 || MacroStopRequest != 0; }); }

void SignalHandOver() { WakeWorkers(); }

}  // namespace korvane
