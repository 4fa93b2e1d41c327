// The hidraw backend against a real kernel HID stack: the mouse is put in front of the kernel
// through /dev/uhid (uhid-mouse), and the program finds it, downloads to it, reads its presses and
// follows its removal through hidraw and udev, as it would with the real mouse. Runs inside the
// VM that tests/vm/run-vm-tests.sh boots; the tools it spawns are in $KORVANE_TOOLS.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/hand_over.h"
#include "device/input_monitor.h"
#include "device/mouse_model.h"
#include "device/profile_download.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "executor/process_state.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "support/eventually.h"
#include "support/switch_now.h"
#include "support/test_folder.h"
#include "uhid_mouse.h"

extern char** environ;

namespace korvane {
namespace {

using namespace std::chrono_literals;

// Bytes 0..3 of the reports that the factory profile downloads as.
const std::vector<std::string> FactoryDownload = {
    "07 10 01 01", "07 10 02 02", "07 10 03 03", "07 10 05 05", "07 10 04 04",
    "07 10 06 1F", "07 10 08 1F", "07 11 00 00", "07 09 00 90",
};

std::string FirstFour(const Report& r) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", r[0], r[1], r[2], r[3]);
  return text;
}

int MouseCollections(HidBus& bus, std::uint16_t product = SupportedMouse.identity.ProductID) {
  int count = 0;
  for (const auto& hid : bus.Interfaces())
    if (hid && hid->attributes == HidAttributes{SupportedMouse.identity.VendorID, product} && hid->caps.UsagePage >= 0xFF00) ++count;
  return count;
}

class KernelMouse : public testing::TestWithParam<UhidShape> {
 protected:
  Driver driver_;
  void SetUp() override {
    ResetProcessState();
    dir_ = FreshTestFolder("vm");
    SetAppDirectory(dir_);
    bus_ = MakeHidrawBus();
    driver_.HidSystem = bus_.get();
    driver_.SystemPointerSpeed = &speed_;
    BindWindowHooks({.requestRepaint = {}, .showMessageBox = {}, .removeTrayIcon = {},
                     .destroyWindow = [this] { ++destroyed_; }});
  }
  void TearDown() override {
    driver_.workers.Stop();
    ResetProcessState();
  }

  std::unique_ptr<UhidMouse> PlugMouse(std::uint16_t product = SupportedMouse.identity.ProductID) {
    auto mouse = std::make_unique<UhidMouse>(UhidMouseOptions{GetParam(), SupportedMouse.identity.VendorID, product});
    EXPECT_TRUE(mouse->Plug());
    EXPECT_TRUE(WaitUntil([&] { return MouseCollections(*bus_, product) == 2; }));
    return mouse;
  }

  // Hands the change notifications to OnDeviceChange, as the window's event loop does, until done
  // holds; false when it does not within the timeout.
  bool DeliverChangesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd p{bus_->ChangeDescriptor(), POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      for (const HidChange& change : bus_->TakeChanges()) driver_.OnDeviceChange(change);
    }
    return true;
  }

  std::filesystem::path dir_;
  std::unique_ptr<HidBus> bus_;
  PointerSpeedDouble speed_{10};
  int destroyed_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Shapes, KernelMouse, testing::Values(UhidShape::TwoInterfaces, UhidShape::OneInterface),
                         [](const auto& info) { return info.param == UhidShape::OneInterface ? "OneInterface" : "TwoInterfaces"; });

TEST_P(KernelMouse, FindMouseOpensBothVendorCollections) {
  auto mouse = PlugMouse();
  EXPECT_EQ(driver_.FindMouse(), 1);
  EXPECT_NE(driver_.DeviceLink.ReadHandle.load(), nullptr);
  EXPECT_NE(driver_.DeviceLink.WriteHandle.load(), nullptr);
  const HidCaps read = driver_.DeviceLink.ReadCaps, write = driver_.DeviceLink.WriteCaps;
  EXPECT_EQ(read.UsagePage, 0xFF00);
  EXPECT_EQ(read.InputReportByteLength, MouseFirmware::InputReportLength);
  EXPECT_EQ(write.UsagePage, 0xFF01);
  EXPECT_EQ(write.FeatureReportByteLength, MouseFirmware::FeatureReportLength);
}

TEST_P(KernelMouse, AnotherProductIsNotOpened) {
  auto other = PlugMouse(0x0002);
  EXPECT_EQ(driver_.FindMouse(), 0);
  EXPECT_EQ(driver_.DeviceLink.ReadHandle.load(), nullptr);
  EXPECT_EQ(driver_.DeviceLink.WriteHandle.load(), nullptr);
}

TEST_P(KernelMouse, DownloadReachesTheFirmwareInOrder) {
  auto mouse = PlugMouse();
  ASSERT_EQ(driver_.FindMouse(), 1);
  ResetToDefaults();
  CurrentProfile.PointerSpeed = 10;
  SwitchNow(driver_);
  ASSERT_TRUE(mouse->WaitForFeatureReports(FactoryDownload.size(), 2000ms));
  std::vector<std::string> received;
  for (const Report& r : mouse->FeatureReports()) received.push_back(FirstFour(r));
  EXPECT_EQ(received, FactoryDownload);
  EXPECT_EQ(mouse->Firmware().buttonMap[8], 31);
}

TEST_P(KernelMouse, MonitorSeesConfirmationThenPresses) {
  auto mouse = PlugMouse();
  ASSERT_EQ(driver_.FindMouse(), 1);
  ResetToDefaults();  // buttons 6 and 7 hold host-side functions
  SwitchNow(driver_);
  ASSERT_TRUE(mouse->WaitForFeatureReports(FactoryDownload.size(), 2000ms));
  ASSERT_EQ(driver_.DriverRunning.load(), 0);
  driver_.StartInputMonitor();

  ASSERT_TRUE(mouse->Press(SupportedMouse.buttonHardwareIndex[6]));  // the confirming press
  EXPECT_TRUE(WaitUntil([this] { return driver_.DriverRunning == 1; }));
  mouse->Release(SupportedMouse.buttonHardwareIndex[6]);
  EXPECT_EQ(driver_.HostFunctionPending.load(), 0);

  ASSERT_TRUE(mouse->Press(SupportedMouse.buttonHardwareIndex[7]));
  EXPECT_TRUE(WaitUntil([this] { return driver_.HostFunctionPending != 0; }));
  EXPECT_EQ(driver_.PendingHostCode.load(), 0xF0 + SupportedMouse.buttonHardwareIndex[7]);
}

TEST_P(KernelMouse, UnplugIsARemovalAndReplugOpensAgain) {
  auto mouse = PlugMouse();
  ASSERT_EQ(driver_.FindMouse(), 1);
  const std::string opened = driver_.DeviceLink.DevicePath;
  ASSERT_GE(bus_->ChangeDescriptor(), 0);

  mouse->Unplug();
  EXPECT_TRUE(DeliverChangesUntil([this] { return destroyed_ == 1; })) << "no removal of " << opened;
  EXPECT_EQ(driver_.DeviceLink.DevicePresent.load(), 0);

  ASSERT_TRUE(mouse->Plug());
  EXPECT_TRUE(DeliverChangesUntil(
      [this] { return driver_.DeviceLink.DevicePresent == 1 && driver_.DeviceLink.WriteHandle.load(); }));
  std::this_thread::sleep_for(200ms);  // the other node's notifications change nothing more
  DeliverChangesUntil([] { return false; }, 100ms);
  EXPECT_EQ(destroyed_, 1);
  EXPECT_NE(driver_.DeviceLink.ReadHandle.load(), nullptr);
}

TEST_P(KernelMouse, ReadOfAnUnpluggedNodeEnds) {
  auto mouse = PlugMouse();
  ASSERT_EQ(driver_.FindMouse(), 1);
  std::shared_ptr<HidHandle> handle = driver_.DeviceLink.ReadHandle.load();
  ASSERT_NE(handle, nullptr);
  auto read = std::async(std::launch::async, [handle] {
    std::vector<std::uint8_t> buffer(MouseFirmware::InputReportLength);
    return handle->Read(buffer);
  });
  std::this_thread::sleep_for(100ms);
  mouse->Unplug();
  ASSERT_EQ(read.wait_for(3s), std::future_status::ready) << "the read did not end";
  EXPECT_FALSE(read.get());
}

// A mouse whose node also carries its pointer: the pointer streams at 1000 Hz while the user
// confirms and then presses and releases a host-side button 1000 times in hold mode (macro mode
// 1), each press held for a few milliseconds of pointer motion. Every press must arrive, and only
// the releases may stop the macro: a stop while the button is held would end a hold-mode macro
// that should go on playing.
TEST_P(KernelMouse, PressesArriveWhileThePointerStreamsAt1000Hz) {
  if (GetParam() != UhidShape::OneInterface) GTEST_SKIP() << "only the one-interface mouse has a pointer";
  constexpr int PressCount = 1000;
  constexpr int PointerHz = 1000;
  auto mouse = PlugMouse();
  ASSERT_EQ(driver_.FindMouse(), 1);
  ResetToDefaults();  // buttons 6 and 7 hold host-side functions
  CurrentProfile.MacroMode = 1;
  SwitchNow(driver_);
  ASSERT_TRUE(mouse->WaitForFeatureReports(FactoryDownload.size(), 2000ms));
  const std::uint8_t button = SupportedMouse.buttonHardwareIndex[7];

  // The executor's side of the hand-over, as the function executor takes it: each press, each
  // stop, both flags cleared together.
  std::atomic<bool> held{false};
  std::atomic<int> presses{0}, stops{0}, stopsWhileHeld{0};
  struct StopAtEnd {
    Driver& driver;
    ~StopAtEnd() { driver.workers.Stop(); }
  } stopAtEnd{driver_};  // joins the workers before the counters go
  driver_.StartInputMonitor();
  driver_.workers.Start(Worker::FunctionExecutor, [&] {
    while (driver_.WaitForHandOver()) {
      if (driver_.HostFunctionPending != 0 && driver_.PendingHostCode == 0xF0 + button) ++presses;
      if (driver_.MacroStopRequest != 0) {
        ++stops;
        if (held) ++stopsWhileHeld;
      }
      driver_.MacroStopRequest = 0;
      driver_.HostFunctionPending = 0;
    }
  });
  // Polls every millisecond: each of the 2000 steps waits for one report.
  auto arrives = [](const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + 1000ms;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  };

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(mouse->StartPointerStream(PointerHz));
  ASSERT_TRUE(mouse->Press(button));  // the confirming press
  const bool confirmed = arrives([this] { return driver_.DriverRunning == 1; });
  mouse->Release(button);
  // A lost report costs a second's wait: the burst gives up after a few, as the result is clear.
  constexpr int EnoughLost = 5;
  int pressesLost = 0, releasesLost = 0, pressesSent = 0;
  for (int i = 0; i < PressCount && pressesLost + releasesLost < EnoughLost; ++i) {
    const int pressesBefore = presses, stopsBefore = stops;
    held = true;
    ASSERT_TRUE(mouse->Press(button));
    ++pressesSent;
    if (!arrives([&] { return presses > pressesBefore; })) ++pressesLost;
    std::this_thread::sleep_for(3ms);  // the macro plays while the pointer moves
    held = false;
    ASSERT_TRUE(mouse->Release(button));
    if (!arrives([&] { return stops > stopsBefore; })) ++releasesLost;
  }
  const std::size_t pointerReports = mouse->StopPointerStream();
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

  std::printf("pointer stream: %zu pointer reports in %lld ms (%.0f Hz); confirmation %s; presses sent %d, "
              "received %d, lost %d; releases lost %d; stops %d, while held %d\n",
              pointerReports, static_cast<long long>(elapsed.count()), pointerReports * 1000.0 / elapsed.count(),
              confirmed ? "received" : "lost", pressesSent, presses.load(), pressesLost, releasesLost, stops.load(),
              stopsWhileHeld.load());
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(presses, PressCount);
  EXPECT_EQ(pressesLost, 0);
  EXPECT_EQ(releasesLost, 0);
  EXPECT_EQ(stopsWhileHeld, 0);
  EXPECT_EQ(stops, PressCount);
  EXPECT_GT(pointerReports, static_cast<std::size_t>(PressCount));
}

// korvanectl apply, the command a user runs, against uhid-mouse, the tool a user could run.
class Process {
 public:
  explicit Process(std::vector<std::string> argv, bool withInput) {
    int in[2] = {-1, -1}, out[2];
    if (withInput) {
      EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    }
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withInput) posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    if (withInput) close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~Process() {
    if (input_ >= 0) close(input_);
    close(output_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  void Send(const std::string& text) { EXPECT_EQ(write(input_, text.data(), text.size()), ssize_t(text.size())); }
  // One line of its output, without the line end.
  std::string Line() {
    std::string line;
    char c;
    while (read(output_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
};

TEST(KernelMouseTools, KorvanectlApplySendsTheDownloadToUhidMouse) {
  const std::filesystem::path tools = std::getenv("KORVANE_TOOLS") ? std::getenv("KORVANE_TOOLS") : "";
  ASSERT_TRUE(std::filesystem::exists(tools / "uhid-mouse")) << "KORVANE_TOOLS=" << tools;
  Process mouse({(tools / "uhid-mouse").string()}, true);
  ASSERT_EQ(mouse.Line(), "ready");
  auto bus = MakeHidrawBus();
  ASSERT_TRUE(WaitUntil([&] { return MouseCollections(*bus) == 2; }));

  // korvanectl keeps config.ini beside itself: the shipped one, whose profile 1 is the factory.
  Process apply({(tools / "korvanectl").string(), "apply"}, false);
  EXPECT_EQ(apply.Line().rfind("profile 1 of ", 0), 0u);
  EXPECT_EQ(apply.Wait(), 0);

  mouse.Send("wait-reports 9 2000\nreports\nquit\n");
  EXPECT_EQ(mouse.Line(), "ok");
  for (const std::string& expected : FactoryDownload) EXPECT_EQ(mouse.Line(), expected + " 00 00 00 00");
  EXPECT_EQ(mouse.Line(), "ok");
  EXPECT_EQ(mouse.Wait(), 0);
}

}  // namespace
}  // namespace korvane
