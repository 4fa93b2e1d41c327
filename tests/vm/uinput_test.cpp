// The uinput backend against a real kernel: what the executor injects, read back from the
// device's evdev node with libevdev, in order and each transition with its own SYN_REPORT; and the
// device's end with no key left down, also when korvanectl play is ended by SIGTERM while its
// macro holds keys. Runs inside the VM that tests/vm/run-vm-tests.sh boots (its kernel has uinput);
// korvanectl is in $KORVANE_TOOLS.
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/worker_threads.h"
#include "executor/executor_state.h"
#include "executor/function_executor.h"
#include "executor/process_state.h"
#include "macro/macro_file.h"
#include "macro/macro_record.h"
#include "macro/macro_state.h"
#include "macro/macro_table.h"
#include "platform/input_injector.h"

extern char** environ;

namespace korvane {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

// Devices appear and go away asynchronously: poll for the condition.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The event node of the uinput backend's device; empty while the kernel has none.
std::filesystem::path UinputNode() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/input", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("event", 0) != 0) continue;
    std::ifstream file(entry.path() / "device" / "name");
    std::string line;
    if (std::getline(file, line) && line == UinputDeviceName) return std::filesystem::path("/dev/input") / name;
  }
  return {};
}

// One reader of an evdev node: each event as "KEY_A 1" or "SYN_REPORT", in the order read.
class EvdevReader {
 public:
  explicit EvdevReader(const std::filesystem::path& node) {
    // devtmpfs makes the node a moment after the kernel has the device.
    WaitUntil([&] { return (fd_ = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; });
    if (fd_ >= 0 && libevdev_new_from_fd(fd_, &device_) < 0) device_ = nullptr;
  }
  ~EvdevReader() {
    libevdev_free(device_);
    if (fd_ >= 0) close(fd_);
  }
  EvdevReader(const EvdevReader&) = delete;
  EvdevReader& operator=(const EvdevReader&) = delete;

  bool IsOpen() const { return device_ != nullptr; }
  bool Gone() const { return gone_; }
  // The state libevdev keeps from what it has read (and from the kernel's state at opening).
  int KeyValue(unsigned code) const { return libevdev_get_event_value(device_, EV_KEY, code); }

  // The next event; none once the device is gone, or after 10 s without one (a bound for a
  // failing test, not a measure).
  std::optional<std::string> Next() {
    for (;;) {
      input_event event{};
      const int rc = libevdev_next_event(device_, LIBEVDEV_READ_FLAG_NORMAL, &event);
      if (rc == LIBEVDEV_READ_STATUS_SUCCESS) return Text(event);
      // Dropped events would make the order meaningless: said, so that the comparison fails.
      if (rc == LIBEVDEV_READ_STATUS_SYNC) return "SYN_DROPPED";
      if (rc != -EAGAIN) {
        gone_ = true;
        return std::nullopt;
      }
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 10000) <= 0) return std::nullopt;
    }
  }

  Events Take(std::size_t count) {
    Events events;
    while (events.size() < count)
      if (std::optional<std::string> e = Next()) events.push_back(*e);
      else break;
    return events;
  }

  Events UntilGone() {
    Events events;
    while (std::optional<std::string> e = Next()) events.push_back(*e);
    return events;
  }

 private:
  static std::string Text(const input_event& e) {
    const char* name = libevdev_event_code_get_name(e.type, e.code);
    std::string text = name ? name : "type " + std::to_string(e.type) + " code " + std::to_string(e.code);
    if (e.type != EV_SYN) text += " " + std::to_string(e.value);
    return text;
  }

  int fd_ = -1;
  libevdev* device_ = nullptr;
  bool gone_ = false;
};

// Each transition followed by its own SYN_REPORT.
Events Reported(std::initializer_list<const char*> transitions) {
  Events events;
  for (const char* t : transitions) {
    events.emplace_back(t);
    events.emplace_back("SYN_REPORT");
  }
  return events;
}

class UinputInjection : public testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    ResumeWorkers();
    ASSERT_TRUE(UinputNode().empty()) << "a device of an earlier test is left";
    injector_ = OpenUinputInjector();
    ASSERT_NE(injector_, nullptr);
    ASSERT_TRUE(WaitUntil([] { return !UinputNode().empty(); }));
    reader_ = std::make_unique<EvdevReader>(UinputNode());
    ASSERT_TRUE(reader_->IsOpen());
    Injector = injector_.get();
  }
  void TearDown() override {
    Injector = nullptr;
    injector_.reset();
    reader_.reset();
  }

  // Ends the injector while the reader takes everything up to the device's end.
  Events CloseAndReadToTheEnd() {
    std::future<Events> rest = std::async(std::launch::async, [this] { return reader_->UntilGone(); });
    Injector = nullptr;
    injector_.reset();
    return rest.get();
  }

  std::unique_ptr<InputInjector> injector_;
  std::unique_ptr<EvdevReader> reader_;
};

TEST_F(UinputInjection, KeyChordComesBackInOrderEachTransitionWithItsSync) {
  SendKeyChord(VkControl, 'C', 0);
  EXPECT_EQ(reader_->Take(8), Reported({"KEY_LEFTCTRL 1", "KEY_C 1", "KEY_C 0", "KEY_LEFTCTRL 0"}));
}

TEST_F(UinputInjection, MacroWithButtonsAndLeftRightModifiersComesBackInOrder) {
  struct Step {
    std::uint8_t code, action;
    const char* read;
  };
  const Step steps[] = {
      {161, KeyDownAction, "KEY_RIGHTSHIFT 1"}, {65, KeyDownAction, "KEY_A 1"},
      {65, KeyUpAction, "KEY_A 0"},             {161, KeyUpAction, "KEY_RIGHTSHIFT 0"},
      {240, KeyDownAction, "BTN_LEFT 1"},       {240, KeyUpAction, "BTN_LEFT 0"},
      {163, KeyDownAction, "KEY_RIGHTCTRL 1"},  {241, KeyDownAction, "BTN_RIGHT 1"},
      {241, KeyUpAction, "BTN_RIGHT 0"},        {163, KeyUpAction, "KEY_RIGHTCTRL 0"},
      {164, KeyDownAction, "KEY_LEFTALT 1"},    {165, KeyDownAction, "KEY_RIGHTALT 1"},
      {242, KeyDownAction, "BTN_MIDDLE 1"},     {242, KeyUpAction, "BTN_MIDDLE 0"},
      {165, KeyUpAction, "KEY_RIGHTALT 0"},     {164, KeyUpAction, "KEY_LEFTALT 0"},
      {162, KeyDownAction, "KEY_LEFTCTRL 1"},   {160, KeyDownAction, "KEY_LEFTSHIFT 1"},
      {160, KeyUpAction, "KEY_LEFTSHIFT 0"},    {162, KeyUpAction, "KEY_LEFTCTRL 0"},
  };
  MacroRecord& macro = MacroTable[0];
  int k = 0;
  Events expected;
  for (const Step& s : steps) {
    macro.SetEvent(k++, s.code, s.action, 0);
    expected.push_back(s.read);
    expected.push_back("SYN_REPORT");
  }
  macro.SetEventCount(static_cast<std::uint8_t>(k));
  MacroCount = 1;

  PlayMacro(0);

  EXPECT_EQ(reader_->Take(expected.size()), expected);
}

// A key without a Linux key code (ACCEPT, 30) sends nothing, not even a report.
TEST_F(UinputInjection, KeyWithoutALinuxCodeSendsNothing) {
  injector_->KeyEvent(30, 0, 0);
  injector_->KeyEvent('B', 0x30, 0);
  injector_->KeyEvent('B', 0x30, KeyEventKeyUp);
  EXPECT_EQ(reader_->Take(4), Reported({"KEY_B 1", "KEY_B 0"}));
}

TEST_F(UinputInjection, HeldKeysAreReleasedNewestFirstBeforeTheDeviceGoes) {
  injector_->KeyEvent(0xA0, 0x2A, 0);
  injector_->KeyEvent('A', 0x1E, 0);
  injector_->MouseEvent(MouseRightDown);
  injector_->KeyEvent('Q', 0x10, 0);
  injector_->KeyEvent('Q', 0x10, KeyEventKeyUp);

  const Events read = CloseAndReadToTheEnd();

  EXPECT_EQ(read, Reported({"KEY_LEFTSHIFT 1", "KEY_A 1", "BTN_RIGHT 1", "KEY_Q 1", "KEY_Q 0", "BTN_RIGHT 0",
                            "KEY_A 0", "KEY_LEFTSHIFT 0"}));
  EXPECT_TRUE(reader_->Gone());
  EXPECT_TRUE(UinputNode().empty());
}

// korvanectl play of a macro that holds Shift and A for a minute, ended by SIGTERM: both keys come
// up, each in its own report, before the device goes.
TEST(UinputTools, KorvanectlPlayEndedBySigtermLeavesNoKeyDown) {
  const char* toolsVariable = std::getenv("KORVANE_TOOLS");
  const std::filesystem::path tools = toolsVariable ? toolsVariable : "";
  ASSERT_TRUE(std::filesystem::exists(tools / "korvanectl")) << "KORVANE_TOOLS=" << tools;
  ASSERT_TRUE(UinputNode().empty());
  ResetProcessState();
  MacroRecord& macro = MacroTable[0];
  macro.SetName(u"hold");
  macro.SetEvent(0, 160, KeyDownAction, 0);
  macro.SetEvent(1, 'A', KeyDownAction, 60000);
  macro.SetEvent(2, 'A', KeyUpAction, 0);
  macro.SetEvent(3, 160, KeyUpAction, 0);
  macro.SetEventCount(4);
  MacroCount = 1;
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "hold.dat";
  ASSERT_TRUE(SaveMacroFile(file));

  std::vector<std::string> argv = {(tools / "korvanectl").string(), "play", "--backend", "uinput", file.string(), "0"};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ), 0);

  ASSERT_TRUE(WaitUntil([] { return !UinputNode().empty(); }));
  EvdevReader reader(UinputNode());
  ASSERT_TRUE(reader.IsOpen());
  // Opened before or after the presses: libevdev knows the keys down either way. Read up to the
  // report that ends the press of A, so that only what SIGTERM brings is left.
  std::optional<std::string> last = "SYN_REPORT";
  while (last && (reader.KeyValue(KEY_A) != 1 || last != "SYN_REPORT")) last = reader.Next();
  ASSERT_EQ(reader.KeyValue(KEY_A), 1);
  ASSERT_EQ(reader.KeyValue(KEY_LEFTSHIFT), 1);

  kill(pid, SIGTERM);
  const Events rest = reader.UntilGone();
  int status = 0;
  waitpid(pid, &status, 0);

  EXPECT_EQ(rest, Reported({"KEY_A 0", "KEY_LEFTSHIFT 0"}));
  EXPECT_TRUE(reader.Gone());
  EXPECT_EQ(reader.KeyValue(KEY_A), 0);
  EXPECT_EQ(reader.KeyValue(KEY_LEFTSHIFT), 0);
  EXPECT_TRUE(UinputNode().empty());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace
}  // namespace korvane
