// End-to-end latency on a real kernel, run inside the VM (tests/vm/run-vm-tests.sh): a press of
// the mouse behind /dev/uhid travels hidraw -> input monitor -> uinput -> the evdev node of our
// device, where a reader takes it (function 35, Alt+F4, a one-shot function the monitor injects
// itself: the time to its first key).
// Beside it, in the same boot and interleaved with it, the paths it is compared with, each press
// to an evdev reader the same way:
//   the kernel's own paths, the floor no program can beat: a button of our mouse's pointer
//     collection (whose hidraw node our real-time monitor reads too), a button of a lone plain
//     mouse nobody else reads, and a key of a lone plain keyboard;
//   the remappers of Debian 12 doing what our function does, each on a plain mouse of its own, its
//     side button to Alt+F4: interception-tools (interception -g | a filter | uinput, the filter
//     bench/interception_chord_filter.cpp) and input-remapper 1.5 (its injection, started by
//     bench/input_remapper_peer.py); keyd is not in Debian 12, so it is not measured;
//   a minimal forwarder (bench/hidraw_forwarder.cpp: one process, hidraw -> uinput, one write a
//     report), the floor of a tool that takes one hop.
// The VM is emulated, so only the ratios carry over to real machines.
//
//   human  every path's presses shuffled together, each after a random 5-20 ms gap, as a hand
//          presses: one line a path, the stage times of our path and its ratios to the best
//          remapper, to the forwarder and to the kernel's keyboard key;
//   burst  the same, each press 0.5 ms after the previous one was done (a press close behind
//          another);
//   flood  the mouse's own collection sends reports at 1000 Hz (releases, which do nothing in
//          macro mode 0) with a press every 20 ms among them: how many presses were lost;
//   macro  a played macro's event times, as the kernel stamped them, against its stored delays.
// KORVANE_BENCH_PRESSES sets the presses of each path in each mode (default 200, for CI; some
// thousands for figures to quote).
#include <linux/input-event-codes.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <string>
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
#include "support/spawn_logged.h"
#include "uhid_mouse.h"
#include "uhid_plain_device.h"

using namespace korvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int DefaultPresses = 200;
constexpr int FloodPresses = 50;
// hid-input names the input device of the pointer collection after the device and the
// collection's usage.
constexpr const char* UhidPointerName = "Korvane emulated mouse Mouse";
// The output devices of the peers: the name bench/interception_uinput.yaml gives, the one
// input-remapper gives its keyboard, the forwarder's own.
constexpr const char* InterceptionOutputName = "Korvane bench interception";
constexpr const char* InputRemapperOutputName = "input-remapper keyboard";
constexpr const char* ForwarderOutputName = "Korvane bench forwarder";

std::atomic<Clock::rep> PressReadAt{0};    // when the monitor's read returned the last press
std::atomic<Clock::rep> AltInjectedAt{0};  // when the program called the injector for Alt down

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
  bool InjectsWithoutWaiting() const override { return inner_->InjectsWithoutWaiting(); }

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

// One press's times, from the press (ms): our path has all four stages, the others only the
// last two (the event's kernel stamp and the reader).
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

bool Fail(const std::string& what, int i) {
  std::fprintf(stderr, "uinput latency: %s (press %d)\n", what.c_str(), i);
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

// A path that starts on a plain device: what is pressed there and what arrives for it where.
struct PlainPath {
  std::string name;
  UhidPlainDevice& device;
  std::uint8_t pressed;  // the mouse's buttons or the keyboard's modifiers of the press
  EvdevReader& reader;
  unsigned code;  // the key or button that arrives first for the press, last for the release
  // How long the path stays busy after the release's last event arrived; a press before then is
  // not a press of an idle path.
  std::chrono::milliseconds settle{0};
  Clock::time_point idleAt{};
};

bool SendPlain(PlainPath& p, bool press) { return p.device.Send(press ? p.pressed : 0); }

// The press to its first event on the path's reader; then the release to its last, so that the
// next press finds the path idle.
bool PlainPress(PlainPath& p, PressTimes& t, int i) {
  std::this_thread::sleep_until(p.idleAt);
  const Clock::time_point pressed = Clock::now();
  if (!SendPlain(p, true)) return Fail(p.name + ": the press was not sent", i);
  const std::optional<input_event> down = ReadUntil(p.reader, EV_KEY, p.code, 1);
  if (!down) return Fail(p.name + ": the press did not arrive", i);
  const Clock::time_point read = Clock::now();
  t = {0, 0, Milliseconds(EvdevReader::Time(*down) - pressed), Milliseconds(read - pressed)};
  if (!SendPlain(p, false) || !ReadUntilReport(p.reader, p.code, 0))
    return Fail(p.name + ": the release did not arrive", i);
  p.idleAt = Clock::now() + p.settle;
  return true;
}

// A peer takes its input device (its grab) a moment after its output device appears, and its first
// press may find it still starting: presses go out until one arrives. Not counted.
bool WarmUp(PlainPath& p) {
  for (int attempt = 0; attempt < 30; ++attempt) {
    SendPlain(p, true);
    bool arrived = false;
    while (std::optional<input_event> e = p.reader.Next(std::chrono::seconds(1)))
      if (e->type == EV_KEY && e->code == p.code && e->value == 1) {
        arrived = true;
        break;
      }
    SendPlain(p, false);
    if (arrived) return ReadUntilReport(p.reader, p.code, 0);
  }
  return Fail(p.name + ": no press arrived", 0);
}

enum PathId {
  Program,
  KernelShared,
  KernelLoneMouse,
  KernelKeyboard,
  Interception,
  InputRemapper,
  Forwarder,
  PathCount
};

struct Path {
  const char* name;
  std::function<bool(PressTimes&, int)> press;
  std::vector<PressTimes> human = {}, burst = {};
};

std::vector<double> Stage(const std::vector<PressTimes>& times, double PressTimes::*stage) {
  std::vector<double> ms;
  for (const PressTimes& t : times) ms.push_back(t.*stage);
  return ms;
}

// Every path's presses shuffled together, each after a gap drawn from gapUs (microseconds).
bool Interleaved(std::vector<Path>& paths, int presses, std::uniform_int_distribution<int> gapUs, std::mt19937& random,
                 std::vector<PressTimes> Path::*into) {
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < paths.size(); ++k) order.insert(order.end(), static_cast<std::size_t>(presses), k);
  std::shuffle(order.begin(), order.end(), random);
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
    PressTimes t;
    if (!paths[order[i]].press(t, static_cast<int>(i))) return false;
    (paths[order[i]].*into).push_back(t);
  }
  return true;
}

void PrintFigures(const char* mode, const std::vector<Path>& paths, std::vector<PressTimes> Path::*times) {
  std::printf("%s, press to the evdev reader:\n", mode);
  for (const Path& path : paths) {
    const std::vector<double> ms = Stage(path.*times, &PressTimes::reader);
    std::printf("  %-62s p50 %.3f ms, p99 %.3f ms, max %.3f ms over %zu presses\n", path.name, Percentile(ms, 50),
                Percentile(ms, 99), Percentile(ms, 100), ms.size());
  }
  const std::vector<PressTimes>& ours = paths[Program].*times;
  std::printf(
      "  program stages, p50 from the press (ms): monitor read %.3f, injector call %.3f, event stamped "
      "%.3f, reader %.3f\n",
      Percentile(Stage(ours, &PressTimes::monitorRead), 50), Percentile(Stage(ours, &PressTimes::executor), 50),
      Percentile(Stage(ours, &PressTimes::injected), 50), Percentile(Stage(ours, &PressTimes::reader), 50));
  // The injector's own part, press by press: from its call to the kernel's stamp of the event, which
  // evdev gives it at the SYN_REPORT.
  std::vector<double> injection;
  for (const PressTimes& t : ours) injection.push_back(t.injected - t.executor);
  std::printf("  program's injection (injector call to the event's stamp): p50 %.3f ms, p99 %.3f ms\n",
              Percentile(injection, 50), Percentile(injection, 99));
  const auto at = [&](PathId id, double p) { return Percentile(Stage(paths[id].*times, &PressTimes::reader), p); };
  const PathId best = at(Interception, 50) <= at(InputRemapper, 50) ? Interception : InputRemapper;
  std::printf(
      "  ratios, program to: the best remapper (%s) p50 %.2f, p99 %.2f; the forwarder p50 %.2f; the kernel's "
      "lone keyboard key p50 %.2f, p99 %.2f\n",
      best == Interception ? "interception-tools" : "input-remapper", at(Program, 50) / at(best, 50),
      at(Program, 99) / at(best, 99), at(Program, 50) / at(Forwarder, 50), at(Program, 50) / at(KernelKeyboard, 50),
      at(Program, 99) / at(KernelKeyboard, 99));
}

// A peer's processes, in a process group of their own, their output in a log file that is shown
// when the peer does not come up; stopped with the bench.
class PeerProcess {
 public:
  PeerProcess(const char* what, std::vector<std::string> argv) : log_(std::string("/tmp/peer-") + what + ".log") {
    // input-remapper keeps its configuration in the home folder.
    const SpawnedProgram spawned = SpawnLogged(argv, {"HOME=/tmp", "PATH=/usr/bin:/bin"}, log_);
    pid_ = spawned.pid;
    if (spawned.pid < 0)
      std::fprintf(stderr, "uinput latency: cannot start %s: %s\n", argv[0].c_str(), std::strerror(spawned.error));
  }
  ~PeerProcess() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  void ShowLog() const {
    std::ifstream file(log_);
    std::fprintf(stderr, "uinput latency: %s says:\n", log_.c_str());
    for (std::string line; std::getline(file, line);) std::fprintf(stderr, "  %s\n", line.c_str());
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
};

// hid-input names a device's input node after the device, with its collection's usage after it
// where it has more than one.
std::filesystem::path NodeOf(const std::string& name, unsigned code) {
  for (const std::string& candidate : {name, name + " Mouse", name + " Keyboard"})
    if (std::filesystem::path node = EventNodeNamed(candidate, code); !node.empty()) return node;
  return {};
}

// The node of name with code, waited for up to timeout; empty (and said) when none came.
std::filesystem::path AwaitNode(const std::string& name, unsigned code, std::chrono::milliseconds timeout) {
  std::filesystem::path node;
  if (!WaitUntil([&] { return !(node = NodeOf(name, code)).empty(); }, timeout))
    std::fprintf(stderr, "uinput latency: no input device %s\n", name.c_str());
  return node;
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
  std::printf("flood (own-collection reports at 1000 Hz, %d sent, a press every 20 ms among them):\n",
              floodReports.load());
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
  const char* presses = std::getenv("KORVANE_BENCH_PRESSES");
  const int pressesPerPath = presses ? std::max(1, std::atoi(presses)) : DefaultPresses;
  const std::string tools = std::getenv("KORVANE_TOOLS") ? std::getenv("KORVANE_TOOLS") : ".";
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

  // The plain devices: two for the kernel's lone paths, one for each peer.
  UhidPlainDevice loneMouse("Korvane bench lone mouse", 0x0B01, PlainMouse);
  UhidPlainDevice keyboard("Korvane bench keyboard", 0x0B02, PlainKeyboard);
  UhidPlainDevice interceptionMouse("Korvane bench interception mouse", 0x0B03, PlainMouse);
  UhidPlainDevice remapperMouse("Korvane bench input-remapper mouse", 0x0B04, PlainMouse);
  UhidPlainDevice forwarderMouse("Korvane bench forwarder mouse", 0x0B05, PlainMouse);
  for (UhidPlainDevice* device : {&loneMouse, &keyboard, &interceptionMouse, &remapperMouse, &forwarderMouse})
    if (!device->Plug()) return 1;
  const std::filesystem::path loneNode = AwaitNode(loneMouse.Name(), BTN_LEFT, std::chrono::seconds(10));
  const std::filesystem::path keyboardNode = AwaitNode(keyboard.Name(), KEY_LEFTALT, std::chrono::seconds(10));
  const std::filesystem::path interceptionNode =
      AwaitNode(interceptionMouse.Name(), BTN_SIDE, std::chrono::seconds(10));
  const std::filesystem::path remapperNode = AwaitNode(remapperMouse.Name(), BTN_SIDE, std::chrono::seconds(10));
  std::filesystem::path forwarderHidraw;
  WaitUntil([&] { return !(forwarderHidraw = forwarderMouse.HidrawNode()).empty(); });
  if (loneNode.empty() || keyboardNode.empty() || interceptionNode.empty() || remapperNode.empty() ||
      forwarderHidraw.empty())
    return 1;

  PeerProcess interception("interception",
                           {"/bin/sh", "-c",
                            "interception -g " + interceptionNode.string() + " | " + tools +
                                "/interception_chord_filter | uinput -c " + tools + "/interception_uinput.yaml"});
  PeerProcess remapper("input-remapper", {"/usr/bin/python3.11", tools + "/input_remapper_peer.py",
                                          remapperNode.string(), remapperMouse.Name()});
  PeerProcess forwarder("forwarder", {tools + "/hidraw_forwarder", forwarderHidraw.string()});
  // Python starts slowly in an emulated VM.
  const std::filesystem::path interceptionOut =
      AwaitNode(InterceptionOutputName, KEY_LEFTALT, std::chrono::seconds(60));
  const std::filesystem::path remapperOut = AwaitNode(InputRemapperOutputName, KEY_LEFTALT, std::chrono::seconds(60));
  const std::filesystem::path forwarderOut = AwaitNode(ForwarderOutputName, KEY_LEFTALT, std::chrono::seconds(60));
  if (interceptionOut.empty()) interception.ShowLog();
  if (remapperOut.empty()) remapper.ShowLog();
  if (forwarderOut.empty()) forwarder.ShowLog();
  if (interceptionOut.empty() || remapperOut.empty() || forwarderOut.empty()) return 1;
  EvdevReader lone(loneNode), keys(keyboardNode), interceptionReader(interceptionOut), remapperReader(remapperOut),
      forwarderReader(forwarderOut);
  for (EvdevReader* reader : {&lone, &keys, &interceptionReader, &remapperReader, &forwarderReader})
    if (!reader->IsOpen()) {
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

  Paths korvane{driver, mouse, ours, kernels, hardwareIndex};
  PlainPath plain[] = {
      {"kernel: pointer button of a lone mouse nobody else reads", loneMouse, PlainMouseLeftButton, lone, BTN_LEFT},
      {"kernel: a key of a lone keyboard", keyboard, PlainKeyboardLeftAlt, keys, KEY_LEFTALT},
      {"interception-tools 0.6: interception -g | filter | uinput", interceptionMouse, PlainMouseSideButton,
       interceptionReader, KEY_LEFTALT},
      // Its chord is a macro that pauses keystroke_sleep_ms (10 ms by default) after each key, the
      // last release's included, and takes a press while it still runs for the press it holds:
      // given five times that, so that a busy VM does not lose a press.
      {"input-remapper 1.5: its injection, KEY_LEFTALT + KEY_F4", remapperMouse, PlainMouseSideButton, remapperReader,
       KEY_LEFTALT, std::chrono::milliseconds(50)},
      {"forwarder: one process, hidraw -> uinput, one write", forwarderMouse, PlainMouseSideButton, forwarderReader,
       KEY_LEFTALT},
  };
  std::vector<Path> paths(PathCount);
  paths[Program] = {"program: uhid -> hidraw -> monitor -> uinput",
                    [&](PressTimes& t, int i) { return ProgramPress(korvane, t, i); }};
  paths[KernelShared] = {"kernel: pointer button on the program's mouse (hid-generic)",
                         [&](PressTimes& t, int i) { return KernelPress(korvane, t, i); }};
  for (int k = 0; k < 5; ++k)
    paths[KernelLoneMouse + k] = {plain[k].name.c_str(),
                                  [&, k](PressTimes& t, int i) { return PlainPress(plain[k], t, i); }};
  // The first press of every path, not counted: the program's first injection waits for udev and
  // the readers, the peers may still be starting.
  PressTimes first;
  if (!ProgramPress(korvane, first, 0) || !KernelPress(korvane, first, 0)) return 1;
  for (PlainPath& p : plain)
    if (!WarmUp(p)) {
      for (const PeerProcess* peer : {&interception, &remapper, &forwarder}) peer->ShowLog();
      return 1;
    }

  std::printf(
      "end-to-end latency, press to the evdev reader (emulated VM: only ratios carry over); keyd is not in "
      "Debian 12 and not measured\n");
  std::mt19937 random(22);
  const bool ok =
      Interleaved(paths, pressesPerPath, std::uniform_int_distribution<int>(5000, 20000), random, &Path::human) &&
      Interleaved(paths, pressesPerPath, std::uniform_int_distribution<int>(500, 500), random, &Path::burst);
  if (ok) {
    PrintFigures("human spacing (random 5-20 ms gaps, paths interleaved)", paths, &Path::human);
    PrintFigures("burst (0.5 ms after the previous press was done, paths interleaved)", paths, &Path::burst);
  }
  const bool rest = ok && Flood(korvane) && Macro(korvane);
  driver.workers.Stop();
  return rest ? 0 : 1;
}
