// End-to-end latency on a real kernel, run inside the VM (tests/vm/run-vm-tests.sh): a press of
// the mouse behind /dev/uhid travels hidraw -> input monitor -> executor -> uinput -> the evdev
// node of our device, where a reader takes it (function 35, Alt+F4: the time to its first key).
// Beside it, in the same run, the kernel's own path for the same mouse: a button of its pointer
// collection through hid-generic to its evdev node, the floor no program can beat. The VM is
// emulated, so only the ratio of the two carries over to real machines.
//
//   human  program and kernel presses interleaved at random, each after a random 5-20 ms gap, as
//          a hand presses: one line a round with its ratio, then the stage times of our path;
//   burst  each press 0.5 ms after the previous one was done (a press close behind another);
//   flood  the mouse's own collection sends reports at 1000 Hz (releases, which do nothing in
//          macro mode 0) with a press every 20 ms among them: how many presses were lost;
//   macro  a played macro's event times, as the kernel stamped them, against its stored delays.
#include <linux/input-event-codes.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "bench_setup.h"
#include "device/input_monitor.h"
#include "device/mouse_model.h"
#include "device/profile_switch.h"
#include "device/worker_threads.h"
#include "evdev_reader.h"
#include "executor/function_executor.h"
#include "macro/macro_record.h"
#include "macro/macro_state.h"
#include "macro/macro_table.h"
#include "platform/hid/hid.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "profile/profile.h"
#include "uhid_mouse.h"

using namespace korvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int HumanRounds = 10;
constexpr int HumanPressesPerPath = 50;  // a round: this many of each path, shuffled
constexpr int BurstPresses = 300;
constexpr int FloodPresses = 50;
// hid-input names the input device of the pointer collection after the device and the
// collection's usage.
constexpr const char* UhidPointerName = "Korvane emulated mouse Mouse";

std::atomic<Clock::rep> PressReadAt{0};   // when the monitor's read returned the last press
std::atomic<Clock::rep> AltInjectedAt{0};  // when the executor called the injector for Alt down

Clock::time_point Stamp(const std::atomic<Clock::rep>& at) { return Clock::time_point(Clock::duration(at.load())); }
void SetStamp(std::atomic<Clock::rep>& at) { at = Clock::now().time_since_epoch().count(); }

// The hidraw handle with each read that delivered a press stamped.
class StampingHandle final : public HidHandle {
 public:
  explicit StampingHandle(std::shared_ptr<HidHandle> inner) : inner_(std::move(inner)) {}
  bool SetFeature(std::span<const std::uint8_t> report) override { return inner_->SetFeature(report); }
  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
    std::optional<std::size_t> got = inner_->Read(buffer);
    if (got && *got > 1 && buffer[1] > SupportedMouse.pressCodeBase) SetStamp(PressReadAt);
    return got;
  }
  void Wake() override { inner_->Wake(); }

 private:
  std::shared_ptr<HidHandle> inner_;
};

class StampingBus final : public HidBus {
 public:
  explicit StampingBus(std::unique_ptr<HidBus> inner) : inner_(std::move(inner)) {}
  std::vector<std::optional<HidInterface>> Interfaces() override { return inner_->Interfaces(); }
  std::shared_ptr<HidHandle> Open(const std::string& path, HidAccess access) override {
    std::shared_ptr<HidHandle> handle = inner_->Open(path, access);
    if (!handle || access != HidAccess::Read) return handle;
    return std::make_shared<StampingHandle>(std::move(handle));
  }
  void RegisterForChanges() override { inner_->RegisterForChanges(); }
  int ChangeDescriptor() override { return inner_->ChangeDescriptor(); }
  std::vector<HidChange> TakeChanges() override { return inner_->TakeChanges(); }

 private:
  std::unique_ptr<HidBus> inner_;
};

class StampingInjector final : public InputInjector {
 public:
  explicit StampingInjector(std::unique_ptr<InputInjector> inner) : inner_(std::move(inner)) {}
  void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override {
    if (vk == VkMenu && (flags & KeyEventKeyUp) == 0) SetStamp(AltInjectedAt);
    inner_->KeyEvent(vk, scan, flags);
  }
  void MouseEvent(std::uint32_t flags) override { inner_->MouseEvent(flags); }

 private:
  std::unique_ptr<InputInjector> inner_;
};

// Reads up to and including the first event of type and code with value; the event, or none
// when the device ended or nothing came.
std::optional<input_event> ReadUntil(EvdevReader& reader, unsigned type, unsigned code, int value) {
  while (std::optional<input_event> e = reader.Next())
    if (e->type == type && e->code == code && e->value == value) return e;
  return std::nullopt;
}

bool ReadUntilReport(EvdevReader& reader, unsigned code, int value) {
  return ReadUntil(reader, EV_KEY, code, value) && ReadUntil(reader, EV_SYN, SYN_REPORT, 0);
}

// One press's times, from the press (ms): our path has all four stages, the kernel's only the
// last two (its event stamp and the reader).
struct PressTimes {
  double monitorRead = 0, executor = 0, injected = 0, reader = 0;
};

struct Paths {
  Driver& driver;
  UhidMouse& mouse;
  EvdevReader& ours;
  EvdevReader& kernels;
  std::uint8_t hardwareIndex;
};

bool Fail(const char* what, int i) {
  std::fprintf(stderr, "uinput latency: %s (press %d)\n", what, i);
  return false;
}

// A press of the host-function button, to the first key of its function on our evdev node; then
// the release and the end of the function, so that the next press finds the executor idle.
bool ProgramPress(Paths& p, PressTimes& t, int i) {
  const Clock::time_point pressed = Clock::now();
  p.mouse.Press(p.hardwareIndex);
  const std::optional<input_event> alt = ReadUntil(p.ours, EV_KEY, KEY_LEFTALT, 1);
  if (!alt) return Fail("the press did not arrive", i);
  const Clock::time_point read = Clock::now();
  t = {Milliseconds(Stamp(PressReadAt) - pressed), Milliseconds(Stamp(AltInjectedAt) - pressed),
       Milliseconds(EvdevReader::Time(*alt) - pressed), Milliseconds(read - pressed)};
  ReadUntilReport(p.ours, KEY_LEFTALT, 0);
  p.mouse.Release(p.hardwareIndex);
  while (p.driver.HostFunctionPending != 0 || p.driver.MacroStopRequest != 0)
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  return true;
}

bool KernelPress(Paths& p, PressTimes& t, int i) {
  const Clock::time_point pressed = Clock::now();
  p.mouse.PointerButtons(1);
  const std::optional<input_event> down = ReadUntil(p.kernels, EV_KEY, BTN_LEFT, 1);
  if (!down || !ReadUntil(p.kernels, EV_SYN, SYN_REPORT, 0)) return Fail("the pointer click did not arrive", i);
  const Clock::time_point read = Clock::now();
  t = {0, 0, Milliseconds(EvdevReader::Time(*down) - pressed), Milliseconds(read - pressed)};
  p.mouse.PointerButtons(0);
  ReadUntilReport(p.kernels, BTN_LEFT, 0);
  return true;
}

std::vector<double> Stage(const std::vector<PressTimes>& times, double PressTimes::*stage) {
  std::vector<double> ms;
  for (const PressTimes& t : times) ms.push_back(t.*stage);
  return ms;
}

void PrintStages(const char* what, const std::vector<PressTimes>& times, bool ours) {
  std::printf("  %s stages, p50 from the press (ms):", what);
  if (ours)
    std::printf(" monitor read %.3f, executor's injector call %.3f,", Percentile(Stage(times, &PressTimes::monitorRead), 50),
                Percentile(Stage(times, &PressTimes::executor), 50));
  std::printf(" event stamped %.3f, reader %.3f\n", Percentile(Stage(times, &PressTimes::injected), 50),
              Percentile(Stage(times, &PressTimes::reader), 50));
}

void PrintPath(const char* path, const std::vector<double>& ms) {
  std::printf("  %-58s p50 %.3f ms, p99 %.3f ms, max %.3f ms over %zu presses\n", path, Percentile(ms, 50),
              Percentile(ms, 99), Percentile(ms, 100), ms.size());
}

// Program and kernel presses in a shuffled order, each after a random 5-20 ms gap.
bool Human(Paths& p) {
  std::mt19937 random(22);
  std::uniform_int_distribution<int> gapUs(5000, 20000);
  std::vector<PressTimes> program, kernel;
  std::vector<double> ratios;
  std::printf("human spacing (random 5-20 ms gaps, paths interleaved), press to the evdev reader:\n");
  for (int round = 0; round < HumanRounds; ++round) {
    std::vector<bool> ourTurns(2 * HumanPressesPerPath, false);
    std::fill(ourTurns.begin(), ourTurns.begin() + HumanPressesPerPath, true);
    std::shuffle(ourTurns.begin(), ourTurns.end(), random);
    std::vector<double> roundProgram, roundKernel;
    for (std::size_t i = 0; i < ourTurns.size(); ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
      PressTimes t;
      if (ourTurns[i]) {
        if (!ProgramPress(p, t, static_cast<int>(i))) return false;
        program.push_back(t);
        roundProgram.push_back(t.reader);
      } else {
        if (!KernelPress(p, t, static_cast<int>(i))) return false;
        kernel.push_back(t);
        roundKernel.push_back(t.reader);
      }
    }
    const double ratio = Percentile(roundProgram, 50) / Percentile(roundKernel, 50);
    ratios.push_back(ratio);
    std::printf("  round %2d: program p50 %.3f ms, kernel p50 %.3f ms, ratio %.2f\n", round + 1,
                Percentile(roundProgram, 50), Percentile(roundKernel, 50), ratio);
  }
  PrintPath("program: uhid -> hidraw -> monitor -> executor -> uinput", Stage(program, &PressTimes::reader));
  PrintPath("kernel:  uhid -> hid-generic -> evdev (pointer button)", Stage(kernel, &PressTimes::reader));
  PrintStages("program", program, true);
  PrintStages("kernel ", kernel, false);
  std::printf("  human ratio program/kernel: p50 %.2f (rounds %.2f..%.2f), p99 %.2f\n",
              Percentile(Stage(program, &PressTimes::reader), 50) / Percentile(Stage(kernel, &PressTimes::reader), 50),
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
              Percentile(Stage(program, &PressTimes::reader), 99) / Percentile(Stage(kernel, &PressTimes::reader), 99));
  return true;
}

// Each path on its own, each press 0.5 ms after the previous one was done.
bool Burst(Paths& p) {
  std::vector<PressTimes> program, kernel;
  for (int i = 0; i < BurstPresses; ++i) {
    PressTimes t;
    if (!ProgramPress(p, t, i)) return false;
    program.push_back(t);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  for (int i = 0; i < BurstPresses; ++i) {
    PressTimes t;
    if (!KernelPress(p, t, i)) return false;
    kernel.push_back(t);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const std::vector<double> ours = Stage(program, &PressTimes::reader), theirs = Stage(kernel, &PressTimes::reader);
  std::printf("burst (0.5 ms after the previous press was done), press to the evdev reader:\n");
  PrintPath("program", ours);
  PrintPath("kernel", theirs);
  PrintStages("program", program, true);
  std::printf("  burst ratio program/kernel: p50 %.2f, p99 %.2f\n", Percentile(ours, 50) / Percentile(theirs, 50),
              Percentile(ours, 99) / Percentile(theirs, 99));
  return true;
}

// Own-collection reports at 1000 Hz from a thread of their own, each against an absolute
// deadline, and a press every 20 ms among them; a reader counts the functions that arrived.
bool Flood(Paths& p) {
  std::atomic<bool> flooding{true};
  std::atomic<int> floodReports{0};
  std::thread flood([&] {
    Clock::time_point next = Clock::now();
    while (flooding) {
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
      if (p.mouse.Release(p.hardwareIndex)) ++floodReports;
    }
  });
  std::future<int> arrived = std::async(std::launch::async, [&] {
    int functions = 0;
    while (std::optional<input_event> e = p.ours.Next())  // ends 10 s after the last event
      if (e->type == EV_KEY && e->code == KEY_LEFTALT && e->value == 1 && ++functions == FloodPresses) break;
    return functions;
  });
  Clock::time_point next = Clock::now();
  for (int i = 0; i < FloodPresses; ++i) {
    next += std::chrono::milliseconds(20);
    std::this_thread::sleep_until(next);
    p.mouse.Press(p.hardwareIndex);
  }
  const int functions = arrived.get();
  flooding = false;
  flood.join();
  // The last function's keys, so that the macro below reads only its own.
  if (functions == FloodPresses) ReadUntilReport(p.ours, KEY_LEFTALT, 0);
  std::printf("flood (own-collection reports at 1000 Hz, %d sent, a press every 20 ms among them):\n", floodReports.load());
  std::printf("  presses lost: %d of %d\n", FloodPresses - functions, FloodPresses);
  return true;
}

// A macro's events as the kernel stamped them, against the delays it stores: each delay is the
// pause after its event.
bool Macro(Paths& p) {
  constexpr std::uint16_t Delays[] = {0, 1, 2, 5, 10, 15, 20, 30, 50, 100, 3, 0};
  constexpr int Events = static_cast<int>(std::size(Delays));
  MacroRecord& macro = MacroTable[0];
  for (int k = 0; k < Events; ++k)
    macro.SetEvent(k, static_cast<std::uint8_t>('A' + k / 2), k % 2 == 0 ? KeyDownAction : KeyUpAction, Delays[k]);
  macro.SetEventCount(Events);
  MacroCount = 1;
  std::future<std::vector<Clock::time_point>> times = std::async(std::launch::async, [&] {
    std::vector<Clock::time_point> stamps;
    while (static_cast<int>(stamps.size()) < Events)
      if (std::optional<input_event> e = p.ours.Next(); e && e->type == EV_KEY) stamps.push_back(EvdevReader::Time(*e));
      else if (!e) break;
    return stamps;
  });
  PlayMacro(p.driver, 0);
  const std::vector<Clock::time_point> stamps = times.get();
  if (static_cast<int>(stamps.size()) != Events) return Fail("the macro's events did not all arrive", 0);
  std::printf("macro played through uinput, event times from evdev against the stored delays:\n");
  double worst = 0;
  for (int k = 0; k + 1 < Events; ++k) {
    const double measured = Milliseconds(stamps[k + 1] - stamps[k]);
    worst = std::max(worst, std::abs(measured - Delays[k]));
    std::printf("  after event %2d: stored %3u ms, measured %8.3f ms\n", k, Delays[k], measured);
  }
  std::printf("  largest difference %.3f ms\n", worst);
  return true;
}

}  // namespace

int main() {
  SetAppDirectory(ScratchFolder());
  CurrentProfileNumber = 1;
  ResetToDefaults();
  const int button = 2;
  CurrentProfile.ButtonFunction[button] = CloseWindowFunction;
  // Mode 0: a release does nothing, so the flood's releases are only reports to read.
  CurrentProfile.MacroMode = 0;
  const std::uint8_t hardwareIndex = SupportedMouse.buttonHardwareIndex[button];

  Driver driver;
  StampingBus bus(MakeHidrawBus());
  driver.HidSystem = &bus;
  PointerSpeedDouble speed(10);
  driver.SystemPointerSpeed = &speed;
  UhidMouse mouse({UhidShape::OneInterface, SupportedMouse.identity.VendorID, SupportedMouse.identity.ProductID});
  if (!mouse.Plug() || !WaitUntil([&driver] { return driver.FindMouse() == 1; })) {
    std::fprintf(stderr, "uinput latency: the mouse behind /dev/uhid was not found\n");
    return 1;
  }
  std::unique_ptr<InputInjector> uinput = OpenUinputInjector();
  if (!uinput) return 1;
  StampingInjector injector(std::move(uinput));
  driver.Injector = &injector;
  WaitUntil([] { return !EventNodeNamed(UinputDeviceName).empty(); });
  EvdevReader ours(EventNodeNamed(UinputDeviceName));
  WaitUntil([] { return !EventNodeNamed(UhidPointerName, BTN_LEFT).empty(); });
  EvdevReader kernels(EventNodeNamed(UhidPointerName, BTN_LEFT));
  if (!ours.IsOpen() || !kernels.IsOpen()) {
    std::fprintf(stderr, "uinput latency: an evdev node did not open\n");
    return 1;
  }

  driver.MouseProfile.SwitchProfile({CurrentProfileNumber, CurrentProfile, Confirmation::Ask, {}});
  driver.MouseProfile.WaitIdle();
  driver.StartInputMonitor();
  StartFunctionExecutor(driver);
  mouse.Press(hardwareIndex);  // the confirming press
  mouse.Release(hardwareIndex);
  if (!WaitUntil([&driver] { return driver.DriverRunning == 1; })) {
    std::fprintf(stderr, "uinput latency: the mouse was not armed\n");
    return 1;
  }

  Paths paths{driver, mouse, ours, kernels, hardwareIndex};
  std::printf("end-to-end latency, press to the evdev reader (emulated VM: only ratios carry over)\n");
  const bool ok = Human(paths) && Burst(paths) && Flood(paths) && Macro(paths);
  driver.workers.Stop();
  return ok ? 0 : 1;
}
