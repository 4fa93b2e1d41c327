#include "executor/function_executor.h"

#include <string>

#include <gtest/gtest.h>

#include "device/feature_reports.h"
#include "executor_fixture.h"
#include "platform/ini/ini_file.h"
#include "profile/settings_file.h"
#include "support/second_mouse_model.h"

namespace korvane {
namespace {

constexpr std::uint8_t A = 'A';

// Lets a finished executor show that nothing more comes.
Calls CallsAfterQuiet(RecordingInjector& injector) {
  std::this_thread::sleep_for(50ms);
  return injector.Calls();
}

using PlayMacroTest = ExecutorFixture;

TEST_F(PlayMacroTest, RepeatModeOnePlaysTheEventsRepeatCountTimesWithTheirDelays) {
  SetMacro(0, 1, 3, {{A, KeyDownAction, 50}, {A, KeyUpAction, 30}});
  InMouse().ButtonFunction[1] = 41;
  Perform(1);
  Calls calls = injector_.Calls();
  Calls expected;
  for (int r = 0; r < 3; ++r) {
    expected.push_back(KeyCall(A, 0x1E, 0));
    expected.push_back(KeyCall(A, 0x1E, KeyEventKeyUp));
  }
  ASSERT_EQ(calls, expected);
  // Each event comes no sooner after the first than the delays before it add up to.
  std::chrono::milliseconds due{0};
  for (std::size_t k = 1; k < calls.size(); ++k) {
    due += k % 2 ? 50ms : 30ms;
    EXPECT_GE(calls[k].time - calls[0].time, due) << "call " << k;
  }
}

struct RepeatRow {
  const char* what;
  std::uint8_t repeatMode;
  std::uint16_t repeatCount;
  std::int32_t macroMode;
  int timesPlayed;
};

class RepeatRuleTest : public ExecutorFixture, public testing::WithParamInterface<RepeatRow> {};

TEST_P(RepeatRuleTest, PlaysTheMacroAsOftenAsItsSettingSays) {
  SetMacro(0, GetParam().repeatMode, GetParam().repeatCount, {{A, KeyDownAction, 0}, {A, KeyUpAction, 0}});
  InMouse().ButtonFunction[1] = 41;
  InMouse().MacroMode = GetParam().macroMode;
  Perform(1);
  EXPECT_EQ(injector_.Calls().size(), 2u * GetParam().timesPlayed);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RepeatRuleTest,
    testing::Values(RepeatRow{"count_zero", 1, 0, 0, 0}, RepeatRow{"once", 0, 5, 0, 1},
                    RepeatRow{"counted", 1, 4, 0, 4}, RepeatRow{"mode_two_counts_too", 2, 2, 0, 2},
                    // The hold mode ignores the macro's setting: 100000 passes without a stop.
                    RepeatRow{"hold_mode", 1, 0, 1, 100000}),
    [](const testing::TestParamInfo<RepeatRow>& info) { return info.param.what; });

TEST_F(PlayMacroTest, InHoldModeTheReleaseReportStopsTheMacroAndFurtherPressesAreIgnored) {
  SetMacro(0, 0, 1, {{A, KeyDownAction, 5}, {A, KeyUpAction, 5}});
  InMouse().ButtonFunction[1] = 41;
  InMouse().ButtonFunction[2] = CopyFunction;
  InMouse().MacroMode = 1;
  PressButton(1);
  ASSERT_TRUE(injector_.WaitForCalls(6, 10s));  // the macro repeats
  PressButton(2);                               // ignored while the macro plays
  Report(0);                                    // the button's release
  ASSERT_TRUE(WaitIdle());
  Calls calls = CallsAfterQuiet(injector_);
  ASSERT_GE(calls.size(), 6u);
  for (std::size_t k = 0; k < calls.size(); ++k)
    EXPECT_EQ(calls[k], KeyCall(A, 0x1E, k % 2 ? KeyEventKeyUp : 0)) << k;
  EXPECT_EQ(driver_.MacroStopRequest, 0);
}

TEST_F(PlayMacroTest, InNormalModeASecondPressStopsTheMacroWithoutItsOwnFunction) {
  SetMacro(0, 1, 65535, {{A, KeyDownAction, 5}, {A, KeyUpAction, 5}});
  InMouse().ButtonFunction[1] = 41;
  InMouse().ButtonFunction[2] = CopyFunction;
  PressButton(1);
  ASSERT_TRUE(injector_.WaitForCalls(4, 10s));
  PressButton(2);
  ASSERT_TRUE(WaitIdle());
  Calls calls = CallsAfterQuiet(injector_);
  EXPECT_LT(calls.size(), 2u * 65535);
  for (std::size_t k = 0; k < calls.size(); ++k)
    EXPECT_EQ(calls[k].vk, A) << "call " << k << " is not the macro's";
}

// Shift, A, the left button and the middle button (as 243) down, A released again: a stop during
// the last pause (long enough for the stop to come in it) lets go of what the macro still holds,
// newest first, and of nothing else.
TEST_F(PlayMacroTest, AStopReleasesWhatTheMacroHoldsNewestFirst) {
  struct Row {
    const char* what;
    std::int32_t macroMode;  // 1: stopped by the button's release, else by a second press
  };
  const Row rows[] = {{"second press", 0}, {"release in hold mode", 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    injector_.Clear();
    SetMacro(0, 0, 1,
             {{160, KeyDownAction, 0}, {A, KeyDownAction, 0}, {MouseLeftCode, KeyDownAction, 0},
              {A, KeyUpAction, 0}, {243, KeyDownAction, 0}, {A, KeyDownAction, 0}, {A, KeyUpAction, 2000}});
    InMouse().ButtonFunction[1] = 41;
    InMouse().MacroMode = row.macroMode;
    PressButton(1);
    ASSERT_TRUE(injector_.WaitForCalls(7, 10s));
    if (row.macroMode == 0) PressButton(1);
    else Report(0);
    ASSERT_TRUE(WaitIdle());
    const Calls calls = CallsAfterQuiet(injector_);
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[7], MouseCall(MouseMiddleUp));
    EXPECT_EQ(calls[8], MouseCall(MouseLeftUp));
    EXPECT_EQ(calls[9], KeyCall(160, 0x2A, KeyEventKeyUp));
    Report(0);  // the buttons let go before the next row
    ASSERT_TRUE(WaitIdle());
  }
}

TEST_F(PlayMacroTest, AMacroThatEndsByItselfLeavesItsKeysAsItsEventsDo) {
  SetMacro(0, 0, 1, {{A, KeyDownAction, 0}});
  InMouse().ButtonFunction[1] = 41;
  Perform(1);
  EXPECT_EQ(CallsAfterQuiet(injector_), Calls{KeyCall(A, 0x1E, 0)});
}

TEST_F(PlayMacroTest, EventsBecomeButtonAndKeyCallsWithScanCodesAndFlags) {
  SetMacro(0, 0, 1,
           {{243, KeyDownAction, 0},        {243, KeyUpAction, 0},        {MouseLeftCode, KeyDownAction, 0},
            {MouseLeftCode, KeyUpAction, 0}, {MouseRightCode, KeyDownAction, 0},
            {MouseRightCode, KeyUpAction, 0}, {MouseMiddleCode, KeyDownAction, 0},
            {44, KeyDownAction, 0},          {44, KeyUpAction, 0},          {92, KeyDownAction, 0},
            {92, KeyUpAction, 0},            {19, KeyDownAction, 0},        {91, KeyDownAction, 0},
            {165, KeyUpAction, 0},           {A, 3, 0},                     {A, 0, 0},
            {150, KeyDownAction, 0}});
  InMouse().ButtonFunction[1] = 41;
  Perform(1);
  const Calls expected = {
      MouseCall(MouseMiddleDown), MouseCall(MouseMiddleUp),     MouseCall(MouseLeftDown),
      MouseCall(MouseLeftUp),     MouseCall(MouseRightDown),    MouseCall(MouseRightUp),
      MouseCall(MouseMiddleDown),
      KeyCall(44, 0x37, KeyEventExtendedKey), KeyCall(44, 0x37, KeyEventExtendedKey | KeyEventKeyUp),
      KeyCall(92, 0x5C, 0),                   KeyCall(92, 0x5C, KeyEventKeyUp),
      KeyCall(19, 0x45, 0),                   KeyCall(91, 0x5B, KeyEventExtendedKey),
      KeyCall(165, 0x38, KeyEventExtendedKey | KeyEventKeyUp),
      KeyCall(150, 0, 0),
  };
  EXPECT_EQ(injector_.Calls(), expected);
}

TEST_F(PlayMacroTest, AMacroWithoutEventsOrOutsideTheTableInjectsNothing) {
  SetMacro(0, 1, 3, {});
  SetMacro(2, 0, 1, {{A, KeyDownAction, 0}});
  MacroCount = 2;  // macro 2 is no longer in use
  InMouse().ButtonFunction[1] = 41;
  InMouse().ButtonFunction[2] = 43;
  InMouse().ButtonFunction[3] = 45;
  for (int b = 1; b <= 3; ++b) Perform(b);
  EXPECT_TRUE(CallsAfterQuiet(injector_).empty());
  PlayMacro(driver_, -1);
  PlayMacro(driver_, 12);
  EXPECT_TRUE(injector_.Calls().empty());
}

using ButtonFunctionTest = ExecutorFixture;

TEST_F(ButtonFunctionTest, VolumeMuteIsPressedAndNeverReleased) {
  InMouse().ButtonFunction[1] = VolumeMuteFunction;
  Perform(1);
  EXPECT_EQ(CallsAfterQuiet(injector_), Calls{KeyCall(VkVolumeMute, 0, 0)});
}

struct ChordRow {
  FunctionCode function;
  std::uint8_t modifier, key, scan;
  bool pause;
};

class ChordTest : public ExecutorFixture, public testing::WithParamInterface<ChordRow> {};

TEST_P(ChordTest, SendsModifierKeyKeyUpModifierUp) {
  const ChordRow& row = GetParam();
  InMouse().ButtonFunction[7] = row.function;
  Perform(7);
  const Calls expected = {KeyCall(row.modifier, 0, 0), KeyCall(row.key, row.scan, 0),
                          KeyCall(row.key, row.scan, KeyEventKeyUp), KeyCall(row.modifier, 0, KeyEventKeyUp)};
  Calls calls = injector_.Calls();
  ASSERT_EQ(calls, expected);
  if (row.pause) {
    EXPECT_GE(calls[2].time - calls[1].time, 20ms);
  }
}

INSTANTIATE_TEST_SUITE_P(Chords, ChordTest,
                         testing::Values(ChordRow{CopyFunction, VkControl, 'C', 0x2E, true},
                                         ChordRow{PasteFunction, VkControl, 'V', 0x2F, true},
                                         ChordRow{SelectAllFunction, VkControl, 'A', 0x1E, true},
                                         ChordRow{UndoFunction, VkControl, 'Z', 0x2C, true},
                                         ChordRow{CloseWindowFunction, VkMenu, 0x73, 0x3E, false}));

TEST_F(ButtonFunctionTest, ShellFunctionsStartTheirPrograms) {
  const FunctionCode functions[] = {ComputerFolderFunction, LockFunction, CalculatorFunction, TerminalFunction};
  for (int b = 1; b <= 4; ++b) InMouse().ButtonFunction[b] = functions[b - 1];
  for (int b = 1; b <= 4; ++b) Perform(b);
  std::vector<ArgumentVector> calls = shell_.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0][0], "xdg-open");
  EXPECT_EQ(calls[1], (ArgumentVector{"loginctl", "lock-session"}));
  EXPECT_EQ(calls[2], ArgumentVector{"gnome-calculator"});
  EXPECT_EQ(calls[3], ArgumentVector{"x-terminal-emulator"});
  EXPECT_TRUE(injector_.Calls().empty());
}

// Buttons 4 and 5 have the hardware indices 5 and 4.
TEST_F(ButtonFunctionTest, ThePressCodeNamesTheButtonByItsHardwareIndex) {
  InMouse().ButtonFunction[4] = VolumeMuteFunction;
  InMouse().ButtonFunction[5] = CopyFunction;
  Report(0xF5);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(injector_.Calls(), Calls{KeyCall(VkVolumeMute, 0, 0)});
}

TEST_F(ButtonFunctionTest, CodesOfNoButtonAndFunctionsWithoutActionDoNothing) {
  for (int b = 1; b <= 7; ++b) InMouse().ButtonFunction[b] = 27 + (b % 4);  // 27..30
  Report(0xF7);  // hardware index 7 is no button
  ASSERT_TRUE(WaitIdle());
  for (int b = 1; b <= 7; ++b) Perform(b);
  EXPECT_TRUE(CallsAfterQuiet(injector_).empty());
  EXPECT_TRUE(shell_.Calls().empty());
  EXPECT_TRUE(mouse_.FeatureReports().empty());
}

class DeviceFunctionTest : public ExecutorFixture {
 protected:
  void SetUp() override {
    ExecutorFixture::SetUp();
    for (int l = 0; l < DpiLevelCount; ++l) {
      InMouse().DpiEnabled[l] = 1;
      driver_.DownloadedDpiStep[l] = static_cast<std::uint8_t>(l + 1);
    }
    driver_.MouseProfile.Record(2, InMouse());
  }

  std::vector<std::uint8_t> LastReportHead() {
    auto reports = mouse_.FeatureReports();
    if (reports.empty()) return {};
    return {reports.back().begin(), reports.back().begin() + 4};
  }

  std::string Saved(const char* key) {
    std::string value;
    GetPrivateProfileString("Config2", key, "", value, 16, ConfigFilePath);
    return value;
  }
};

TEST_F(DeviceFunctionTest, DpiUpAtTheHighestLevelStillSendsAndSavesTheLevel) {
  driver_.DpiCycleDirection[6] = DpiCycleUp;
  InMouse().DpiLevel = 3;
  driver_.DownloadedLedMode = 2;
  Perform(6);
  EXPECT_EQ(InMouse().DpiLevel, 3);
  EXPECT_EQ(LastReportHead(), (std::vector<std::uint8_t>{7, 0x09, 3, DpiLedValue(4, 2)}));
  EXPECT_EQ(Saved("DPI_LEVEL"), "3");
  EXPECT_GE(repaints_, 1);
}

TEST_F(DeviceFunctionTest, DpiCycleWrapsToTheFirstEnabledLevel) {
  driver_.DpiCycleDirection[1] = DpiCycleWrap;
  InMouse().ButtonFunction[1] = DpiCycleFunction;
  InMouse().DpiLevel = 3;
  InMouse().DpiEnabled[0] = 0;
  Perform(1);
  EXPECT_EQ(InMouse().DpiLevel, 1);
  EXPECT_EQ(LastReportHead(), (std::vector<std::uint8_t>{7, 0x09, 1, DpiLedValue(2, 0)}));
  EXPECT_EQ(Saved("DPI_LEVEL"), "1");
}

// A mouse of another model linked by a new search: its press codes pick the button, and the DPI
// step goes out in its report ID and command; today's codes are no press of it.
class SecondShapeFunctionTest : public DeviceFunctionTest {
 protected:
  void SetUp() override {
    DeviceFunctionTest::SetUp();
    driver_.HidSystem = &second_;
    ASSERT_EQ(driver_.FindMouse(), 1);
  }
  void Press(std::uint8_t code) {
    const std::uint8_t report[] = {SecondMouseModel.inputReportId, code};
    driver_.HandleInputReport(SecondMouseModel, report);
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(WaitForSettingsWorker());
  }
  std::vector<std::uint8_t> SecondLastHead() {
    auto reports = second_.FeatureReports();
    if (reports.empty()) return {};
    return {reports.back().begin(), reports.back().begin() + 4};
  }

  KnownModels known_{driver_};
  EmulatedMouse second_{SecondMouseModel};
};

TEST_F(SecondShapeFunctionTest, ItsPressCodesPickTheButton) {
  driver_.DpiCycleDirection[6] = DpiCycleUp;
  InMouse().DpiLevel = 1;
  Press(static_cast<std::uint8_t>(0xE0 + 0x02));  // button 6 is hardware index 2 here
  EXPECT_EQ(InMouse().DpiLevel, 2);
  EXPECT_EQ(SecondLastHead(), (std::vector<std::uint8_t>{4, 0x32, 2, DpiLedValue(3, 0)}));
  EXPECT_TRUE(mouse_.FeatureReports().empty());

  Press(0xF6);  // button 6 of today's mouse: no button of this one
  EXPECT_EQ(InMouse().DpiLevel, 2);
  EXPECT_EQ(second_.FeatureReports().size(), 1u);
}

// The toggled mode is kept as the downloaded one, so a later DPI step does not bring the old
// LED mode back, and the file holds what the mouse shows.
TEST_F(DeviceFunctionTest, LedToggleSendsSavesAndKeepsTheNewMode) {
  InMouse().ButtonFunction[7] = LedToggleFunction;
  InMouse().LedMode = 1;
  driver_.DownloadedLedMode = 1;
  InMouse().DpiLevel = 0;
  Perform(7);
  EXPECT_EQ(InMouse().LedMode, 3);
  EXPECT_EQ(LastReportHead(), (std::vector<std::uint8_t>{7, 0x09, 0, DpiLedValue(1, 3)}));
  EXPECT_EQ(Saved("LED_STATUS"), "3");
  EXPECT_GE(repaints_, 1);

  driver_.DpiCycleDirection[6] = DpiCycleUp;
  Perform(6);
  EXPECT_EQ(LastReportHead(), (std::vector<std::uint8_t>{7, 0x09, 1, DpiLedValue(2, 3)}));
}

// The executor runs at real-time priority: its presses never wait for config.ini. Here a writer
// holds the settings folder's lock; the DPI step is sent and the executor free again while the
// save still waits, and the save then writes the level of its press.
TEST_F(DeviceFunctionTest, APressIsNotHeldUpByTheSettingsFile) {
  driver_.DpiCycleDirection[6] = DpiCycleUp;
  InMouse().DpiLevel = 0;
  {
    IniFileLock busy(ConfigFilePath);
    ASSERT_TRUE(busy.Held());
    PressButton(6);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(LastReportHead(), (std::vector<std::uint8_t>{7, 0x09, 1, DpiLedValue(2, 0)}));
    InMouse().DpiLevel = 3;  // moved on by the window before the save gets its turn
    EXPECT_EQ(Saved("DPI_LEVEL"), "");
  }
  ASSERT_TRUE(WaitForSettingsWorker());
  EXPECT_EQ(Saved("DPI_LEVEL"), "1");
}

struct ProfileRow {
  std::int32_t from, to;
};

class NextProfileTest : public DeviceFunctionTest, public testing::WithParamInterface<ProfileRow> {};

TEST_P(NextProfileTest, LoadsAndDownloadsTheNextProfile) {
  // Profile n in the file has button 7 = LED toggle and DPI level n % 4, button 1 = next profile.
  for (int n = 1; n <= 5; ++n) {
    ResetToDefaults();
    CurrentProfile.ButtonFunction[1] = NextProfileFunction;
    CurrentProfile.DpiLevel = n % 4;
    SaveProfile(ConfigFilePath, n);
  }
  InMouse().ButtonFunction[1] = NextProfileFunction;
  driver_.MouseProfile.Record(GetParam().from, InMouse());
  Perform(1);
  driver_.MouseProfile.WaitIdle();
  EXPECT_EQ(driver_.MouseProfile.Number(), GetParam().to);
  EXPECT_EQ(driver_.MouseProfile.InMouse().DpiLevel, GetParam().to % 4);
  EXPECT_EQ(mouse_.Firmware().dpiLevel, GetParam().to % 4);
  std::string saved;
  GetPrivateProfileString("Init", "CurConfig", "", saved, 8, ConfigFilePath);
  EXPECT_EQ(saved, std::to_string(GetParam().to));
  EXPECT_GE(repaints_, 1);
}

INSTANTIATE_TEST_SUITE_P(Numbers, NextProfileTest,
                         testing::Values(ProfileRow{2, 3}, ProfileRow{4, 5}, ProfileRow{5, 1}, ProfileRow{0, 1},
                                         ProfileRow{7, 1}));

}  // namespace
}  // namespace korvane
