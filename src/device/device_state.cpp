/*
 * Defines the device link, the hand-over values and the service pointers with their start-up
 * values, and puts those values back. ResetDeviceState combines the two smaller resets, then
 * unbinds services and hooks and lets workers run again. Its stores are separate steps, so a
 * running worker could see a half-reset state.
 */
#include "device/device_state.h"

#include "device/window_hooks.h"
#include "device/worker_threads.h"

namespace korvane {

DeviceLinkRecord DeviceLink;
WindowThreadOnly<std::optional<HidAttributes>> IdentityOverride{std::nullopt};

std::atomic<std::int32_t> HostFunctionPending{0};
std::atomic<std::uint8_t> PendingHostCode{0};
std::atomic<std::int32_t> MacroStopRequest{0};
std::atomic<std::int32_t> PendingMacroMode{0};

// Starts armed, so the main page's prompt does not blink before a download: BlinkThread loops only
// while this is not 1.
std::atomic<std::int32_t> DriverRunning{1};

std::atomic<HidBus*> HidSystem{nullptr};
std::atomic<PointerSpeedControl*> SystemPointerSpeed{nullptr};

void ResetDeviceLink() {
  DeviceLink.DevicePresent = 0;
  DeviceLink.DevicePath.clear();
  DeviceLink.ReadHandle.store(nullptr);
  DeviceLink.WriteHandle.store(nullptr);
  DeviceLink.ReadCaps.store(HidCaps{});
  DeviceLink.ReadReportIds.store(nullptr);
  DeviceLink.WriteCaps.store(HidCaps{});
  // After the handles: a thread that still sees a handle finds its model, or none.
  DeviceLink.Model = nullptr;
}

void ClearHandOver() {
  HostFunctionPending = 0;
  PendingHostCode = 0;
  MacroStopRequest = 0;
  PendingMacroMode = 0;
}

void ResetDeviceState() {
  ResetDeviceLink();
  IdentityOverride = std::nullopt;
  ClearHandOver();
  DriverRunning = 1;
  HidSystem = nullptr;
  SystemPointerSpeed = nullptr;
  BindWindowHooks({});
  SetWorkerPauseHook({});
  ResumeWorkers();
}

}  // namespace korvane
