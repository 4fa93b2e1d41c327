#include "device/input_monitor.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_discovery.h"
#include "device/profile_download.h"
#include "platform/input/input_injector.h"
#include "platform/virtual_keys.h"
#include "profile/function_catalogue.h"
#include "device_fixture.h"
#include "platform/log.h"
#include "recording_handle.h"
#include "support/switch_now.h"

namespace korvane {
namespace {

struct ReportCase {
  std::string name;
  // Before.
  std::int32_t driverRunning;
  std::int32_t pending;
  std::int32_t macroMode;
  std::vector<std::uint8_t> report;
  // After.
  std::int32_t expectPending;
  std::uint8_t expectCode;
  std::int32_t expectStop;
  std::int32_t expectDriverRunning;
  int expectRepaints;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

// A profile of this macro mode in the mouse, and a press taken under it before.
void InMouseWithMacroMode(Driver& driver_, std::int32_t mode) {
  Profile p;
  p.MacroMode = mode;
  driver_.MouseProfile.Record(1, p);
  driver_.PendingMacroMode = mode;
}

class HandleInputReportTest : public DeviceTest, public testing::WithParamInterface<ReportCase> {};

TEST_P(HandleInputReportTest, TurnsTheReportIntoFlags) {
  const ReportCase& c = GetParam();
  driver_.DriverRunning = c.driverRunning;
  driver_.HostFunctionPending = c.pending;
  driver_.PendingHostCode = c.pending ? 0xF3 : 0;
  // The profile in the mouse, and the rules the pending press (or the last one) took.
  InMouseWithMacroMode(driver_, c.macroMode);

  driver_.HandleInputReport(SupportedMouse, c.report);

  EXPECT_EQ(driver_.HostFunctionPending, c.expectPending);
  EXPECT_EQ(driver_.PendingHostCode, c.expectCode);
  EXPECT_EQ(driver_.MacroStopRequest, c.expectStop);
  EXPECT_EQ(driver_.DriverRunning, c.expectDriverRunning);
  EXPECT_EQ(hooks_.repaints, c.expectRepaints);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, HandleInputReportTest,
    testing::Values(
        // name                       running pend mode report        pend code  stop run repaint
        ReportCase{"PressBecomesPending", 1, 0, 0, {6, 0xF2}, 1, 0xF2, 0, 1, 0},
        ReportCase{"UnknownPressCodeBecomesPending", 1, 0, 0, {6, 0xF7}, 1, 0xF7, 0, 1, 0},
        ReportCase{"PressWhilePendingStopsInModeZero", 1, 1, 0, {6, 0xF1}, 1, 0xF3, 1, 1, 0},
        ReportCase{"PressWhilePendingIgnoredInModeOne", 1, 1, 1, {6, 0xF1}, 1, 0xF3, 0, 1, 0},
        ReportCase{"ReleaseStopsInModeOne", 1, 0, 1, {6, 0x00}, 0, 0, 1, 1, 0},
        ReportCase{"ReleaseIgnoredInModeZero", 1, 0, 0, {6, 0x00}, 0, 0, 0, 1, 0},
        ReportCase{"CodeF0IsNoPress", 1, 0, 0, {6, 0xF0}, 0, 0, 0, 1, 0},
        ReportCase{"LowCodesAreIgnored", 1, 0, 1, {6, 0x05}, 0, 0, 0, 1, 0},
        ReportCase{"PressWhileWaitingIsDropped", 0, 0, 0, {6, 0xF1}, 0, 0, 0, 0, 0},
        ReportCase{"OtherReportWhileWaitingIsDropped", 0, 0, 1, {6, 0x05}, 0, 0, 0, 0, 0},
        ReportCase{"ZeroCodeOfAnotherReportIdWhileWaiting", 0, 0, 1, {5, 0x00}, 0, 0, 0, 0, 0},
        ReportCase{"ConfirmationEndsTheWait", 0, 0, 1, {6, 0x00}, 0, 0, 0, 1, 1}),
    [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// Who injects a press: the monitor itself for a one-shot function while the executor is idle and
// the injector cannot wait; the executor (the press handed over) for everything else.
struct PressCase {
  std::string name;
  FunctionCode function;
  std::int32_t dpiDirection;  // what the download gave the button
  bool injectorMayWait;
  std::int32_t macroPlaying;  // HostFunctionPending before, a macro in mode 0
  // After.
  std::vector<RecordingInjector::Call> injected;
  std::int32_t expectPending;
  std::int32_t expectStop;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

RecordingInjector::Call KeyCall(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
  return {false, vk, scan, flags, {}};
}

// Records as the recording double does, and says it may wait when told so (XTest; uinput before
// the desktop has its device).
class AnsweringInjector final : public InputInjector {
 public:
  AnsweringInjector(RecordingInjector& calls, bool mayWait) : calls_(calls), mayWait_(mayWait) {}
  void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override { calls_.KeyEvent(vk, scan, flags); }
  void MouseEvent(std::uint32_t flags) override { calls_.MouseEvent(flags); }
  bool InjectsWithoutWaiting() const override { return !mayWait_; }

 private:
  RecordingInjector& calls_;
  bool mayWait_;
};

class PressInjectionTest : public DeviceTest, public testing::WithParamInterface<PressCase> {};

TEST_P(PressInjectionTest, OneShotFunctionsGoOutFromTheMonitorAndTheRestToTheExecutor) {
  const PressCase& c = GetParam();
  constexpr int Button = 4;
  Profile p;
  p.ButtonFunction[Button] = c.function;
  driver_.MouseProfile.Record(1, p);
  driver_.DpiCycleDirection[Button] = c.dpiDirection;
  RecordingInjector calls;
  AnsweringInjector injector(calls, c.injectorMayWait);
  driver_.Injector = &injector;
  driver_.HostFunctionPending = c.macroPlaying;
  driver_.PendingMacroMode = 0;
  const std::uint8_t code = SupportedMouse.pressCodeBase + SupportedMouse.buttonHardwareIndex[Button];

  // No executor runs: what is injected, the monitor's own call injected.
  driver_.HandleInputReport(SupportedMouse, std::vector<std::uint8_t>{SupportedMouse.inputReportId, code});

  EXPECT_EQ(calls.Calls(), c.injected);
  EXPECT_EQ(driver_.HostFunctionPending, c.expectPending);
  EXPECT_EQ(driver_.MacroStopRequest, c.expectStop);
  driver_.Injector = nullptr;
}

const std::uint8_t F4Scan = VirtualKeyToScanCode(VkF4);

INSTANTIATE_TEST_SUITE_P(
    Presses, PressInjectionTest,
    testing::Values(
        // name                          function             dpi  waits  playing  injected  pending stop
        PressCase{"ChordWithoutHoldHere", CloseWindowFunction, 0, false, 0,
                  {KeyCall(VkMenu, 0, 0), KeyCall(VkF4, F4Scan, 0), KeyCall(VkF4, F4Scan, KeyEventKeyUp),
                   KeyCall(VkMenu, 0, KeyEventKeyUp)},
                  0, 0},
        PressCase{"KeyHere", VolumeMuteFunction, 0, false, 0, {KeyCall(VkVolumeMute, 0, 0)}, 0, 0},
        PressCase{"ChordThatHoldsToTheExecutor", CopyFunction, 0, false, 0, {}, 1, 0},
        PressCase{"MacroToTheExecutor", FirstMacroFunction, 0, false, 0, {}, 1, 0},
        PressCase{"DpiDirectionOverTheFunction", CloseWindowFunction, DpiCycleUp, false, 0, {}, 1, 0},
        PressCase{"InjectorThatMayWaitToTheExecutor", CloseWindowFunction, 0, true, 0, {}, 1, 0},
        PressCase{"SecondPressStopsThePlayingMacro", CloseWindowFunction, 0, false, 1, {}, 1, 1}),
    [](const testing::TestParamInfo<PressCase>& info) { return info.param.name; });

class InputMonitorTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_EQ(driver_.FindMouse(), 1);
    ResetToDefaults();  // buttons 6 (hardware index 6) and 7 (hardware index 8) are host-side
    CurrentProfile.PointerSpeed = 10;
    CurrentProfileNumber = 1;
  }
  // Counts the monitor's passes (its pauses). A member, so that it outlives the monitor thread,
  // which TearDown joins.
  void CountPasses() {
    driver_.workers.SetPauseHook([this](std::chrono::milliseconds d) {
      EXPECT_EQ(d, std::chrono::milliseconds(2));
      ++passes_;
      return true;
    });
  }
  std::atomic<int> passes_{0};
};

TEST_F(InputMonitorTest, AfterADownloadOnlyTheConfirmingPressCounts) {
  driver_.StartInputMonitor();
  SwitchNow(driver_);
  ASSERT_EQ(driver_.DriverRunning, 0);
  mouse_->SendInputReport({6, 0xF6});  // a stray press report while waiting is dropped
  mouse_->Press(6);                    // the firmware answers with the confirmation
  mouse_->Release(6);
  ASSERT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
  EXPECT_EQ(driver_.HostFunctionPending, 0);

  mouse_->Press(8);
  ASSERT_TRUE(Eventually([this] { return driver_.HostFunctionPending == 1; }));
  EXPECT_EQ(driver_.PendingHostCode, 0xF8);
}

TEST_F(InputMonitorTest, ASecondPressStopsTheMacroInModeZero) {
  SwitchNow(driver_);
  mouse_->Press(6);  // confirms
  driver_.StartInputMonitor();
  ASSERT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
  mouse_->Press(6);
  ASSERT_TRUE(Eventually([this] { return driver_.HostFunctionPending == 1; }));
  mouse_->Press(8);
  ASSERT_TRUE(Eventually([this] { return driver_.MacroStopRequest == 1; }));
  EXPECT_EQ(driver_.PendingHostCode, 0xF6);
}

TEST_F(InputMonitorTest, TheReleaseStopsTheMacroInModeOne) {
  CurrentProfile.MacroMode = 1;
  SwitchNow(driver_);
  mouse_->Press(8);  // confirms
  mouse_->Release(8);
  mouse_->Press(8);
  mouse_->Release(8);
  driver_.StartInputMonitor();
  ASSERT_TRUE(Eventually([this] { return driver_.MacroStopRequest == 1; }));
  EXPECT_EQ(driver_.PendingHostCode, 0xF8);
}

TEST_F(InputMonitorTest, StoppingWakesABlockedRead) {
  driver_.StartInputMonitor();
  ASSERT_TRUE(Eventually([this] { return mouse_->BlockedReads() == 1; }));
  driver_.workers.Stop();
  EXPECT_EQ(mouse_->BlockedReads(), 0);
}

TEST_F(InputMonitorTest, AnUnpluggedMouseFailsEveryReadAndTheLoopGoesOn) {
  CountPasses();
  mouse_->Unplug();
  driver_.StartInputMonitor();
  ASSERT_TRUE(Eventually([this] { return passes_ > 3; }));
}

TEST_F(InputMonitorTest, StoppingWakesAReadOnAHandleANewSearchReplaced) {
  driver_.StartInputMonitor();
  ASSERT_TRUE(Eventually([this] { return mouse_->BlockedReads() == 1; }));
  const std::shared_ptr<HidHandle> blocked = driver_.DeviceLink.ReadHandle.load();
  ASSERT_EQ(driver_.FindMouse(), 1);  // opens a new read handle; the monitor still waits on the old one
  ASSERT_NE(driver_.DeviceLink.ReadHandle.load(), blocked);
  EXPECT_TRUE(ReturnsWithoutWaiting([this] { driver_.workers.Stop(); }, [&] { blocked->Wake(); }))
      << "the stop did not wake the read the monitor waits on";
  EXPECT_EQ(mouse_->BlockedReads(), 0);
}

// The monitor on a node whose reports come exactly as the device sent them (hidraw does not pad
// a short report), with the 0xFF00 collection's report ID 6 and a pointer collection's ID 1.
// Counts the monitor's pauses: a pass that read a report must read again at once.
class MonitorReadsTest : public DeviceTest {
 protected:
  void TearDown() override {
    DeviceTest::TearDown();
    SetLogSink({});
  }
  void Monitor(std::vector<std::vector<std::uint8_t>> reports, std::uint16_t declaredLength = 8) {
    handle_ = std::make_shared<ScriptedReadHandle>(std::move(reports));
    HidReportIds ours;
    ours.Add(SupportedMouse.inputReportId);
    driver_.DeviceLink.Model = &SupportedMouse;
    driver_.DeviceLink.ReadCaps = HidCaps{0xFF00, 1, declaredLength, 0};
    driver_.DeviceLink.ReadReportIds = std::make_shared<const HidReportIds>(ours);
    driver_.DeviceLink.ReadHandle = handle_;
    SetLogSink([this](std::string_view line) {
      std::lock_guard lock(logMutex_);
      log_.emplace_back(line);
    });
    driver_.workers.SetPauseHook([this](std::chrono::milliseconds) {
      ++passes_;
      return true;
    });
    driver_.StartInputMonitor();
    ASSERT_TRUE(Eventually([this] { return handle_->Drained(); }));
  }
  std::vector<std::string> Log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  std::shared_ptr<ScriptedReadHandle> handle_;
  std::atomic<int> passes_{0};
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

struct ReadsCase {
  std::string name;
  std::int32_t driverRunning;
  std::int32_t macroMode;
  std::vector<std::vector<std::uint8_t>> reports;
  // After.
  std::int32_t expectPending;
  std::uint8_t expectCode;
  std::int32_t expectStop;
  std::int32_t expectDriverRunning;
};

void PrintTo(const ReadsCase& c, std::ostream* os) { *os << c.name; }

class MonitorReadsCaseTest : public MonitorReadsTest, public testing::WithParamInterface<ReadsCase> {};

TEST_P(MonitorReadsCaseTest, OnlyTheBytesReadOfOurCollectionCount) {
  const ReadsCase& c = GetParam();
  driver_.DriverRunning = c.driverRunning;
  InMouseWithMacroMode(driver_, c.macroMode);
  Monitor(c.reports);
  EXPECT_EQ(driver_.HostFunctionPending, c.expectPending);
  EXPECT_EQ(driver_.PendingHostCode, c.expectCode);
  EXPECT_EQ(driver_.MacroStopRequest, c.expectStop);
  EXPECT_EQ(driver_.DriverRunning, c.expectDriverRunning);
  EXPECT_EQ(passes_, 0) << "the monitor paused after a report";
}

INSTANTIATE_TEST_SUITE_P(
    Reads, MonitorReadsCaseTest,
    testing::Values(
        // A report shorter than the one before it is not read with the earlier one's code.
        ReadsCase{"AShortReportIsNoRepeatedPress", 1, 0, {{6, 0xF1}, {6}}, 1, 0xF1, 0, 1},
        ReadsCase{"AShortReportConfirms", 0, 0, {{6, 0xF1}, {6}}, 0, 0, 0, 1},
        // Pointer reports (ID 1) neither stop a hold-mode macro nor cost a pause.
        ReadsCase{"PointerReportsStopNoMacro", 1, 1, {{6, 0xF2}, {1, 0, 3, 0}, {1, 0, 0, 5}, {1, 1, 0, 0}}, 1, 0xF2, 0, 1},
        ReadsCase{"PointerReportsLeaveThePressAlone", 1, 0, {{1, 0xF1, 0, 0}, {1, 0xF3}, {6, 0xF2}}, 1, 0xF2, 0, 1},
        ReadsCase{"APointerReportDoesNotConfirm", 0, 0, {{1, 0, 0, 0}}, 0, 0, 0, 0},
        ReadsCase{"OurReleaseStillStopsInModeOne", 1, 1, {{1, 0, 2, 0}, {6, 0}}, 0, 0, 1, 1},
        // A press close behind the one before it is read at once.
        ReadsCase{"PressesBackToBack", 1, 0, {{6, 0xF2}, {6, 0}, {6, 0xF1}}, 1, 0xF2, 1, 1}),
    [](const testing::TestParamInfo<ReadsCase>& info) { return info.param.name; });

// A collection that declares longer reports than the buffer: its reports are read cut to the
// buffer (bytes 0 and 1 are all that count), said once in the log, and the monitor blocks in its
// read instead of passing 500 times a second.
TEST_F(MonitorReadsTest, ALongerDeclaredReportIsReadCutToTheBuffer) {
  std::vector<std::uint8_t> longPress(InputReportSize + 40, 0);
  longPress[0] = 6;
  longPress[1] = 0xF2;
  std::vector<std::uint8_t> longStop(InputReportSize + 40, 0);
  longStop[0] = 6;
  longStop[1] = 0xF1;
  Monitor({longPress, longStop}, static_cast<std::uint16_t>(InputReportSize + 40));
  EXPECT_EQ(driver_.HostFunctionPending, 1);
  EXPECT_EQ(driver_.PendingHostCode, 0xF2);
  EXPECT_EQ(driver_.MacroStopRequest, 1);
  EXPECT_EQ(passes_, 0);
  // Once, though two reports were cut (the thread's priority may have its own line).
  int told = 0;
  for (const std::string& line : Log())
    if (line.find("input reports, declared 300 bytes long") != std::string::npos) ++told;
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace korvane
