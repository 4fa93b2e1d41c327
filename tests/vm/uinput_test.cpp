// The uinput backend against a real kernel: what the executor injects, read back from the
// device's evdev node with libevdev, in order and each transition with its own SYN_REPORT (and in
// one write() with it, read off a socket put in the device's place); and the
// device's end with no key left down, also when korvanectl play is ended by SIGTERM while its
// macro holds keys. Runs inside the VM that tests/vm/run-vm-tests.sh boots (its kernel has uinput);
// korvanectl is in $KORVANE_TOOLS.
#include <linux/input-event-codes.h>
#include <linux/input.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/driver.h"
#include "device/worker_threads.h"
#include "evdev_reader.h"
#include "executor/function_executor.h"
#include "executor/process_state.h"
#include "macro/macro_file.h"
#include "macro/macro_record.h"
#include "macro/macro_state.h"
#include "macro/macro_table.h"
#include "platform/input/input_injector.h"

extern char** environ;

namespace korvane {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

std::filesystem::path UinputNode() { return EventNodeNamed(UinputDeviceName); }

// What the reader reads, as text, in order.
std::optional<std::string> NextText(EvdevReader& reader) {
  std::optional<input_event> e = reader.Next();
  if (!e) return std::nullopt;
  return EvdevReader::Text(*e);
}

Events Take(EvdevReader& reader, std::size_t count) {
  Events events;
  while (events.size() < count)
    if (std::optional<std::string> e = NextText(reader)) events.push_back(*e);
    else break;
  return events;
}

Events UntilGone(EvdevReader& reader) {
  Events events;
  while (std::optional<std::string> e = NextText(reader)) events.push_back(*e);
  return events;
}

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
  Driver driver_;
  void SetUp() override {
    ResetProcessState();
    ASSERT_TRUE(UinputNode().empty()) << "a device of an earlier test is left";
    injector_ = OpenUinputInjector();
    ASSERT_NE(injector_, nullptr);
    ASSERT_TRUE(WaitUntil([] { return !UinputNode().empty(); }));
    reader_ = std::make_unique<EvdevReader>(UinputNode());
    ASSERT_TRUE(reader_->IsOpen());
    driver_.Injector = injector_.get();
  }
  void TearDown() override {
    driver_.Injector = nullptr;
    injector_.reset();
    reader_.reset();
  }

  // Ends the injector while the reader takes everything up to the device's end.
  Events CloseAndReadToTheEnd() {
    std::future<Events> rest = std::async(std::launch::async, [this] { return UntilGone(*reader_); });
    driver_.Injector = nullptr;
    injector_.reset();
    return rest.get();
  }

  std::unique_ptr<InputInjector> injector_;
  std::unique_ptr<EvdevReader> reader_;
};

TEST_F(UinputInjection, KeyChordComesBackInOrderEachTransitionWithItsSync) {
  SendKeyChord(driver_, VkControl, 'C', 0);
  EXPECT_EQ(Take(*reader_, 8), Reported({"KEY_LEFTCTRL 1", "KEY_C 1", "KEY_C 0", "KEY_LEFTCTRL 0"}));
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

  PlayMacro(driver_, 0);

  EXPECT_EQ(Take(*reader_, expected.size()), expected);
}

// A key without a Linux key code (ACCEPT, 30) sends nothing, not even a report.
TEST_F(UinputInjection, KeyWithoutALinuxCodeSendsNothing) {
  injector_->KeyEvent(30, 0, 0);
  injector_->KeyEvent('B', 0x30, 0);
  injector_->KeyEvent('B', 0x30, KeyEventKeyUp);
  EXPECT_EQ(Take(*reader_, 4), Reported({"KEY_B 1", "KEY_B 0"}));
}

// The mute function presses without a release: each press still reaches the reader.
TEST_F(UinputInjection, PressOfAKeyHeldAlreadyIsSeenAgain) {
  injector_->KeyEvent(VkVolumeMute, 0, 0);
  injector_->KeyEvent(VkVolumeMute, 0, 0);
  EXPECT_EQ(Take(*reader_, 6), Reported({"KEY_MUTE 1", "KEY_MUTE 0", "KEY_MUTE 1"}));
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

// The descriptors of this process open on /dev/uinput.
std::set<int> UinputDescriptors() {
  std::set<int> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec))
    if (std::filesystem::read_symlink(entry.path(), ec) == UinputPath) found.insert(std::stoi(entry.path().filename()));
  return found;
}

// A transition and its SYN_REPORT leave in one write(). The injector's descriptor is made one end
// of a packet socket, whose other end takes each write as one packet (the device goes with the
// last descriptor of its uinput file).
TEST(UinputWrites, EachTransitionLeavesWithItsReportInOneWrite) {
  ASSERT_TRUE(UinputNode().empty());
  const std::set<int> before = UinputDescriptors();
  std::unique_ptr<InputInjector> injector = OpenUinputInjector();
  ASSERT_NE(injector, nullptr);
  std::vector<int> opened;
  for (int fd : UinputDescriptors())
    if (!before.count(fd)) opened.push_back(fd);
  ASSERT_EQ(opened.size(), 1u);
  // The first event waits for udev to have set the real device up.
  injector->KeyEvent('B', 0x30, 0);
  injector->KeyEvent('B', 0x30, KeyEventKeyUp);
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
  ASSERT_GE(dup2(ends[0], opened.front()), 0);
  close(ends[0]);

  injector->KeyEvent('A', 0x1E, 0);
  injector->KeyEvent('A', 0x1E, KeyEventKeyUp);
  injector->MouseEvent(MouseLeftDown | MouseLeftUp);

  std::vector<Events> writes;
  input_event packet[4]{};
  for (ssize_t n; (n = recv(ends[1], packet, sizeof packet, MSG_DONTWAIT)) > 0;) {
    Events events;
    for (ssize_t k = 0; k < n / static_cast<ssize_t>(sizeof(input_event)); ++k)
      events.push_back(EvdevReader::Text(packet[k]));
    writes.push_back(events);
  }
  EXPECT_EQ(writes, (std::vector<Events>{{"KEY_A 1", "SYN_REPORT"},
                                         {"KEY_A 0", "SYN_REPORT"},
                                         {"BTN_LEFT 1", "SYN_REPORT"},
                                         {"BTN_LEFT 0", "SYN_REPORT"}}));
  injector.reset();
  close(ends[1]);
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
  while (last && (reader.KeyValue(KEY_A) != 1 || last != "SYN_REPORT")) last = NextText(reader);
  ASSERT_EQ(reader.KeyValue(KEY_A), 1);
  ASSERT_EQ(reader.KeyValue(KEY_LEFTSHIFT), 1);

  kill(pid, SIGTERM);
  const Events rest = UntilGone(reader);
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
