// The blink and the LED preview run their timelines on the test's thread: the pause hook stands in
// for the sleeps, records what each phase shows and changes the world between phases.
#include "device/blink_thread.h"
#include "device/device_discovery.h"
#include "device/input_monitor.h"
#include "device/led_preview_thread.h"
#include "device/profile_download.h"
#include "device/window_flags.h"
#include "device_fixture.h"
#include "support/switch_now.h"

namespace korvane {
namespace {

using std::chrono::milliseconds;

class BlinkThreadTest : public DeviceTest {
 protected:
  // Runs BlinkThread; at pause n (counted from 1) calls the action for n, if any.
  void Run(std::function<void(int)> at) {
    SetWorkerPauseHook([this, at](milliseconds d) {
      pauses_.push_back(d);
      shown_.push_back(BlinkVisible);
      at(static_cast<int>(pauses_.size()));
      return pauses_.size() < 100;
    });
    BlinkThreadRunning = 1;
    BlinkThread();
  }
  std::vector<milliseconds> pauses_;
  std::vector<std::int32_t> shown_;
};

TEST_F(BlinkThreadTest, FlashesInBurstsOfSixUntilTheWaitEnds) {
  DriverRunning = 0;
  BlinkVisible = 1;
  Run([](int n) {
    if (n == 8) DriverRunning = 1;  // confirmed during the second burst
  });
  EXPECT_EQ(pauses_, std::vector<milliseconds>(12, milliseconds(500)));
  EXPECT_EQ(shown_, (std::vector<std::int32_t>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(hooks_.repaints, 12);
  EXPECT_EQ(BlinkVisible, 1);
  EXPECT_EQ(BlinkThreadRunning, 0);
}

TEST_F(BlinkThreadTest, LeavingTheMainPageEndsAfterTheBurst) {
  DriverRunning = 0;
  Run([](int n) {
    if (n == 2) CurrentPage = ColorPage;
  });
  EXPECT_EQ(pauses_.size(), 6u);
  EXPECT_EQ(BlinkVisible, 1);
  EXPECT_EQ(BlinkThreadRunning, 0);
}

TEST_F(BlinkThreadTest, EndsAtOnceWhenNotWaiting) {
  BlinkVisible = 0;
  Run([](int) {});
  EXPECT_TRUE(pauses_.empty());
  EXPECT_EQ(hooks_.repaints, 0);
  EXPECT_EQ(BlinkVisible, 1);
  EXPECT_EQ(BlinkThreadRunning, 0);
}

TEST_F(BlinkThreadTest, TheStarterSetsTheRunningFlagAndTheThreadClearsIt) {
  DriverRunning = 0;
  std::atomic<bool> release{false};
  std::atomic<std::int32_t> runningDuringPause{-1};
  SetWorkerPauseHook([&](milliseconds) {
    runningDuringPause = BlinkThreadRunning.load();
    while (!release) std::this_thread::yield();
    return false;
  });
  StartBlinkThread();
  ASSERT_TRUE(Eventually([&] { return runningDuringPause != -1; }));
  EXPECT_EQ(runningDuringPause, 1);
  release = true;
  ASSERT_TRUE(Eventually([] { return BlinkThreadRunning == 0; }));
  StopWorkers();  // joined before the flags it uses go away
}

// A blink thread held inside its burst by a gate, as a real one spends 3 s there.
class BlinkRestartTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_EQ(FindMouse(), 1);
    ResetToDefaults();  // buttons 6 and 7 hold host-side functions
    CurrentProfile.PointerSpeed = 10;
    CurrentProfileNumber = 1;
    SetWorkerPauseHook([this](milliseconds) { return gate_.Pause(); });
  }
  void TearDown() override {
    gate_.Open();
    DeviceTest::TearDown();
  }
  static void Confirm() { HandleInputReport(SupportedMouse, std::vector<std::uint8_t>{SupportedMouse.inputReportId, 0}); }

  PauseGate gate_;
};

TEST_F(BlinkRestartTest, ADownloadDuringABurstNeverWaitsAndTheLiveThreadServesTheNewWait) {
  SwitchNow();
  ASSERT_TRUE(gate_.WaitEntered(1));  // the blink stands in the first pause of its burst
  Confirm();
  ASSERT_EQ(BlinkArmed, 0);
  ASSERT_EQ(BlinkThreadRunning, 1);

  // Apply again: a new wait, and the blink is started again while the old run is in its burst.
  EXPECT_TRUE(ReturnsWithoutWaiting([] { SwitchNow(); }, [this] { gate_.Open(); }))
      << "the download waited for the running blink";
  EXPECT_EQ(DriverRunning, 0);
  EXPECT_EQ(BlinkArmed, 1);

  // The live run ends its burst, finds the new wait and flashes on.
  gate_.Allow(6);
  ASSERT_TRUE(gate_.WaitEntered(7));
  EXPECT_EQ(BlinkThreadRunning, 1);

  // Confirmed again: the live run ends after its burst; the run queued by the download finds
  // nothing to wait for and ends without a pause.
  Confirm();
  gate_.Allow(12);
  ASSERT_TRUE(Eventually([] { return BlinkThreadRunning == 0; }));
  StopWorkers();
  EXPECT_EQ(gate_.Entered(), 12);
  EXPECT_EQ(BlinkThreadRunning, 0);
  EXPECT_EQ(BlinkVisible, 1);
}

struct Phase {
  std::int32_t dark;
  std::int32_t color;
  int ms;
  friend bool operator==(const Phase&, const Phase&) = default;
};

void PrintTo(const Phase& p, std::ostream* os) { *os << "{dark " << p.dark << ", color " << p.color << ", " << p.ms << "ms}"; }

class LedPreviewTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    CurrentPage = ColorPage;
  }
  // Runs LedPreviewThread for a number of pauses; before pause n is recorded, at(n) may change
  // the world.
  std::vector<Phase> Run(std::size_t count, std::function<void(int)> at = [](int) {}) {
    std::vector<Phase> phases;
    SetWorkerPauseHook([&](milliseconds d) {
      phases.push_back({PreviewDark, PreviewColorIndex, static_cast<int>(d.count())});
      at(static_cast<int>(phases.size()));
      return phases.size() < count;
    });
    LedPreviewThreadRunning = 1;
    LedPreviewThread();
    EXPECT_EQ(LedPreviewThreadRunning, 0);
    return phases;
  }
};

TEST_F(LedPreviewTest, ModeZeroAlternatesAndAdvancesTheColour) {
  CurrentProfile.DpiLevel = 1;
  DownloadedLedMode = 0;
  EXPECT_EQ(Run(6), (std::vector<Phase>{{1, 2, 1200}, {0, 2, 1200}, {1, 3, 1200}, {0, 3, 1200}, {1, 0, 1200},
                                        {0, 0, 1200}}));
  EXPECT_EQ(hooks_.repaints, 6);
}

TEST_F(LedPreviewTest, ModeOneIsFasterAndStartsFromAShownColourWhenDark) {
  CurrentProfile.DpiLevel = 3;
  DownloadedLedMode = 1;
  PreviewDark = 1;
  EXPECT_EQ(Run(3), (std::vector<Phase>{{0, 3, 800}, {1, 0, 800}, {0, 0, 800}}));
}

TEST_F(LedPreviewTest, ModesAboveThreeBehaveAsModeZero) {
  DownloadedLedMode = 9;
  EXPECT_EQ(Run(2), (std::vector<Phase>{{1, 1, 1200}, {0, 1, 1200}}));
}

TEST_F(LedPreviewTest, ModeTwoShowsTheCurrentLevelSteadily) {
  DownloadedLedMode = 2;
  CurrentProfile.DpiLevel = 2;
  const auto phases = Run(3, [](int n) {
    if (n == 1) CurrentProfile.DpiLevel = 0;  // a mouse button changed the level
  });
  EXPECT_EQ(phases, (std::vector<Phase>{{0, 2, 1200}, {0, 0, 1200}, {0, 0, 1200}}));
}

TEST_F(LedPreviewTest, ModeThreeStaysDark) {
  DownloadedLedMode = 3;
  EXPECT_EQ(Run(2), (std::vector<Phase>{{1, 0, 1200}, {1, 0, 1200}}));
}

TEST_F(LedPreviewTest, ALevelChangeShowsTheNewColourAndHoldsIt) {
  DownloadedLedMode = 0;
  const auto phases = Run(5, [](int n) {
    if (n == 2) CurrentProfile.DpiLevel = 3;
  });
  EXPECT_EQ(phases, (std::vector<Phase>{{1, 1, 1200}, {0, 1, 1200}, {0, 3, 2000}, {0, 3, 1200}, {1, 0, 1200}}));
}

TEST_F(LedPreviewTest, LeavingThePageEndsAfterTheStep) {
  DownloadedLedMode = 0;
  const auto phases = Run(100, [](int n) {
    if (n == 2) CurrentPage = MainPage;
  });
  EXPECT_EQ(phases.size(), 2u);
}

TEST_F(LedPreviewTest, TheStarterSetsTheRunningFlagAndTheThreadClearsIt) {
  CurrentPage = MainPage;  // the thread ends at its first look at the page
  SetWorkerPauseHook([](milliseconds) { return false; });
  StartLedPreviewThread();
  ASSERT_TRUE(Eventually([] { return LedPreviewThreadRunning == 0; }));
}

}  // namespace
}  // namespace korvane
