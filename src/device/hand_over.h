// The hand-over between the input monitor and the executor.
//
// HostFunctionPending is a one-slot handshake: only the monitor sets it, and only from 0, after it
// stored PendingHostCode; only the executor clears it, together with MacroStopRequest, after each
// pass. So the executor that sees the flag set always reads the code that belongs to it.
#pragma once

#include <atomic>
#include <cstdint>

namespace korvane {

extern std::atomic<std::int32_t> HostFunctionPending;  // 1: a press waits for the executor
extern std::atomic<std::uint8_t> PendingHostCode;      // 0xF0 + hardware index of that press
extern std::atomic<std::int32_t> MacroStopRequest;     // 1: stop the macro being played

// The press code the mouse reports for a button with hardware index h.
constexpr std::uint8_t PressCodeBase = 0xF0;

// All three back to 0, as start-up does before the workers start.
void ClearHandOver();

}  // namespace korvane
