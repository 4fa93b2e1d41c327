/*
 * Defines the shared service pointers; while HidSystem is null, FindMouse returns DevicePresent
 * unchanged.
 */
#include "device/device_backends.h"

namespace korvane {

std::atomic<HidBus*> HidSystem{nullptr};
std::atomic<PointerSpeedControl*> SystemPointerSpeed{nullptr};

}  // namespace korvane
