/*
 * Lets the executor sleep on the two flags; raise one before calling SignalHandOver.
 */
#include "device/hand_over.h"

#include "device/driver.h"
#include "device/worker_threads.h"

namespace korvane {

bool Driver::WaitForHandOver() {
  return workers.Wait([this] { return HostFunctionPending != 0 || MacroStopRequest != 0; });
}

void Driver::SignalHandOver() { workers.Wake(); }

}  // namespace korvane
