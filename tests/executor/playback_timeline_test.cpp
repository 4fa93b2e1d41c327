// The player's exact timelines: every injection and every pause it asks for, in order, with the
// pauses recorded instead of slept (no worker runs here, so the pause hook sees only these).
// Time is the workers' test clock: a pause takes exactly what it asks for unless the hook makes
// its wake-up late, and an injection takes no time unless the injector is given a cost.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/driver.h"
#include "device/worker_threads.h"
#include "executor/function_executor.h"
#include "executor/process_state.h"
#include "macro/macro_table.h"
#include "profile/profile.h"
#include "support/timeline.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

// A key as the player sent it: virtual key and scan code in decimal, direction, extended flag.
std::string KeyLine(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
  return "key " + std::to_string(vk) + " " + std::to_string(scan) + ((flags & KeyEventKeyUp) ? " up" : " down") +
         ((flags & KeyEventExtendedKey) ? " ext" : "");
}

class PlaybackTimelineTest : public testing::Test {
 protected:
  Driver driver_;
  void SetUp() override {
    ResetProcessState();
    driver_.Injector = &injector_;
    injector_.afterEach = [this] { driver_.workers.AdvanceClock(injectionCost_); };
    driver_.workers.SetPauseHook([this](std::chrono::milliseconds d) {
      timeline_.Add("sleep " + std::to_string(d.count()));
      if (++pauses_ == stopAtPause_) driver_.MacroStopRequest = 1;
      if (auto late = lateAtPause_.find(pauses_); late != lateAtPause_.end())
        driver_.workers.AdvanceClock(std::chrono::milliseconds(late->second));
      return pauses_ != endAtPause_;
    });
  }
  void TearDown() override {
    ResetProcessState();
  }

  Timeline timeline_;
  TimelineInjector injector_{timeline_, KeyLine};
  std::chrono::milliseconds injectionCost_{0};  // the time each injection takes
  int pauses_ = 0;
  int stopAtPause_ = -1;  // raise MacroStopRequest during this pause (1-based)
  int endAtPause_ = -1;   // the workers stop during this pause
  std::map<int, int> lateAtPause_;  // pause (1-based) -> ms its wake-up comes late
};

TEST_F(PlaybackTimelineTest, EachEventIsFollowedByItsDelayInEveryRepetition) {
  MacroRecord& m = MacroTable[0];
  m.SetRepeatMode(1);
  m.SetRepeatCount(3);
  m.SetEventCount(2);
  m.SetEvent(0, 'A', KeyDownAction, 50);
  m.SetEvent(1, 'A', KeyUpAction, 30);
  MacroCount = 1;
  PlayMacro(driver_, 0);
  Lines expected;
  for (int r = 0; r < 3; ++r)
    expected.insert(expected.end(), {"key 65 30 down", "sleep 50", "key 65 30 up", "sleep 30"});
  EXPECT_EQ(timeline_.Events(), expected);
}

TEST_F(PlaybackTimelineTest, AnEventWithAnotherActionOnlyWaitsItsDelay) {
  MacroRecord& m = MacroTable[0];
  m.SetEventCount(3);
  m.SetEvent(0, 'A', 7, 15);
  m.SetEvent(1, 37, KeyDownAction, 5);
  m.SetEvent(2, MouseRightCode, KeyUpAction, 9);
  MacroCount = 1;
  PlayMacro(driver_, 0);
  EXPECT_EQ(timeline_.Events(), (Lines{"sleep 15", "key 37 75 down ext", "sleep 5", "mouse 16", "sleep 9"}));
}

// Stopped during the pause after a press: the pause runs out, nothing more of the macro is sent,
// and the key it holds is released.
TEST_F(PlaybackTimelineTest, AStopEndsTheMacroAfterThePauseThatIsRunning) {
  MacroRecord& m = MacroTable[0];
  m.SetRepeatMode(1);
  m.SetRepeatCount(10);
  m.SetEventCount(2);
  m.SetEvent(0, 'A', KeyDownAction, 40);
  m.SetEvent(1, 'A', KeyUpAction, 40);
  MacroCount = 1;
  stopAtPause_ = 3;
  PlayMacro(driver_, 0);
  EXPECT_EQ(timeline_.Events(), (Lines{"key 65 30 down", "sleep 40", "key 65 30 up", "sleep 40", "key 65 30 down",
                                 "sleep 40", "key 65 30 up"}));
}

TEST_F(PlaybackTimelineTest, HoldModeEndsWhenTheWorkersStop) {
  driver_.PendingMacroMode = 1;  // the rules the press that started it took
  MacroRecord& m = MacroTable[0];
  m.SetEventCount(1);
  m.SetEvent(0, MouseLeftCode, KeyDownAction, 10);
  MacroCount = 1;
  endAtPause_ = 4;
  PlayMacro(driver_, 0);
  EXPECT_EQ(timeline_.Events().size(), 8u);
}

struct LatenessRow {
  const char* what;
  std::map<int, int> lateAtPause;
  Lines sleeps;
};

void PrintTo(const LatenessRow& row, std::ostream* os) { *os << row.what; }

class LateWakeUpTest : public PlaybackTimelineTest, public testing::WithParamInterface<LatenessRow> {};

// Events are due at 0, 10, 40, 70 and 100 ms: each pause runs to its event's time, so a late
// wake-up shortens the pauses after it, up to MacroMaxCatchUp.
TEST_P(LateWakeUpTest, EachPauseEndsWhenItsEventIsDue) {
  MacroRecord& m = MacroTable[0];
  m.SetEventCount(4);
  m.SetEvent(0, 'A', 7, 10);
  m.SetEvent(1, 'A', 7, 30);
  m.SetEvent(2, 'A', 7, 30);
  m.SetEvent(3, 'A', 7, 30);
  MacroCount = 1;
  lateAtPause_ = GetParam().lateAtPause;
  PlayMacro(driver_, 0);
  EXPECT_EQ(timeline_.Events(), GetParam().sleeps);
}

INSTANTIATE_TEST_SUITE_P(
    Lateness, LateWakeUpTest,
    testing::Values(
        LatenessRow{"on time", {}, {"sleep 10", "sleep 30", "sleep 30", "sleep 30"}},
        LatenessRow{"late by 3", {{1, 3}}, {"sleep 10", "sleep 27", "sleep 30", "sleep 30"}},
        LatenessRow{"late twice", {{1, 3}, {2, 5}}, {"sleep 10", "sleep 27", "sleep 25", "sleep 30"}},
        LatenessRow{"late past the next event", {{1, 35}}, {"sleep 10", "sleep 25", "sleep 30"}},
        LatenessRow{"late at the end of a pause", {{3, 4}}, {"sleep 10", "sleep 30", "sleep 30", "sleep 26"}},
        LatenessRow{"late beyond the catch-up", {{1, 60}}, {"sleep 10", "sleep 30", "sleep 30", "sleep 30"}}),
    [](const testing::TestParamInfo<LatenessRow>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      std::erase(name, '-');
      return name;
    });

// Delays of 0 with injections that take 5 ms: the player never sleeps for its events, so every
// MacroMaxAwake it sleeps MacroBreather, and from then on counts its time anew.
TEST_F(PlaybackTimelineTest, AMacroThatNeverSleepsStillSleepsAfterMacroMaxAwake) {
  driver_.PendingMacroMode = 1;  // the rules the press that started it took
  MacroRecord& m = MacroTable[0];
  m.SetEventCount(1);
  m.SetEvent(0, 'A', KeyDownAction, 0);
  MacroCount = 1;
  injectionCost_ = std::chrono::milliseconds(5);
  endAtPause_ = 2;
  PlayMacro(driver_, 0);
  const std::string key = "key 65 30 down";
  EXPECT_EQ(timeline_.Events(), (Lines{key, key, key, key, key, "sleep 1", key, key, key, key, "sleep 1"}));
}

TEST_F(PlaybackTimelineTest, CtrlChordsPauseBetweenTheKeysPressAndRelease) {
  SendKeyChord(driver_, VkControl, 'C', 20);
  SendKeyChord(driver_, VkMenu, 0x73, 0);
  EXPECT_EQ(timeline_.Events(), (Lines{"key 17 0 down", "key 67 46 down", "sleep 20", "key 67 46 up", "key 17 0 up",
                                 "key 18 0 down", "key 115 62 down", "key 115 62 up", "key 18 0 up"}));
}

}  // namespace
}  // namespace korvane
