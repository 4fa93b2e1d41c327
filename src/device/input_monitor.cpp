#include "device/input_monitor.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "device/driver.h"
#include "device/hand_over.h"
#include "device/one_shot_function.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "platform/log.h"
#include "platform/thread_priority.h"

namespace korvane {
namespace {

// The pause after a pass that read nothing (no handle, a failed read), so that a missing or
// unplugged mouse does not keep the thread busy. A pass that read a report reads again at once:
// a press that follows closely must not wait, and a stream of reports must not fill the kernel's
// queue ahead of a press.
constexpr std::chrono::milliseconds PassPause{2};

// Log once per handle that its collection declares reports longer than the buffer.
void TellOverLong(const std::shared_ptr<HidHandle>& read, std::weak_ptr<HidHandle>& told, std::size_t length) {
  if (told.lock() == read) return;
  told = read;
  LogFailure(Fault::Device, "reads only the first " + std::to_string(InputReportSize) + " bytes of",
             "the mouse's input reports, declared " + std::to_string(length) + " bytes long");
}

}  // namespace

bool Driver::InjectedHere(const MouseModel& model, std::uint8_t code) {
  const int b = model.ButtonOfPressCode(code);
  // A button the download gave a DPI direction steps the DPI, whatever function it holds now.
  if (b == 0 || DpiCycleDirection[b] != 0) return false;
  const FunctionRow* row = FunctionRowOf(MouseProfile.InMouse().ButtonFunction[b]);
  if (!row || !IsOneShotFunction(*row)) return false;
  InputInjector* injector = Injector.load();
  if (!injector || !injector->InjectsWithoutWaiting()) return false;
  InjectOneShotFunction(*injector, *row);
  return true;
}

void Driver::HandleInputReport(const MouseModel& model, std::span<const std::uint8_t> report) {
  const std::uint8_t id = report.size() > 0 ? report[0] : 0;
  const std::uint8_t code = report.size() > 1 ? report[1] : 0;
  if (DriverRunning == 1) {
    if (model.IsPressCode(code)) {
      if (HostFunctionPending == 0) {
        // A one-shot function goes out from here; anything else is the executor's.
        if (InjectedHere(model, code)) return;
        // The code and the rules of the press first: the executor reads them as soon as it sees
        // the flag, and the press's macro keeps these rules whatever profile comes after.
        PendingHostCode = code;
        PendingMacroMode = MouseProfile.InMouse().MacroMode.load();
        HostFunctionPending = 1;
      } else if (PendingMacroMode == 0) {
        MacroStopRequest = 1;
      }
      SignalHandOver();
    } else if (code == 0 && PendingMacroMode != 0) {
      MacroStopRequest = 1;
      SignalHandOver();
    }
  } else if (id == model.inputReportId && code == 0) {
    DriverRunning = 1;
    RequestRepaint();
  }
}

void Driver::InputMonitor() {
  RaiseWorkerPriority("input monitor");
  std::array<std::uint8_t, InputReportSize> report{};
  std::weak_ptr<HidHandle> toldOverLong;
  while (!workers.Stopping()) {
    std::optional<std::size_t> got;
    std::shared_ptr<const HidReportIds> ours;
    const MouseModel* model = nullptr;
    if (std::shared_ptr<HidHandle> read = DeviceLink.ReadHandle.load()) {
      std::size_t length = DeviceLink.ReadCaps.load().InputReportByteLength;
      ours = DeviceLink.ReadReportIds.load();
      model = DeviceLink.Model.load();
      // A collection that declares longer reports than the buffer is read with the whole buffer:
      // only bytes 0 and 1 count, and hidraw hands out the head of a report longer than the read.
      if (length > report.size()) {
        TellOverLong(read, toldOverLong, length);
        length = report.size();
      }
      if (!workers.PublishMonitorRead(read)) break;
      got = read->Read(std::span(report.data(), length));
    } else if (!workers.PublishMonitorRead(nullptr)) {
      // A handle let go of (ReleaseMouse) is not kept open by the last read's name.
      break;
    }
    if (got && *got > 0) {
      // Only the bytes this read delivered are the report; the buffer still holds older ones.
      const std::span<const std::uint8_t> bytes(report.data(), *got);
      // A report of another collection of the node (the pointer moving) is dropped.
      // The model is stored before its handle; a reset in between leaves no model and no report
      // to hand on.
      if (ours && model && ours->Contains(bytes[0])) HandleInputReport(*model, bytes);
      continue;
    }
    if (!workers.Sleep(PassPause)) break;
  }
}

void Driver::StartInputMonitor() {
  workers.Start(Worker::InputMonitor, [this] { InputMonitor(); });
}

}  // namespace korvane
