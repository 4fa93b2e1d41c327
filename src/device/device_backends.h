// The platform services the device link talks to: the HID interfaces and the system pointer
// speed. Start-up binds them before any worker thread starts (the hidraw bus and the X11 pointer
// speed in the program, the emulated mouse and the pointer-speed double in tests and the demo).
// While a service is not bound, the search finds nothing and the pointer speed cannot be read.
#pragma once

#include <atomic>

#include "platform/hid.h"
#include "platform/pointer_speed.h"

namespace korvane {

extern std::atomic<HidBus*> HidSystem;
extern std::atomic<PointerSpeedControl*> SystemPointerSpeed;

}  // namespace korvane
