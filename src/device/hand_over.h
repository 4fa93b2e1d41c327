// The hand-over between the input monitor and the executor (its flags and the two calls below are
// the driver's, device/driver.h).
//
// HostFunctionPending is a one-slot handshake: only the monitor sets it, and only from 0, after it
// stored PendingHostCode; only the executor clears it, together with MacroStopRequest, after each
// pass. So the executor that sees the flag set always reads the code that belongs to it.
#pragma once

namespace korvane {

// Driver::WaitForHandOver, the executor's wait: returns once a press is pending or a stop of the
// playing macro is asked for (HostFunctionPending or MacroStopRequest non-zero); false when the
// workers are stopping. The monitor calls Driver::SignalHandOver after raising either flag, so no
// press waits for a poll.

}  // namespace korvane
