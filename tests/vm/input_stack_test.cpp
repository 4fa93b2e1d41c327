// The virtual device and the mouse's nodes as the desktop's own input stack sees them: udev's
// properties and tags (Debian's udevd runs in the VM, with the rule korvanectl prints), and
// libinput, which opens a device only once udev has processed it and loses what came before.
// The reader is libinput debug-events (its udev backend on seat0), started before the device
// exists. Also the kernel's Magic SysRq handler, which no macro may reach. Runs inside the VM
// that tests/vm/run-vm-tests.sh boots; korvanectl is in $KORVANE_TOOLS.
#include <fcntl.h>
#include <grp.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <libudev.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <spawn.h>
#include <sys/klog.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop_user.h"
#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/input_monitor.h"
#include "device/mouse_model.h"
#include "device/profile_download.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "evdev_reader.h"
#include "executor/function_executor.h"
#include "executor/process_state.h"
#include "macro/macro_file.h"
#include "macro/macro_record.h"
#include "macro/macro_state.h"
#include "macro/macro_table.h"
#include "platform/input/input_injector.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "support/switch_now.h"
#include "uhid_mouse.h"

extern char** environ;

namespace korvane {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

std::filesystem::path Tools() {
  const char* tools = std::getenv("KORVANE_TOOLS");
  return tools ? tools : "";
}

struct UdevUnref {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevUnref>;

// udev's record of a device node; null while it has none.
UdevPtr<udev_device> UdevRecordOf(udev* u, const std::filesystem::path& node) {
  struct stat st {};
  if (stat(node.c_str(), &st) != 0) return nullptr;
  return UdevPtr<udev_device>(udev_device_new_from_devnum(u, S_ISBLK(st.st_mode) ? 'b' : 'c', st.st_rdev));
}

bool Initialized(udev* u, const std::filesystem::path& node) {
  UdevPtr<udev_device> d = UdevRecordOf(u, node);
  return d && udev_device_get_is_initialized(d.get()) > 0;
}

std::string Property(udev_device* d, const char* key) {
  const char* value = udev_device_get_property_value(d, key);
  return value ? value : "";
}

// The device nodes that udev has tagged uaccess.
std::set<std::string> UaccessNodes(udev* u) {
  std::set<std::string> nodes;
  UdevPtr<udev_enumerate> e(udev_enumerate_new(u));
  udev_enumerate_add_match_tag(e.get(), "uaccess");
  udev_enumerate_scan_devices(e.get());
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e.get())) {
    UdevPtr<udev_device> d(udev_device_new_from_syspath(u, udev_list_entry_get_name(entry)));
    if (const char* node = d ? udev_device_get_devnode(d.get()) : nullptr) nodes.insert(node);
  }
  return nodes;
}

// The hidraw nodes of the HID devices with this pair, each once udev has processed it.
std::set<std::string> HidrawNodesOf(udev* u, HidAttributes pair) {
  char id[32];
  std::snprintf(id, sizeof id, ":%08X:%08X", pair.VendorID, pair.ProductID);
  std::set<std::string> nodes;
  UdevPtr<udev_enumerate> e(udev_enumerate_new(u));
  udev_enumerate_add_match_subsystem(e.get(), "hidraw");
  udev_enumerate_add_match_is_initialized(e.get());
  udev_enumerate_scan_devices(e.get());
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e.get())) {
    UdevPtr<udev_device> d(udev_device_new_from_syspath(u, udev_list_entry_get_name(entry)));
    udev_device* hid = d ? udev_device_get_parent_with_subsystem_devtype(d.get(), "hid", nullptr) : nullptr;
    const std::string hidId = hid ? Property(hid, "HID_ID") : "";
    if (hidId.size() >= 18 && hidId.compare(hidId.size() - 18, 18, id) == 0)
      if (const char* node = udev_device_get_devnode(d.get())) nodes.insert(node);
  }
  return nodes;
}

// The event nodes a process holds open.
std::set<std::string> OpenEventNodes(pid_t pid) {
  std::set<std::string> nodes;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (!ec && target.rfind("/dev/input/event", 0) == 0) nodes.insert(target);
  }
  return nodes;
}

// A program with its output in a file named after it (read once it has ended: libinput's output
// is only flushed at its end).
class Program {
 public:
  explicit Program(std::vector<std::string> argv)
      : output_(std::filesystem::path(testing::TempDir()) / (std::filesystem::path(argv[0]).filename().string() + ".out")) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ), 0) << argv[0];
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  pid_t Pid() const { return pid_; }
  // The exit status, or 128 + the signal that ended it.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  Lines Output() const {
    std::ifstream in(output_);
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path output_;
  pid_t pid_ = -1;
};

// A keyboard of the test's own, made before libinput starts: once libinput holds its node open,
// libinput's context is set up and follows udev for new devices.
class ProbeKeyboard {
 public:
  ProbeKeyboard() {
    libevdev* d = libevdev_new();
    libevdev_set_name(d, "Korvane test probe");
    libevdev_enable_event_type(d, EV_KEY);
    for (unsigned code = KEY_ESC; code <= KEY_MICMUTE; ++code) libevdev_enable_event_code(d, EV_KEY, code, nullptr);
    libevdev_uinput_create_from_device(d, LIBEVDEV_UINPUT_OPEN_MANAGED, &device_);
    libevdev_free(d);
  }
  ~ProbeKeyboard() {
    if (device_) libevdev_uinput_destroy(device_);
  }
  std::string Node() const {
    const char* node = device_ ? libevdev_uinput_get_devnode(device_) : nullptr;
    return node ? node : "";
  }

 private:
  libevdev_uinput* device_ = nullptr;
};

// libinput debug-events on seat0, as a desktop's compositor reads input, started before the
// device under test exists.
class LibinputReader {
 public:
  LibinputReader() {
    udev_.reset(udev_new());
    EXPECT_FALSE(probe_.Node().empty());
    EXPECT_TRUE(WaitUntil([&] { return Initialized(udev_.get(), probe_.Node()); }, 30s));
    program_ = std::make_unique<Program>(
        std::vector<std::string>{"/usr/bin/libinput", "debug-events", "--udev", "seat0", "--show-keycodes"});
    EXPECT_TRUE(WaitUntil([&] { return OpenEventNodes(program_->Pid()).count(probe_.Node()) == 1; }, 30s))
        << "libinput did not open the probe";
    // libinput opens the devices present all at once as it starts.
    present_ = OpenEventNodes(program_->Pid());
  }

  // Once the device under test is gone from libinput too: libinput's lines of the device named
  // name that report keys and buttons, as "KEY_K pressed".
  Lines KeysOf(const std::string& name) {
    EXPECT_TRUE(WaitUntil([&] { return OpenEventNodes(program_->Pid()) == present_; }, 30s));
    kill(program_->Pid(), SIGINT);
    EXPECT_EQ(program_->Wait(), 0);
    // "-event4   DEVICE_ADDED     Korvane virtual input   seat0 ...", then the device's events
    // as " event4   KEYBOARD_KEY   +0.120s  KEY_K (37) pressed".
    std::set<std::string> devices;
    Lines keys;
    for (const std::string& line : program_->Output()) {
      std::istringstream words(line.substr(line.empty() ? 0 : 1));
      std::string device, type;
      words >> device >> type;
      if (type == "DEVICE_ADDED" && line.find(name) != std::string::npos) devices.insert(device);
      if (!devices.count(device) || (type != "KEYBOARD_KEY" && type != "POINTER_BUTTON")) continue;
      std::string time, key, code, state;
      words >> time >> key >> code >> state;
      if (!state.empty() && state.back() == ',') state.pop_back();
      keys.push_back(key + " " + state);
    }
    EXPECT_FALSE(devices.empty()) << "libinput never saw " << name;
    if (devices.empty())
      for (const std::string& line : program_->Output()) std::printf("libinput: %s\n", line.c_str());
    return keys;
  }

 private:
  UdevPtr<udev> udev_;
  ProbeKeyboard probe_;
  std::unique_ptr<Program> program_;
  std::set<std::string> present_;
};

// "Korvane" with a click at the end, as a user records it: 16 key events and 2 button events.
struct MacroStep {
  std::uint8_t code, action;
  const char* seen;
};
constexpr MacroStep Korvane[] = {
    {160, KeyDownAction, "KEY_LEFTSHIFT pressed"}, {'K', KeyDownAction, "KEY_K pressed"},
    {'K', KeyUpAction, "KEY_K released"},          {160, KeyUpAction, "KEY_LEFTSHIFT released"},
    {'O', KeyDownAction, "KEY_O pressed"},         {'O', KeyUpAction, "KEY_O released"},
    {'R', KeyDownAction, "KEY_R pressed"},         {'R', KeyUpAction, "KEY_R released"},
    {'V', KeyDownAction, "KEY_V pressed"},         {'V', KeyUpAction, "KEY_V released"},
    {'A', KeyDownAction, "KEY_A pressed"},         {'A', KeyUpAction, "KEY_A released"},
    {'N', KeyDownAction, "KEY_N pressed"},         {'N', KeyUpAction, "KEY_N released"},
    {'E', KeyDownAction, "KEY_E pressed"},         {'E', KeyUpAction, "KEY_E released"},
    {240, KeyDownAction, "BTN_LEFT pressed"},      {240, KeyUpAction, "BTN_LEFT released"},
};

Lines KorvaneSeen() {
  Lines seen;
  for (const MacroStep& s : Korvane) seen.push_back(s.seen);
  return seen;
}

// The macro into slot 0 of the table, its first event at once and 5 ms between the others; the
// last event's delay keeps the device that long.
void PutKorvaneMacro(std::uint16_t lastDelay = 5) {
  MacroRecord& macro = MacroTable[0];
  macro.SetName(u"Korvane");
  const int count = static_cast<int>(std::size(Korvane));
  for (int k = 0; k < count; ++k)
    macro.SetEvent(k, Korvane[k].code, Korvane[k].action, k + 1 == count ? lastDelay : 5);
  macro.SetEventCount(static_cast<std::uint8_t>(count));
  MacroCount = 1;
}

TEST(UdevOfTheVirtualDevice, SetUpByUdevBeforeTheFirstEventAsAKeyboardAndMouseOfItsOwn) {
  ResetProcessState();
  UdevPtr<udev> u(udev_new());
  std::unique_ptr<InputInjector> injector = OpenUinputInjector();
  ASSERT_NE(injector, nullptr);
  const std::filesystem::path node = EventNodeNamed(UinputDeviceName);
  ASSERT_FALSE(node.empty());
  injector->KeyEvent('K', 0, 0);
  // No wait here: the desktop takes the first event only once udev has set the device up.
  EXPECT_TRUE(Initialized(u.get(), node)) << node;
  injector->KeyEvent('K', 0, KeyEventKeyUp);

  ASSERT_TRUE(WaitUntil([&] { return Initialized(u.get(), node); }, 30s));
  UdevPtr<udev_device> d = UdevRecordOf(u.get(), node);
  for (const char* key : {"ID_INPUT", "ID_INPUT_KEY", "ID_INPUT_KEYBOARD", "ID_INPUT_MOUSE"})
    EXPECT_EQ(Property(d.get(), key), "1") << key;
  udev_device* input = udev_device_get_parent_with_subsystem_devtype(d.get(), "input", nullptr);
  ASSERT_NE(input, nullptr);
  EXPECT_STREQ(udev_device_get_sysattr_value(input, "name"), UinputDeviceName);
  EXPECT_STREQ(udev_device_get_sysattr_value(input, "id/vendor"), "1209");
  EXPECT_STREQ(udev_device_get_sysattr_value(input, "id/product"), "0002");
  EXPECT_STREQ(udev_device_get_sysattr_value(input, "id/bustype"), "0006");
}

// The rule korvanectl udev-rule --built-in printed (installed at the VM's start): uaccess on the
// mouse's hidraw nodes and /dev/uinput, and on nothing else, other mice of the same vendor or of
// another one included.
TEST(UdevOfTheVirtualDevice, RuleTagsExactlyTheMousesHidrawNodesAndUinput) {
  UdevPtr<udev> u(udev_new());
  const HidAttributes sameVendor{SupportedMouse.identity.VendorID, 0x0002}, otherVendor{0x1D57, 0xFA60};
  std::vector<std::unique_ptr<UhidMouse>> mice;
  for (HidAttributes pair : {SupportedMouse.identity, sameVendor, otherVendor}) {
    mice.push_back(std::make_unique<UhidMouse>(UhidMouseOptions{UhidShape::TwoInterfaces, pair.VendorID, pair.ProductID}));
    ASSERT_TRUE(mice.back()->Plug());
    ASSERT_TRUE(WaitUntil([&] { return HidrawNodesOf(u.get(), pair).size() == 2; }, 30s));
  }

  std::set<std::string> expected = HidrawNodesOf(u.get(), SupportedMouse.identity);
  expected.insert(UinputPath);
  EXPECT_EQ(UaccessNodes(u.get()), expected);
}

// korvanectl play reaches libinput whole: the reader was there first, as a desktop is, and sees
// every key and button of the macro in order, down and up.
TEST(LibinputSees, EveryEventOfAMacroThatKorvanectlPlays) {
  ASSERT_TRUE(std::filesystem::exists(Tools() / "korvanectl")) << "KORVANE_TOOLS=" << Tools();
  ResetProcessState();
  PutKorvaneMacro();
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "korvane.dat";
  ASSERT_TRUE(SaveMacroFile(file));
  LibinputReader reader;

  Program play({(Tools() / "korvanectl").string(), "play", "--backend", "uinput", file.string(), "0"});
  EXPECT_EQ(play.Wait(), 0);

  EXPECT_EQ(reader.KeysOf(UinputDeviceName), KorvaneSeen());
}

// The same macro on a button of the mouse, as the running program plays it: the uinput backend
// opened at start-up, the press read from the mouse's hidraw node, the macro played by the
// function executor.
TEST(LibinputSees, EveryEventOfAMacroOnAMouseButton) {
  ResetProcessState();
  Driver driver;
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "stack";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  SetAppDirectory(dir);
  std::unique_ptr<HidBus> bus = MakeHidrawBus();
  driver.HidSystem = bus.get();
  PointerSpeedDouble speed{10};
  driver.SystemPointerSpeed = &speed;
  BindWindowHooks({});
  struct StopAtEnd {
    Driver& driver;
    ~StopAtEnd() {
      driver.workers.Stop();
      driver.Injector = nullptr;
      ResetProcessState();
    }
  };
  UdevPtr<udev> u(udev_new());
  UhidMouse mouse(UhidMouseOptions{UhidShape::TwoInterfaces, SupportedMouse.identity.VendorID,
                                   SupportedMouse.identity.ProductID});
  ASSERT_TRUE(mouse.Plug());
  ASSERT_TRUE(WaitUntil([&] { return HidrawNodesOf(u.get(), SupportedMouse.identity).size() == 2; }, 30s));
  ASSERT_EQ(driver.FindMouse(), 1);
  ResetToDefaults();  // buttons 6 and 7 hold host-side functions
  PutKorvaneMacro();
  AssignButtonFunction(7, 41);  // macro 0
  SwitchNow(driver);
  ASSERT_TRUE(mouse.WaitForFeatureReports(9, 5000ms));

  LibinputReader reader;
  {
    InputBackendOpened input = OpenInputBackend(InputBackend::Uinput);
    ASSERT_NE(input.injector, nullptr) << input.whyNone;
    StopAtEnd stopAtEnd{driver};
    driver.Injector = input.injector.get();
    EvdevReader device(EventNodeNamed(UinputDeviceName));
    ASSERT_TRUE(device.IsOpen());
    driver.StartInputMonitor();
    StartFunctionExecutor(driver);
    ASSERT_TRUE(mouse.Press(SupportedMouse.buttonHardwareIndex[6]));  // the confirming press
    ASSERT_TRUE(WaitUntil([&driver] { return driver.DriverRunning == 1; }, 5s));
    mouse.Release(SupportedMouse.buttonHardwareIndex[6]);
    ASSERT_TRUE(mouse.Press(SupportedMouse.buttonHardwareIndex[7]));
    // Released once the macro has played: a release stops a macro that still plays.
    while (device.IsOpen() && device.KeyValue(BTN_LEFT) == 0)
      if (!device.Next()) break;
    while (device.KeyValue(BTN_LEFT) == 1)
      if (!device.Next()) break;
    mouse.Release(SupportedMouse.buttonHardwareIndex[7]);
  }

  EXPECT_EQ(reader.KeysOf(UinputDeviceName), KorvaneSeen());
}

std::string TextOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pid of the process named comm (the first found), or 0.
pid_t ProcessNamed(const std::string& comm) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream file(entry.path() / "comm");
    std::string name;
    if (std::getline(file, name) && name == comm) return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
  }
  return 0;
}

// wev's key lines as "Shift_L pressed": "[14:     wl_keyboard] key: serial: 7; time: 1234; key: 50;
// state: 1 (pressed)" and, on the next line, "sym: Shift_L      (65505), utf8: ''". wev takes a
// keyboard object each time the seat's capabilities change, and each reports every key: those of
// the first object that reports one.
Lines WevKeys(const std::string& output) {
  Lines seen;
  std::istringstream wev(output);
  std::string state, keyboard;
  for (std::string line; std::getline(wev, line);) {
    if (line.find("wl_keyboard] key:") != std::string::npos) {
      const std::string object = line.substr(0, line.find(':'));
      if (keyboard.empty()) keyboard = object;
      if (object != keyboard) continue;
      state = line.find("(pressed)") != std::string::npos ? "pressed" : "released";
    }
    const std::size_t sym = line.find("sym: ");
    if (sym == std::string::npos || state.empty()) continue;
    std::istringstream name(line.substr(sym + 5));
    std::string keysym;
    name >> keysym;
    seen.push_back(keysym + " " + state);
    state.clear();
  }
  return seen;
}

// The whole desktop path: korvanectl play into a Wayland compositor (sway, headless, with its
// libinput backend on a seat of seatd's, run by an unprivileged user) and its focused native
// client (wev), which must see "Korvane" typed in order. The image has them with --desktop.
TEST(WaylandDesktop, SwayGivesAMacroThatKorvanectlPlaysToTheFocusedClientInOrder) {
  if (!std::filesystem::exists("/usr/bin/sway")) GTEST_SKIP() << "no Wayland desktop in this image (run-vm-tests.sh --desktop)";
  ASSERT_TRUE(std::filesystem::exists(Tools() / "korvanectl")) << "KORVANE_TOOLS=" << Tools();
  const std::filesystem::path home = "/tmp/korvane", runtime = "/run/user/1000";
  ASSERT_NO_FATAL_FAILURE(MakeDesktopUserFolders(home, runtime));
  const std::filesystem::path wevOut = home / "wev.out", swayOut = home / "sway.out";
  std::ofstream(home / ".config/sway/config") << "xwayland disable\n"
                                                 "default_border none\n"
                                                 "exec /usr/bin/stdbuf -oL /usr/bin/wev > " << wevOut.string() << " 2>&1\n";

  // The VM has no virtual terminal for seatd to switch: the seat is always the user's.
  setenv("SEATD_VTBOUND", "0", 1);
  Program seatd({"/usr/sbin/seatd", "-g", "korvane"});
  ASSERT_TRUE(WaitUntil([] { return std::filesystem::exists("/run/seatd.sock"); }, 30s));
  const pid_t sway = SpawnAsDesktopUser(
      {"/usr/bin/sway", "-d"},
      {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(), "PATH=/usr/bin:/bin", "LIBSEAT_BACKEND=seatd",
       "WLR_BACKENDS=headless,libinput", "WLR_RENDERER=pixman"},
      swayOut);
  ASSERT_GT(sway, 0);
  struct EndDesktop {
    pid_t sway;
    ~EndDesktop() {
      if (pid_t wev = ProcessNamed("wev")) kill(wev, SIGTERM);
      kill(sway, SIGTERM);
      waitpid(sway, nullptr, 0);
    }
  } endDesktop{sway};
  // wev's window is active and has the keyboard (the VM's own AT keyboard) once sway has set up
  // its seat; sway is done starting once wev has been told nothing new for two seconds.
  const bool focused = WaitUntil([&] {
    const std::string text = TextOf(wevOut);
    return text.find("wl_keyboard] enter") != std::string::npos && text.find("activated") != std::string::npos;
  }, 90s);
  if (!focused) std::printf("sway:\n%s\nwev:\n%s\n", TextOf(swayOut).c_str(), TextOf(wevOut).c_str());
  ASSERT_TRUE(focused);
  std::string told = TextOf(wevOut);
  auto quietSince = std::chrono::steady_clock::now();
  WaitUntil([&] {
    if (std::string now = TextOf(wevOut); now != told) {
      told = now;
      quietSince = std::chrono::steady_clock::now();
    }
    return std::chrono::steady_clock::now() - quietSince > 2s;
  }, 60s);

  ResetProcessState();
  // A reader loses what it has not read when the device goes, and sway under emulation takes
  // its time to set a new keyboard up: the device stays 3 s after the macro's last event.
  PutKorvaneMacro(3000);
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "korvane.dat";
  ASSERT_TRUE(SaveMacroFile(file));
  Program play({(Tools() / "korvanectl").string(), "play", "--backend", "uinput", file.string(), "0"});
  EXPECT_EQ(play.Wait(), 0);
  // Up to the macro's last key (its click goes to the pointer, which wev's window does not have).
  const Lines expected = {"Shift_L pressed", "K pressed", "K released", "Shift_L released", "o pressed", "o released",
                          "r pressed", "r released", "v pressed", "v released", "a pressed", "a released",
                          "n pressed", "n released", "e pressed", "e released"};
  WaitUntil([&] { return WevKeys(TextOf(wevOut)).size() >= expected.size(); }, 30s);

  std::printf("wev's output:\n%s", TextOf(wevOut).c_str());
  EXPECT_EQ(WevKeys(TextOf(wevOut)), expected);
  if (HasFailure()) {
    std::istringstream sway(TextOf(swayOut));
    for (std::string line; std::getline(sway, line);)
      if (line.find("libinput") != std::string::npos || line.find("session") != std::string::npos ||
          line.find("keyboard") != std::string::npos || line.find("input/") != std::string::npos)
        std::printf("sway: %s\n", line.c_str());
  }
}

// The kernel's log as it is now.
std::string KernelLog() {
  const int size = klogctl(10, nullptr, 0);  // SYSLOG_ACTION_SIZE_BUFFER
  std::string text(size > 0 ? size : 0, '\0');
  const int read = klogctl(3, text.data(), size);  // SYSLOG_ACTION_READ_ALL
  text.resize(read > 0 ? read : 0);
  return text;
}

std::size_t SysRqHelps(const std::string& log) {
  std::size_t count = 0;
  for (std::size_t at = log.find("sysrq: HELP"); at != std::string::npos; at = log.find("sysrq: HELP", at + 1)) ++count;
  return count;
}

class MagicSysRq : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream("/proc/sys/kernel/sysrq") << "1\n";
    ResetProcessState();
  }
  // Waits until the kernel has taken every report of the reader's device.
  static void ReadAll(EvdevReader& reader, Lines& read, std::size_t count) {
    while (read.size() < count)
      if (std::optional<input_event> e = reader.Next()) {
        if (e->type == EV_KEY) read.push_back(EvdevReader::Text(*e));
      } else {
        break;
      }
  }
};

// The test's own keyboard shows that the handler is there to be reached: Alt, SysRq and H print
// the SysRq help into the kernel's log.
TEST_F(MagicSysRq, AltPrintScreenAndAKeyFromAKeyboardReachTheHandler) {
  const std::size_t before = SysRqHelps(KernelLog());
  libevdev_uinput* device = nullptr;
  {
    libevdev* d = libevdev_new();
    libevdev_set_name(d, "Korvane test keyboard");
    libevdev_enable_event_type(d, EV_KEY);
    for (unsigned code = KEY_ESC; code <= KEY_MICMUTE; ++code) libevdev_enable_event_code(d, EV_KEY, code, nullptr);
    ASSERT_EQ(libevdev_uinput_create_from_device(d, LIBEVDEV_UINPUT_OPEN_MANAGED, &device), 0);
    libevdev_free(d);
  }
  for (auto [code, value] : {std::pair{KEY_LEFTALT, 1}, {KEY_SYSRQ, 1}, {KEY_H, 1}, {KEY_H, 0}, {KEY_SYSRQ, 0},
                             {KEY_LEFTALT, 0}}) {
    libevdev_uinput_write_event(device, EV_KEY, code, value);
    libevdev_uinput_write_event(device, EV_SYN, SYN_REPORT, 0);
  }
  EXPECT_TRUE(WaitUntil([&] { return SysRqHelps(KernelLog()) == before + 1; }));
  libevdev_uinput_destroy(device);
}

struct SysRqCase {
  const char* name;
  std::vector<std::pair<std::uint8_t, bool>> keys;  // virtual key, pressed
  Lines sent;
};

class MagicSysRqOfTheInjector : public MagicSysRq, public testing::WithParamInterface<SysRqCase> {};

constexpr std::uint8_t VkSnapshot = 44, VkLMenu = 164, VkRMenu = 165, VkMenu = 18;

INSTANTIATE_TEST_SUITE_P(
    Orders, MagicSysRqOfTheInjector,
    testing::Values(
        SysRqCase{"LeftAltHeld",
                  {{VkLMenu, true}, {VkSnapshot, true}, {'H', true}, {'H', false}, {VkSnapshot, false}, {VkLMenu, false}},
                  {"KEY_LEFTALT 1", "KEY_PRINT 1", "KEY_H 1", "KEY_H 0", "KEY_PRINT 0", "KEY_LEFTALT 0"}},
        SysRqCase{"RightAltHeld",
                  {{VkRMenu, true}, {VkSnapshot, true}, {'H', true}, {'H', false}, {VkRMenu, false}, {VkSnapshot, false}},
                  {"KEY_RIGHTALT 1", "KEY_PRINT 1", "KEY_H 1", "KEY_H 0", "KEY_RIGHTALT 0", "KEY_PRINT 0"}},
        SysRqCase{"GenericAltHeld",
                  {{VkMenu, true}, {VkSnapshot, true}, {VkSnapshot, false}, {'H', true}, {'H', false}, {VkMenu, false}},
                  {"KEY_LEFTALT 1", "KEY_PRINT 1", "KEY_PRINT 0", "KEY_H 1", "KEY_H 0", "KEY_LEFTALT 0"}},
        // Print Screen alone, and Alt only after it: the Print Screen key as it is.
        SysRqCase{"NoAlt", {{VkSnapshot, true}, {'H', true}, {'H', false}, {VkSnapshot, false}},
                  {"KEY_SYSRQ 1", "KEY_H 1", "KEY_H 0", "KEY_SYSRQ 0"}},
        SysRqCase{"AltAfterPrintScreen",
                  {{VkSnapshot, true}, {VkLMenu, true}, {'H', true}, {'H', false}, {VkLMenu, false}, {VkSnapshot, false}},
                  {"KEY_SYSRQ 1", "KEY_LEFTALT 1", "KEY_H 1", "KEY_H 0", "KEY_LEFTALT 0", "KEY_SYSRQ 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(MagicSysRqOfTheInjector, AltAndPrintScreenNeverReachTheHandler) {
  const std::size_t before = SysRqHelps(KernelLog());
  std::unique_ptr<InputInjector> injector = OpenUinputInjector();
  ASSERT_NE(injector, nullptr);
  EvdevReader reader(EventNodeNamed(UinputDeviceName));
  ASSERT_TRUE(reader.IsOpen());

  for (auto [vk, pressed] : GetParam().keys) injector->KeyEvent(vk, 0, pressed ? 0 : KeyEventKeyUp);
  Lines read;
  ReadAll(reader, read, GetParam().sent.size());
  injector.reset();

  EXPECT_EQ(read, GetParam().sent);
  EXPECT_EQ(SysRqHelps(KernelLog()), before);
}

}  // namespace
}  // namespace korvane
