#include "device/input_monitor.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "device/device_state.h"
#include "device/hand_over.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "platform/thread_priority.h"
#include "profile/profile.h"

namespace korvane {
namespace {

constexpr std::chrono::milliseconds PassPause{2};

}  // namespace

void HandleInputReport(std::span<const std::uint8_t> report) {
  const std::uint8_t id = report.size() > 0 ? report[0] : 0;
  const std::uint8_t code = report.size() > 1 ? report[1] : 0;
  if (DriverRunning == 1) {
    if (code > PressCodeBase) {
      if (HostFunctionPending == 0) {
        // The code first: the executor reads it as soon as it sees the flag.
        PendingHostCode = code;
        HostFunctionPending = 1;
      } else if (CurrentProfile.MacroMode == 0) {
        MacroStopRequest = 1;
      }
      SignalHandOver();
    } else if (code == 0 && CurrentProfile.MacroMode != 0) {
      MacroStopRequest = 1;
      SignalHandOver();
    }
  } else if (id == ConfirmationReportId && code == 0) {
    DriverRunning = 1;
    BlinkArmed = 0;
    BlinkVisible = 0;
    RequestRepaint();
  }
}

void InputMonitor() {
  RaiseWorkerPriority("input monitor");
  std::array<std::uint8_t, InputReportSize> report{};
  while (!WorkersStopping()) {
    std::optional<std::size_t> got;
    std::shared_ptr<const HidReportIds> ours;
    if (std::shared_ptr<HidHandle> read = DeviceLink.ReadHandle.load()) {
      const std::size_t length = DeviceLink.ReadCaps.load().InputReportByteLength;
      ours = DeviceLink.ReadReportIds.load();
      // A collection that declares a longer report than the buffer is not read at all.
      if (length <= report.size()) {
        if (!PublishMonitorRead(read)) break;
        got = read->Read(std::span(report.data(), length));
      }
    } else if (!PublishMonitorRead(nullptr)) {
      // A handle let go of (ReleaseMouse) is not kept open by the last read's name.
      break;
    }
    if (got && *got > 0) {
      // Only the bytes this read delivered are the report; the buffer still holds older ones.
      const std::span<const std::uint8_t> bytes(report.data(), *got);
      // A report of another collection of the node (the pointer moving) is dropped at once: no
      // pause, so that a 1000 Hz pointer stream never fills the kernel's queue ahead of a press.
      if (!ours || !ours->Contains(bytes[0])) continue;
      HandleInputReport(bytes);
    }
    if (!WorkerSleep(PassPause)) break;
  }
}

void StartInputMonitor() { StartWorker(Worker::InputMonitor, InputMonitor); }

}  // namespace korvane
