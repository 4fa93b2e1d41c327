// End-to-end latency on a real kernel, run inside the VM (tests/vm/run-vm-tests.sh): a press of
// the mouse behind /dev/uhid travels hidraw -> input monitor -> executor -> uinput -> the evdev
// node of our device, where a reader takes it (function 35, Alt+F4: the time to its first key).
// Beside it, in the same run, the kernel's own path for the same mouse: a button of its pointer
// collection through hid-generic to its evdev node, the floor no program can beat. The VM is
// emulated, so only the ratio of the two carries over to real machines. Then a played macro's
// event times, as the kernel stamped them, against its stored delays.
//
// Each press is sent when everything is idle: the executor back in its wait and the reader
// blocked in its read, so that one press measures one path, not a queue.
#include <linux/input-event-codes.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <iterator>
#include <memory>
#include <vector>

#include "bench_setup.h"
#include "device/input_monitor.h"
#include "device/mouse_model.h"
#include "device/worker_threads.h"
#include "evdev_reader.h"
#include "executor/function_executor.h"
#include "macro/macro_record.h"
#include "macro/macro_state.h"
#include "macro/macro_table.h"
#include "platform/hid.h"
#include "platform/pointer_speed.h"
#include "profile/profile.h"
#include "uhid_mouse.h"

using namespace korvane;

namespace {

constexpr int Presses = 10000;
// hid-input names the input device of the pointer collection after the device and the
// collection's usage.
constexpr const char* UhidPointerName = "Korvane emulated mouse Mouse";

// Reads up to and including the first event of type and code with value; false when the device
// ended or nothing came.
bool ReadUntil(EvdevReader& reader, unsigned type, unsigned code, int value) {
  while (std::optional<input_event> e = reader.Next())
    if (e->type == type && e->code == code && e->value == value) return true;
  return false;
}

bool ReadUntilReport(EvdevReader& reader, unsigned code, int value) {
  return ReadUntil(reader, EV_KEY, code, value) && ReadUntil(reader, EV_SYN, SYN_REPORT, 0);
}

void Print(const char* path, const std::vector<double>& ms) {
  std::printf("%-60s p50 %.3f ms, p99 %.3f ms, max %.3f ms over %zu presses\n", path, Percentile(ms, 50),
              Percentile(ms, 99), Percentile(ms, 100), ms.size());
}

}  // namespace

int main() {
  SetAppDirectory(ScratchFolder());
  CurrentProfileNumber = 1;
  ResetToDefaults();
  const int button = 2;
  CurrentProfile.ButtonFunction[button] = CloseWindowFunction;
  const std::uint8_t hardwareIndex = ButtonHardwareIndex[button];

  std::unique_ptr<HidBus> bus = MakeHidrawBus();
  HidSystem = bus.get();
  PointerSpeedDouble speed(10);
  SystemPointerSpeed = &speed;
  UhidMouse mouse({UhidShape::OneInterface, SupportedMouse.identity.VendorID, SupportedMouse.identity.ProductID});
  if (!mouse.Plug() || !WaitUntil([] { return FindMouse() == 1; })) {
    std::fprintf(stderr, "uinput latency: the mouse behind /dev/uhid was not found\n");
    return 1;
  }
  std::unique_ptr<InputInjector> injector = OpenUinputInjector();
  if (!injector) return 1;
  Injector = injector.get();
  WaitUntil([] { return !EventNodeNamed(UinputDeviceName).empty(); });
  EvdevReader ours(EventNodeNamed(UinputDeviceName));
  WaitUntil([] { return !EventNodeNamed(UhidPointerName, BTN_LEFT).empty(); });
  EvdevReader kernels(EventNodeNamed(UhidPointerName, BTN_LEFT));
  if (!ours.IsOpen() || !kernels.IsOpen()) {
    std::fprintf(stderr, "uinput latency: an evdev node did not open\n");
    return 1;
  }

  DownloadProfile();
  StartInputMonitor();
  StartFunctionExecutor();
  mouse.Press(hardwareIndex);  // the confirming press
  mouse.Release(hardwareIndex);
  if (!WaitUntil([] { return DriverRunning == 1; })) {
    std::fprintf(stderr, "uinput latency: the mouse was not armed\n");
    return 1;
  }

  std::vector<double> program, kernel;
  for (int i = 0; i < Presses; ++i) {
    const auto pressed = std::chrono::steady_clock::now();
    mouse.Press(hardwareIndex);
    if (!ReadUntil(ours, EV_KEY, KEY_LEFTALT, 1)) {
      std::fprintf(stderr, "uinput latency: press %d did not arrive\n", i);
      return 1;
    }
    program.push_back(Milliseconds(std::chrono::steady_clock::now() - pressed));
    ReadUntilReport(ours, KEY_LEFTALT, 0);
    mouse.Release(hardwareIndex);
    // The release is a stop request: the next press waits until the executor has taken it.
    while (HostFunctionPending != 0 || MacroStopRequest != 0)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  for (int i = 0; i < Presses; ++i) {
    const auto pressed = std::chrono::steady_clock::now();
    mouse.PointerButtons(1);
    if (!ReadUntilReport(kernels, BTN_LEFT, 1)) {
      std::fprintf(stderr, "uinput latency: pointer click %d did not arrive\n", i);
      return 1;
    }
    kernel.push_back(Milliseconds(std::chrono::steady_clock::now() - pressed));
    mouse.PointerButtons(0);
    ReadUntilReport(kernels, BTN_LEFT, 0);
  }
  std::printf("end-to-end latency, press to the evdev reader (emulated VM):\n");
  Print("  program: uhid -> hidraw -> monitor -> executor -> uinput", program);
  Print("  kernel:  uhid -> hid-generic -> evdev (pointer button)", kernel);
  std::printf("  ratio program/kernel: p50 %.1f, p99 %.1f\n", Percentile(program, 50) / Percentile(kernel, 50),
              Percentile(program, 99) / Percentile(kernel, 99));

  // A macro's events as the kernel stamped them, against the delays it stores: each delay is the
  // pause after its event.
  constexpr std::uint16_t Delays[] = {0, 1, 2, 5, 10, 15, 20, 30, 50, 100, 3, 0};
  constexpr int Events = static_cast<int>(std::size(Delays));
  MacroRecord& macro = MacroTable[0];
  for (int k = 0; k < Events; ++k)
    macro.SetEvent(k, static_cast<std::uint8_t>('A' + k / 2), k % 2 == 0 ? KeyDownAction : KeyUpAction, Delays[k]);
  macro.SetEventCount(Events);
  MacroCount = 1;
  std::future<std::vector<std::chrono::steady_clock::time_point>> times = std::async(std::launch::async, [&] {
    std::vector<std::chrono::steady_clock::time_point> stamps;
    while (static_cast<int>(stamps.size()) < Events)
      if (std::optional<input_event> e = ours.Next(); e && e->type == EV_KEY) stamps.push_back(EvdevReader::Time(*e));
      else if (!e) break;
    return stamps;
  });
  PlayMacro(0);
  const std::vector<std::chrono::steady_clock::time_point> stamps = times.get();
  StopWorkers();
  if (static_cast<int>(stamps.size()) != Events) {
    std::fprintf(stderr, "uinput latency: the macro's events did not all arrive\n");
    return 1;
  }
  std::printf("macro played through uinput, event times from evdev against the stored delays:\n");
  double worst = 0;
  for (int k = 0; k + 1 < Events; ++k) {
    const double measured = Milliseconds(stamps[k + 1] - stamps[k]);
    worst = std::max(worst, std::abs(measured - Delays[k]));
    std::printf("  after event %2d: stored %3u ms, measured %8.3f ms\n", k, Delays[k], measured);
  }
  std::printf("  largest difference %.3f ms\n", worst);
  return 0;
}
