// The device subsystem's process-wide state: the device link, the hand-over between the input
// monitor and the executor, whether the host-side functions are armed and the bound platform
// services. The page shown and the button the user is asked to press are in device/window_flags.h,
// in ui/window_state.h's register; the window animates them. Word-sized values are atomics
// written whole; the last writer wins. Threads: window (W), input monitor (M), executor (E), the
// settings worker (S: the profile switch's downloads, device/profile_switch.h, whose own register
// is there).
//
//   name                     type                 writers          readers        reset
//   DeviceLink               DeviceLinkRecord     W (the search)   W, M, E        nothing found, nothing open
//   IdentityOverride         optional HidAttri-   W (start-up)     W (the search) none
//                            butes (W only)
//   HostFunctionPending      atomic int32         M sets, E clears E, M           0
//   PendingHostCode          atomic uint8         M                E              0
//   MacroStopRequest         atomic int32         M sets, E clears E              0
//   PendingMacroMode         atomic int32         M                E, M           0
//   DriverRunning            atomic int32         S (download),    W, E, M, S     1
//                                                 M (confirmation)
//   HidSystem                atomic HidBus*       W (start-up)     W (the search) unbound
//   SystemPointerSpeed       atomic PointerSpeed- W (start-up)     W, S           unbound
//                            Control*
//
// Kept in the files that alone touch them: the bound window hooks (window_hooks.cpp: bound by W,
// called by all; reset unbound) and the worker threads' slots, stop signal, pause hook, test
// clock and the monitor's read (worker_threads.cpp: reset by StopWorkers, ResumeWorkers and an
// empty pause hook).
//
//   DriverRunning            1: host-side functions armed; 0: waiting for the user to press button
//                            PromptButtonNumber after a download (device/window_flags.h)
//   IdentityOverride         the pair device.ini names (device_discovery.h: SetMouseIdentity,
//                            MouseIdentity); none, the built-in model's pair is searched
//   HidSystem                the HID interfaces: hidraw in the program, the emulated mouse in tests
//                            and the demo; unbound, the search finds nothing
//   SystemPointerSpeed       the system pointer speed: X11 in the program, a double in tests;
//                            unbound, it cannot be read
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "device/device_link.h"
#include "device/window_thread_only.h"
#include "platform/hid/hid.h"
#include "platform/pointer_speed/pointer_speed.h"

namespace korvane {

extern DeviceLinkRecord DeviceLink;
extern WindowThreadOnly<std::optional<HidAttributes>> IdentityOverride;

extern std::atomic<std::int32_t> HostFunctionPending;  // 1: a press waits for the executor
extern std::atomic<std::uint8_t> PendingHostCode;      // the press code of that press
extern std::atomic<std::int32_t> MacroStopRequest;     // 1: stop the macro being played
// The MacroMode of the profile in the mouse when the pending press came, stored with its code: the
// macro that press plays repeats and stops by it (1: loops while the button is held, the release
// stops it; 0: its own repeat setting, a second press stops it), whatever profile comes after.
extern std::atomic<std::int32_t> PendingMacroMode;

extern std::atomic<std::int32_t> DriverRunning;

// Bound by start-up before any worker thread starts.
extern std::atomic<HidBus*> HidSystem;
extern std::atomic<PointerSpeedControl*> SystemPointerSpeed;

// Back to start-up values. No worker may be running.
void ResetDeviceLink();    // nothing found, nothing open: also how a test takes the mouse away
void ClearHandOver();      // all four 0, as start-up does before the workers start
// Both of the above, the identity override cleared, DriverRunning 1, the services and window
// hooks unbound, the workers' stop signal cleared and their pause hook removed. Tests
// reset through ResetProcessState, which calls this.
void ResetDeviceState();

}  // namespace korvane
