/*
 * Checks the rules for changing the profile in memory: a left click stays on some button, the
 * current DPI level moves among enabled ones, and toggles, defaults and profile numbers take fixed
 * values. Tables of cases feed the parameterized tests, which fill the global CurrentProfile
 * through the Set helpers, call one function and compare what the Get helpers read back.
 * CurrentProfile is shared by the whole process, so the fixture resets the state before each test
 * that uses it.
 */
#include "profile/profile.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "device/driver.h"
#include "executor/process_state.h"

namespace korvane {
namespace {

using Buttons = std::array<FunctionCode, 7>;  // buttons 1..7
using Levels = std::array<std::uint8_t, 4>;

// The profile counts buttons from 1 and the array from 0, hence the shift by one in both helpers.
void SetButtons(const Buttons& functions) {
  for (int b = 1; b <= 7; ++b) CurrentProfile.ButtonFunction[b] = functions[b - 1];
}

Buttons GetButtons() {
  Buttons out{};
  for (int b = 1; b <= 7; ++b) out[b - 1] = CurrentProfile.ButtonFunction[b];
  return out;
}

// Writes the fields directly, without the checks of SelectDpiLevel, so that cases can start from
// states such as level 9, level -5 or a flag of 7.
void SetLevels(const Levels& enabled, std::int32_t level) {
  for (int l = 0; l < 4; ++l) CurrentProfile.DpiEnabled[l] = enabled[l];
  CurrentProfile.DpiLevel = level;
}

Levels GetEnabled() {
  Levels out{};
  for (int l = 0; l < 4; ++l) out[l] = CurrentProfile.DpiEnabled[l];
  return out;
}

// Parameter rows print as their names.
template <typename Case>
void PrintCase(const Case& c, std::ostream* os) { *os << c.name; }

class ProfileTest : public testing::Test {
 protected:
  // Holds the steps last sent to the mouse, which the defaults test reads to show that a reset
  // leaves them alone.
  Driver driver_;
  void SetUp() override { ResetProcessState(); }
};

struct LeftClickCase {
  const char* name;
  Buttons before;
  int button;
  FunctionCode function;
  Buttons after;
};

void PrintTo(const LeftClickCase& c, std::ostream* os) { PrintCase(c, os); }

// Function 1 is the left click. When button 4 held the only one and gets 2, button 5 receives the
// 1 and loses its 4. Button 7 has no next button, so the change is refused. With no left click at
// all, giving 41 to button 5 still puts a 1 on button 6. Buttons 0 and 8 are out of range and
// change nothing.
const LeftClickCase LeftClickCases[] = {
    {"OtherButtonKeepsLeftClick", {1, 2, 3, 5, 4, 6, 19}, 2, 6, {1, 6, 3, 5, 4, 6, 19}},
    {"OnlyLeftClickMovesToNextButton", {1, 2, 3, 5, 4, 6, 19}, 1, 2, {2, 1, 3, 5, 4, 6, 19}},
    {"ButtonFourPassesItToButtonFive", {2, 2, 3, 1, 4, 6, 19}, 4, 2, {2, 2, 3, 2, 1, 6, 19}},
    {"ButtonSevenKeepsIt", {2, 2, 3, 5, 4, 6, 1}, 7, 2, {2, 2, 3, 5, 4, 6, 1}},
    {"SecondLeftClickAllowsGivingUpTheFirst", {1, 2, 3, 5, 4, 6, 1}, 1, 3, {3, 2, 3, 5, 4, 6, 1}},
    {"AssigningLeftClickStoresIt", {2, 2, 3, 5, 4, 6, 19}, 3, 1, {2, 2, 1, 5, 4, 6, 19}},
    {"NoLeftClickAnywhereGetsOneNext", {0, 0, 0, 0, 0, 0, 0}, 5, 41, {0, 0, 0, 0, 41, 1, 0}},
    {"ButtonAfterTheLastChangesNothing", {1, 2, 3, 5, 4, 6, 19}, 8, 2, {1, 2, 3, 5, 4, 6, 19}},
    {"ButtonZeroChangesNothing", {1, 2, 3, 5, 4, 6, 19}, 0, 2, {1, 2, 3, 5, 4, 6, 19}},
};

// Adds the parameter to a fixture that already derives from testing::Test; TestWithParam would
// bring in that base a second time.
class LeftClickRule : public ProfileTest, public testing::WithParamInterface<LeftClickCase> {};

TEST_P(LeftClickRule, AssignsAndKeepsALeftClick) {
  SetButtons(GetParam().before);
  AssignButtonFunction(GetParam().button, GetParam().function);
  EXPECT_EQ(GetButtons(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftClickRule, testing::ValuesIn(LeftClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, OtherButtonHasLeftClickIgnoresTheAskingButton) {
  SetButtons({1, 2, 3, 5, 4, 6, 19});
  // Button 1 holds the sole left click, and its own does not count.
  EXPECT_FALSE(OtherButtonHasLeftClick(1));
  EXPECT_TRUE(OtherButtonHasLeftClick(2));
  SetButtons({1, 2, 3, 5, 4, 6, 1});
  EXPECT_TRUE(OtherButtonHasLeftClick(1));
  EXPECT_TRUE(OtherButtonHasLeftClick(7));
}

struct ToggleCase {
  const char* name;
  Levels enabled;
  std::int32_t level;
  int toggled;
  Levels enabledAfter;
  std::int32_t levelAfter;
};

void PrintTo(const ToggleCase& c, std::ostream* os) { PrintCase(c, os); }

// Disabling the current level moves on to the next enabled one, wrapping after 3: with levels 0
// and 2 enabled and 2 current, 3 is off, so 0 becomes current. With 0, 1 and 3 enabled, disabling
// 1 skips 2 and lands on 3. The last enabled level can't be disabled.
const ToggleCase ToggleCases[] = {
    {"EnablesADisabledLevel", {1, 0, 0, 0}, 0, 2, {1, 0, 1, 0}, 0},
    {"DisablesAnotherLevel", {1, 1, 1, 1}, 0, 2, {1, 1, 0, 1}, 0},
    {"DisablingCurrentMovesOnCyclically", {1, 0, 1, 0}, 2, 2, {1, 0, 0, 0}, 0},
    {"MovesToTheNextEnabledAbove", {1, 1, 0, 1}, 1, 1, {1, 0, 0, 1}, 3},
    {"OnlyEnabledLevelStays", {1, 0, 0, 0}, 0, 0, {1, 0, 0, 0}, 0},
    {"OnlyEnabledLevelThreeStays", {0, 0, 0, 1}, 3, 3, {0, 0, 0, 1}, 3},
    {"LevelOutOfRangeChangesNothing", {1, 1, 1, 1}, 0, 4, {1, 1, 1, 1}, 0},
};

class EnableToggle : public ProfileTest, public testing::WithParamInterface<ToggleCase> {};

TEST_P(EnableToggle, KeepsOneLevelEnabledAndCurrent) {
  SetLevels(GetParam().enabled, GetParam().level);
  ToggleDpiLevelEnabled(GetParam().toggled);
  EXPECT_EQ(GetEnabled(), GetParam().enabledAfter);
  EXPECT_EQ(CurrentProfile.DpiLevel, GetParam().levelAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnableToggle, testing::ValuesIn(ToggleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, ToggleTwiceAsTheEdgeCaseDescribes) {
  SetLevels({1, 0, 1, 0}, 2);
  ToggleDpiLevelEnabled(2);
  EXPECT_EQ(GetEnabled(), (Levels{1, 0, 0, 0}));
  EXPECT_EQ(CurrentProfile.DpiLevel, 0);
  // Level 0 is now the sole enabled level, so this second toggle has no effect.
  ToggleDpiLevelEnabled(0);
  EXPECT_EQ(GetEnabled(), (Levels{1, 0, 0, 0}));
  EXPECT_EQ(CurrentProfile.DpiLevel, 0);
}

struct StepCase {
  const char* name;
  Levels enabled;
  std::int32_t level;
  // 1 steps up, -1 steps down and 2 goes round; another value, such as 5, leaves the level alone.
  std::int32_t direction;
  std::int32_t result;
};

void PrintTo(const StepCase& c, std::ostream* os) { PrintCase(c, os); }

// Up and down stop where no enabled level lies further on, while going round wraps from 3 to 0. A
// flag counts as enabled when it is exactly 1, so 7 is skipped. Levels outside 0 to 3 can come
// from a file: going round from 9 with just level 1 enabled ends at 1, and stepping down from 9
// with 0 and 2 enabled ends at 2. With nothing enabled the level stays, even at -5.
const StepCase StepCases[] = {
    {"UpFromThreeStays", {1, 1, 1, 1}, 3, 1, 3},
    {"DownFromZeroStays", {1, 1, 1, 1}, 0, -1, 0},
    {"CyclicFromThreeWraps", {1, 1, 1, 1}, 3, 2, 0},
    {"UpSkipsDisabled", {1, 0, 0, 1}, 0, 1, 3},
    {"DownSkipsDisabled", {1, 0, 0, 1}, 3, -1, 0},
    {"UpWithNoneAboveStays", {1, 1, 0, 0}, 1, 1, 1},
    {"DownWithNoneBelowStays", {0, 0, 1, 1}, 2, -1, 2},
    {"CyclicSkipsDisabled", {1, 0, 1, 0}, 2, 2, 0},
    {"CyclicOnlyCurrentComesBack", {0, 1, 0, 0}, 1, 2, 1},
    {"EmptyProfileStaysAfterFourAdvances", {0, 0, 0, 0}, 0, 2, 0},
    {"FlagMustBeExactlyOne", {1, 7, 1, 0}, 0, 1, 2},
    {"UnknownDirectionStays", {1, 1, 1, 1}, 1, 5, 1},
    {"LevelFromFileAboveRangeCyclesFromZero", {0, 1, 0, 0}, 9, 2, 1},
    {"LevelFromFileAboveRangeStepsDown", {1, 0, 1, 0}, 9, -1, 2},
    {"NegativeLevelFromFileStepsUp", {0, 0, 1, 0}, -5, 1, 2},
    {"NegativeLevelWithNothingEnabledStays", {0, 0, 0, 0}, -5, 2, -5},
};

class DpiStepping : public ProfileTest, public testing::WithParamInterface<StepCase> {};

TEST_P(DpiStepping, MovesToEnabledLevel) {
  SetLevels(GetParam().enabled, GetParam().level);
  // The new level is both returned and stored, and the two have to agree.
  EXPECT_EQ(StepDpiLevel(CurrentProfile, GetParam().direction), GetParam().result);
  EXPECT_EQ(CurrentProfile.DpiLevel, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, DpiStepping, testing::ValuesIn(StepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, SelectDpiLevelOnlyWhenEnabled) {
  SetLevels({1, 0, 1, 0}, 0);
  // Level 1 is disabled and 4 is out of range; both requests leave the current level as it was.
  SelectDpiLevel(1);
  EXPECT_EQ(CurrentProfile.DpiLevel, 0);
  SelectDpiLevel(2);
  EXPECT_EQ(CurrentProfile.DpiLevel, 2);
  SelectDpiLevel(4);
  EXPECT_EQ(CurrentProfile.DpiLevel, 2);
}

TEST_F(ProfileTest, SetDpiStepKeepsTheItemInStep) {
  // The item is 45 + 5 * level + step: level 2 with step 3 gives 45 + 10 + 3 = 58, and level 3
  // with step 4 gives 64.
  SetDpiStep(2, 3);
  EXPECT_EQ(CurrentProfile.DpiStep[2], 3);
  EXPECT_EQ(CurrentProfile.DpiStepItem[2], 58);
  SetDpiStep(0, 0);
  EXPECT_EQ(CurrentProfile.DpiStepItem[0], 45);
  SetDpiStep(3, 4);
  EXPECT_EQ(CurrentProfile.DpiStepItem[3], 64);
}

TEST_F(ProfileTest, TogglesFlipBetweenTheirTwoValues) {
  // LED modes other than 3 go to 3, and 3 goes to 0, so a stray 200 ends at a known mode after one
  // toggle. The macro mode likewise goes to 0 from a nonzero value and to 1 from 0.
  const std::vector<std::pair<std::uint8_t, std::uint8_t>> led = {{0, 3}, {1, 3}, {2, 3}, {3, 0}, {200, 3}};
  for (auto [from, to] : led) {
    CurrentProfile.LedMode = from;
    ToggleLed(CurrentProfile);
    // The cast prints a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(CurrentProfile.LedMode, to) << int(from);
  }
  const std::vector<std::pair<int, int>> macro = {{0, 1}, {1, 0}, {5, 0}, {-1, 0}};
  for (auto [from, to] : macro) {
    CurrentProfile.MacroMode = from;
    ToggleMacroMode();
    EXPECT_EQ(CurrentProfile.MacroMode, to) << from;
  }
}

TEST_F(ProfileTest, ResetToDefaultsGivesTheFactoryProfileWithLoopWhileHeldOffAndTheFactorySpeed) {
  // The fields are first moved away from their defaults, so that a field the reset forgot would
  // show.
  SetButtons({9, 9, 9, 9, 9, 9, 9});
  SetLevels({0, 1, 0, 0}, 1);
  CurrentProfile.MacroMode = 1;
  CurrentProfile.PointerSpeed = 8;
  CurrentProfile.LedMode = 2;
  CurrentProfile.WheelMode = 1;
  ResetToDefaults();
  EXPECT_EQ(GetButtons(), (Buttons{1, 2, 3, 5, 4, 6, 19}));
  EXPECT_EQ(GetEnabled(), (Levels{1, 1, 1, 1}));
  EXPECT_EQ(CurrentProfile.DpiLevel, 0);
  EXPECT_EQ(CurrentProfile.WheelMode, 0);
  EXPECT_EQ(CurrentProfile.LedMode, 0);
  // The items follow from the steps: level 2 with step 4 gives 45 + 10 + 4 = 59.
  const std::array<int, 4> steps = {1, 2, 4, 0}, items = {46, 52, 59, 60};
  for (int l = 0; l < 4; ++l) {
    EXPECT_EQ(CurrentProfile.DpiStep[l], steps[l]);
    // What the mouse was sent stays until a download.
    EXPECT_EQ(driver_.DownloadedDpiStep[l], 0);
    EXPECT_EQ(CurrentProfile.DpiStepItem[l], items[l]);
  }
  EXPECT_EQ(CurrentProfile.MacroMode, 0);
  EXPECT_EQ(CurrentProfile.PointerSpeed, 10);
}

TEST(NextProfile, WrapsFromFiveOrMore) {
  // Five and above wrap to 1; other numbers just grow by one, so 0 gives 1 and -3 gives -2.
  const std::vector<std::pair<int, int>> rows = {{1, 2}, {4, 5}, {5, 1}, {9, 1}, {0, 1}, {-3, -2}};
  for (auto [from, to] : rows) EXPECT_EQ(NextProfileNumber(from), to) << from;
}

}  // namespace
}  // namespace korvane
