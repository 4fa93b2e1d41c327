// The player's exact timelines: every injection and every pause it asks for, in order, with the
// pauses recorded instead of slept (no worker runs here, so the pause hook sees only these).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/hand_over.h"
#include "device/worker_threads.h"
#include "executor/function_executor.h"
#include "macro/macro_table.h"
#include "profile/profile.h"

namespace korvane {
namespace {

using Timeline = std::vector<std::string>;

class TimelineInjector final : public InputInjector {
 public:
  explicit TimelineInjector(Timeline& t) : timeline_(t) {}
  void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override {
    timeline_.push_back("key " + std::to_string(vk) + " " + std::to_string(scan) +
                        ((flags & KeyEventKeyUp) ? " up" : " down") + ((flags & KeyEventExtendedKey) ? " ext" : ""));
  }
  void MouseEvent(std::uint32_t flags) override { timeline_.push_back("mouse " + std::to_string(flags)); }

 private:
  Timeline& timeline_;
};

class PlaybackTimelineTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetMacroState();
    ResetProfileState();
    ClearHandOver();
    Injector = &injector_;
    SetWorkerPauseHook([this](std::chrono::milliseconds d) {
      timeline_.push_back("sleep " + std::to_string(d.count()));
      if (++pauses_ == stopAtPause_) MacroStopRequest = 1;
      return pauses_ != endAtPause_;
    });
  }
  void TearDown() override {
    SetWorkerPauseHook({});
    Injector = nullptr;
    ClearHandOver();
  }

  Timeline timeline_;
  TimelineInjector injector_{timeline_};
  int pauses_ = 0;
  int stopAtPause_ = -1;  // raise MacroStopRequest during this pause (1-based)
  int endAtPause_ = -1;   // the workers stop during this pause
};

TEST_F(PlaybackTimelineTest, EachEventIsFollowedByItsDelayInEveryRepetition) {
  MacroRecord& m = MacroTable[0];
  m.SetRepeatMode(1);
  m.SetRepeatCount(3);
  m.SetEventCount(2);
  m.SetEvent(0, 'A', KeyDownAction, 50);
  m.SetEvent(1, 'A', KeyUpAction, 30);
  MacroCount = 1;
  PlayMacro(0);
  Timeline expected;
  for (int r = 0; r < 3; ++r)
    expected.insert(expected.end(), {"key 65 30 down", "sleep 50", "key 65 30 up", "sleep 30"});
  EXPECT_EQ(timeline_, expected);
}

TEST_F(PlaybackTimelineTest, AnEventWithAnotherActionOnlyWaitsItsDelay) {
  MacroRecord& m = MacroTable[0];
  m.SetEventCount(3);
  m.SetEvent(0, 'A', 7, 15);
  m.SetEvent(1, 37, KeyDownAction, 5);
  m.SetEvent(2, MouseRightCode, KeyUpAction, 9);
  MacroCount = 1;
  PlayMacro(0);
  EXPECT_EQ(timeline_, (Timeline{"sleep 15", "key 37 75 down ext", "sleep 5", "mouse 16", "sleep 9"}));
}

// Stopped during the pause after a press: the pause runs out, nothing more is sent, the key
// stays down.
TEST_F(PlaybackTimelineTest, AStopEndsTheMacroAfterThePauseThatIsRunning) {
  MacroRecord& m = MacroTable[0];
  m.SetRepeatMode(1);
  m.SetRepeatCount(10);
  m.SetEventCount(2);
  m.SetEvent(0, 'A', KeyDownAction, 40);
  m.SetEvent(1, 'A', KeyUpAction, 40);
  MacroCount = 1;
  stopAtPause_ = 3;
  PlayMacro(0);
  EXPECT_EQ(timeline_, (Timeline{"key 65 30 down", "sleep 40", "key 65 30 up", "sleep 40", "key 65 30 down",
                                 "sleep 40"}));
}

TEST_F(PlaybackTimelineTest, HoldModeEndsWhenTheWorkersStop) {
  CurrentProfile.MacroMode = 1;
  MacroRecord& m = MacroTable[0];
  m.SetEventCount(1);
  m.SetEvent(0, MouseLeftCode, KeyDownAction, 10);
  MacroCount = 1;
  endAtPause_ = 4;
  PlayMacro(0);
  EXPECT_EQ(timeline_.size(), 8u);
}

TEST_F(PlaybackTimelineTest, CtrlChordsPauseBetweenTheKeysPressAndRelease) {
  SendKeyChord(VkControl, 'C', 20);
  SendKeyChord(VkMenu, 0x73, 0);
  EXPECT_EQ(timeline_, (Timeline{"key 17 0 down", "key 67 46 down", "sleep 20", "key 67 46 up", "key 17 0 up",
                                 "key 18 0 down", "key 115 62 down", "key 115 62 up", "key 18 0 up"}));
}

}  // namespace
}  // namespace korvane
