// The prompt's blink and the LED swatch as the window runs them: the timelines stepped by hand,
// and the timers started and stopped by what the device and the window show.
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "ui/ui_state.h"
#include "ui/status_animations.h"

namespace korvane {
namespace {

using std::chrono::milliseconds;

// What the animations look at, set by each test.
struct World {
  // The starting values describe a running driver with the main page shown, where nothing is
  // animated.
  bool waiting = false;
  int page = MainPage;
  std::int32_t level = 1;
  std::uint8_t ledMode = 0;
  int repaints = 0;

  // The functions capture this World by address, so it must outlive the StatusAnimations built
  // from them. They read the fields at the moment of the call, which lets a test change a field
  // and see it at the next step.
  StatusAnimations::Inputs Inputs() {
    return {.waitingForPress = [this] { return waiting; },
            .page = [this] { return page; },
            .dpiLevel = [this] { return level; },
            .ledMode = [this] { return ledMode; },
            .repaint = [this] { ++repaints; }};
  }
};

class StatusAnimationsTest : public testing::Test {
 protected:
  // As a fixture member it outlives the StatusAnimations that each test creates as a local.
  World world_;
  // A fresh window's frame for every test.
  AnimationFrame frame_;
};

TEST_F(StatusAnimationsTest, TheBlinkFlipsWhileTheMouseWaitsOnTheMainPage) {
  StatusAnimations animations(world_.Inputs(), frame_);
  // Hidden beforehand, so that the 1 seen after Follow can only come from the wait that begins.
  frame_.BlinkVisible = 0;
  world_.waiting = true;
  animations.Follow();
  ASSERT_TRUE(animations.Blinking());
  EXPECT_EQ(frame_.BlinkVisible, 1) << "a wait that begins shows the number at once";
  std::vector<std::int32_t> shown;
  for (int i = 0; i < 4; ++i) {
    animations.FlipPrompt();
    shown.push_back(frame_.BlinkVisible);
  }
  EXPECT_EQ(shown, (std::vector<std::int32_t>{0, 1, 0, 1}));
  // The count runs from before Follow, so four repaints for four flips also show that starting the
  // blink asks for none itself.
  EXPECT_EQ(world_.repaints, 4);
}

struct BlinkEnd {
  const char* what;
  bool waiting;
  int page;
};

class BlinkEndTest : public StatusAnimationsTest, public testing::WithParamInterface<BlinkEnd> {};

TEST_P(BlinkEndTest, StopsWithTheNumberShown) {
  StatusAnimations animations(world_.Inputs(), frame_);
  world_.waiting = true;
  animations.Follow();
  // One flip hides the number first; otherwise the 1 expected at the end would prove nothing.
  animations.FlipPrompt();
  ASSERT_EQ(frame_.BlinkVisible, 0);
  world_.waiting = GetParam().waiting;
  world_.page = GetParam().page;
  animations.FlipPrompt();  // the timer's next flip finds the wait over
  EXPECT_FALSE(animations.Blinking());
  EXPECT_EQ(frame_.BlinkVisible, 1);
}

// The wait ends in two ways: the press arrives, or another page is shown while the mouse still
// waits.
INSTANTIATE_TEST_SUITE_P(Ends, BlinkEndTest,
                         testing::Values(BlinkEnd{"PressConfirmed", false, MainPage},
                                         BlinkEnd{"ColourPageShown", true, ColorPage},
                                         BlinkEnd{"MacroPageShown", true, AdvancedPage}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(StatusAnimationsTest, NothingBlinksWhileTheDriverRuns) {
  StatusAnimations animations(world_.Inputs(), frame_);
  animations.Follow();
  EXPECT_FALSE(animations.Blinking());
  EXPECT_FALSE(animations.Previewing());
  EXPECT_EQ(world_.repaints, 0);
}

TEST_F(StatusAnimationsTest, TheBlinkRunsOnItsOwnTimer) {
  StatusAnimations animations(world_.Inputs(), frame_);
  world_.waiting = true;
  animations.Follow();
  // Real time: two flips take a second; the wait is only a hang guard.
  const QDeadlineTimer guard(30000);
  while (world_.repaints < 2 && !guard.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  // The loop also ends when the guard runs out, so the count is checked again here.
  EXPECT_GE(world_.repaints, 2);
  world_.waiting = false;
  animations.Follow();
  EXPECT_FALSE(animations.Blinking());
}

TEST_F(StatusAnimationsTest, HeldAnimationsKeepThePhasesSetByHand) {
  StatusAnimations animations(world_.Inputs(), frame_);
  world_.waiting = true;
  animations.Follow();
  animations.Hold(true);
  // While held, neither Follow nor a flip may change this 0 or restart the blink, although the
  // mouse still waits.
  frame_.BlinkVisible = 0;
  animations.Follow();
  animations.FlipPrompt();
  EXPECT_FALSE(animations.Blinking());
  EXPECT_EQ(frame_.BlinkVisible, 0);
  // Releasing the hold takes up the blink without another Follow, because the wait is still on.
  animations.Hold(false);
  EXPECT_TRUE(animations.Blinking());
}

struct Phase {
  std::int32_t dark;
  std::int32_t color;
  int ms;
  // Equality lets whole vectors of phases be compared, and PrintTo below makes a mismatch
  // readable.
  friend bool operator==(const Phase&, const Phase&) = default;
};

void PrintTo(const Phase& p, std::ostream* os) { *os << "{dark " << p.dark << ", color " << p.color << ", " << p.ms << "ms}"; }

// Steps the swatch count times from the page being entered; before step n (from 1), at(n) may
// change the world. Each phase: what it shows and the pause after it.
std::vector<Phase> Swatch(
    World& world, AnimationFrame& frame, std::size_t count, const std::function<void(int)>& at = [](int) {}) {
  // The timeline is stepped directly, without a timer, so the pauses are only recorded and no test
  // waits for them.
  LedSwatchTimeline timeline;
  timeline.Begin(frame, world.level);
  std::vector<Phase> phases;
  for (std::size_t n = 1; n <= count; ++n) {
    // The callback runs before the step, so a change made at n already shows in phase n.
    at(static_cast<int>(n));
    const milliseconds pause = timeline.Step(frame, world.level, world.ledMode);
    phases.push_back({frame.PreviewDark, frame.PreviewColorIndex, static_cast<int>(pause.count())});
  }
  return phases;
}

// Entered at level 1, the swatch first goes dark and moves on to colour 2, then lights it up. Each
// dark phase advances the index and the lit one after it shows that colour; after 3 the index
// wraps to 0.
TEST_F(StatusAnimationsTest, ModeZeroAlternatesAndAdvancesTheColour) {
  world_.level = 1;
  EXPECT_EQ(Swatch(world_, frame_, 6),
            (std::vector<Phase>{{1, 2, 1200}, {0, 2, 1200}, {1, 3, 1200}, {0, 3, 1200}, {1, 0, 1200}, {0, 0, 1200}}));
}

TEST_F(StatusAnimationsTest, ModeOneIsFasterAndStartsFromAShownColourWhenDark) {
  world_.level = 3;
  world_.ledMode = 1;
  // A frame left dark makes the first phase a lit one, in the colour of level 3; the next dark
  // phase then wraps to 0.
  frame_.PreviewDark = 1;
  EXPECT_EQ(Swatch(world_, frame_, 3), (std::vector<Phase>{{0, 3, 800}, {1, 0, 800}, {0, 0, 800}}));
}

TEST_F(StatusAnimationsTest, ModesAboveThreeBehaveAsModeZero) {
  world_.ledMode = 9;
  EXPECT_EQ(Swatch(world_, frame_, 2), (std::vector<Phase>{{1, 2, 1200}, {0, 2, 1200}}));
}

TEST_F(StatusAnimationsTest, ModeTwoShowsTheCurrentLevelSteadily) {
  world_.ledMode = 2;
  world_.level = 2;
  const auto phases = Swatch(world_, frame_, 3, [this](int n) {
    // In this mode the new level shows in the same step with the usual 1200 ms, not the longer
    // hold of the alternating mode.
    if (n == 2) world_.level = 0;  // a mouse button changed the level
  });
  EXPECT_EQ(phases, (std::vector<Phase>{{0, 2, 1200}, {0, 0, 1200}, {0, 0, 1200}}));
}

// The index stays at the level's value here; no phase lights the swatch or advances it.
TEST_F(StatusAnimationsTest, ModeThreeStaysDark) {
  world_.ledMode = 3;
  world_.level = 0;
  EXPECT_EQ(Swatch(world_, frame_, 2), (std::vector<Phase>{{1, 0, 1200}, {1, 0, 1200}}));
}

TEST_F(StatusAnimationsTest, ALevelChangeShowsTheNewColourAndHoldsIt) {
  const auto phases = Swatch(world_, frame_, 4, [this](int n) {
    // Phase 3 would have gone dark. The new level lights its colour 3 instead and holds it for
    // 3200 ms, after which the alternation goes on from there, dark with index 0.
    if (n == 3) world_.level = 3;
  });
  EXPECT_EQ(phases, (std::vector<Phase>{{1, 2, 1200}, {0, 2, 1200}, {0, 3, 3200}, {1, 0, 1200}}));
}

TEST_F(StatusAnimationsTest, TheSwatchRunsOnTheColourPageOnly) {
  StatusAnimations animations(world_.Inputs(), frame_);
  world_.page = ColorPage;
  world_.level = 2;
  // Follow runs the first phase itself, so the frame is dark with index 2 + 1 = 3 before any timer
  // fires.
  animations.Follow();
  ASSERT_TRUE(animations.Previewing());
  EXPECT_EQ(frame_.PreviewDark, 1) << "the first phase is shown at once";
  EXPECT_EQ(frame_.PreviewColorIndex, 3);
  world_.page = MainPage;
  animations.StepSwatch();  // the timer's next phase finds the page left
  EXPECT_FALSE(animations.Previewing());
  // The step that finds the page left only stops the swatch and leaves the frame as it was.
  EXPECT_EQ(frame_.PreviewColorIndex, 3);
  world_.page = ColorPage;
  animations.Follow();
  EXPECT_TRUE(animations.Previewing());
  animations.Hold(true);
  EXPECT_FALSE(animations.Previewing());
}

}  // namespace
}  // namespace korvane
