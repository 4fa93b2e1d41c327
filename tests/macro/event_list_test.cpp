#include "macro/event_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_controls.h"
#include "macro/macro_table.h"

namespace korvane {
namespace {

class EventListTest : public MacroPageFixture {
 protected:
  void SetUp() override {
    MacroPageFixture::SetUp();
    OpenPage();
  }

  // Macros named m0.. in the table, macro i with i + 1 presses of key 'A' + i.
  static void Macros(int count) {
    // With count 3, macro 2 is named m2 and holds three presses of C. From macro 10 on the
    // character after 'm' is no longer a digit (macro 11 is "m;"), but the names stay distinct.
    for (int i = 0; i < count; ++i) {
      MacroTable[i].SetName(u"m" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
      MacroTable[i].SetEventCount(static_cast<std::uint8_t>(i + 1));
      for (int k = 0; k <= i; ++k) MacroTable[i].SetEvent(k, static_cast<std::uint8_t>('A' + i), KeyDownAction, 10);
    }
    MacroCount = static_cast<std::int16_t>(count);
  }
};

// A press and release of A and then of B, as a recording stores them.
TEST_F(EventListTest, FourEventsFillSevenLinesWithTheDelaysOnTheOddLines) {
  MacroTable[0].SetName(u"AB");
  MacroTable[0].SetEventCount(4);
  MacroTable[0].SetEvent(0, 'A', KeyDownAction, 120);
  MacroTable[0].SetEvent(1, 'A', KeyUpAction, 95);
  MacroTable[0].SetEvent(2, 'B', KeyDownAction, 310);
  MacroTable[0].SetEvent(3, 'B', KeyUpAction, 30);
  MacroCount = 1;
  page_.EventListLine = 2;
  ShowMacroEvents(page_, 0);
  EXPECT_EQ(eventList_.lines, (std::vector<std::string>{"[↓]A", "    120ms", "[↑]A", "    95ms", "[↓]B",
                                                         "    310ms", "[↑]B"}));
  EXPECT_EQ(page_.DownLineCount, 2);
  EXPECT_EQ(page_.UpLineCount, 2);
  EXPECT_EQ(eventList_.selection, 2);
  EXPECT_EQ(repaints_, 4);  // the counters change with every event
}

TEST_F(EventListTest, OtherActionsAndUnknownCodesShowTheirNamesOnly) {
  MacroTable[0].SetEventCount(3);
  MacroTable[0].SetEvent(0, 150, KeyDownAction, 0);
  MacroTable[0].SetEvent(1, MouseLeftCode, 7, 65535);
  MacroTable[0].SetEvent(2, 220, KeyUpAction, 1);
  ShowMacroEvents(page_, 0);
  EXPECT_EQ(eventList_.lines, (std::vector<std::string>{"[↓]不可录制", "    0ms", "Left_Key", "    65535ms", "[↑]\\|"}));
  EXPECT_EQ(page_.DownLineCount, 1);
  EXPECT_EQ(page_.UpLineCount, 1);
}

TEST_F(EventListTest, ARefillClearsTheCountersAndSelectsTheLastLineWhileRecording) {
  Macros(3);
  page_.DownLineCount = 40;
  page_.UpLineCount = 40;
  page_.MacroPageRecorder.Start(2);
  ShowMacroEvents(page_, 2);
  EXPECT_EQ(eventList_.lines.size(), 5u);
  EXPECT_EQ(eventList_.selection, 4);
  EXPECT_EQ(page_.DownLineCount, 3);
  EXPECT_EQ(page_.UpLineCount, 0);
}

struct RepeatShownRow {
  std::uint8_t repeatMode;
  const char* shown;
  bool enabled;
};

class RepeatShownTest : public EventListTest, public testing::WithParamInterface<RepeatShownRow> {};

TEST_P(RepeatShownTest, TheCountIsShownOnlyWhileTheModeIsExactlyOne) {
  Macros(1);
  MacroTable[0].SetRepeatCount(25);
  MacroTable[0].SetRepeatMode(GetParam().repeatMode);
  ShowMacroEvents(page_, 0);
  EXPECT_EQ(countEdit_.text, GetParam().shown);
  EXPECT_EQ(countEdit_.enabled, GetParam().enabled);
}

// Modes 2 and 255 behave like 0, so a test for nonzero would not be enough.
INSTANTIATE_TEST_SUITE_P(Modes, RepeatShownTest,
                         testing::Values(RepeatShownRow{0, "1", false}, RepeatShownRow{1, "25", true},
                                         RepeatShownRow{2, "1", false}, RepeatShownRow{255, "1", false}));

TEST_F(EventListTest, AMacroWithoutEventsEmptiesTheListButKeepsTheRepeatCount) {
  Macros(1);
  MacroTable[0].SetEventCount(0);
  eventList_.lines = {"old"};
  countEdit_.text = "9";
  ShowMacroEvents(page_, 0);
  EXPECT_TRUE(eventList_.lines.empty());
  EXPECT_EQ(countEdit_.text, "9");
  ShowMacroEvents(page_, 12);  // no macro slot: nothing to show
  EXPECT_TRUE(eventList_.lines.empty());
}

// currentMacro is the value before the refresh and selected the value after it, brought into 0 to
// macros - 1: 7 of 5 becomes 4, and -4 becomes 0.
struct RefreshRow {
  int macros;
  int currentMacro;
  int selected;
};

class RefreshTest : public EventListTest, public testing::WithParamInterface<RefreshRow> {};

TEST_P(RefreshTest, ListsTheMacrosAndShowsTheOneSelected) {
  Macros(GetParam().macros);
  page_.CurrentMacro = GetParam().currentMacro;
  RefreshMacroList(page_);
  const int s = GetParam().selected;
  ASSERT_EQ(macroList_.Count(), GetParam().macros);
  EXPECT_EQ(macroList_.selection, s);
  EXPECT_EQ(page_.CurrentMacro, s);
  EXPECT_EQ(nameEdit_.text, macroList_.lines[static_cast<std::size_t>(s)]);
  EXPECT_EQ(eventList_.lines.size(), static_cast<std::size_t>(2 * (s + 1) - 1));
}

INSTANTIATE_TEST_SUITE_P(Selections, RefreshTest,
                         testing::Values(RefreshRow{5, 7, 4}, RefreshRow{5, 2, 2}, RefreshRow{1, 0, 0},
                                         RefreshRow{12, 11, 11}, RefreshRow{3, -4, 0}));

TEST_F(EventListTest, RefreshWithoutMacrosLeavesTheOtherControlsAlone) {
  macroList_.lines = {"gone"};
  nameEdit_.text = "name";
  eventList_.lines = {"[↓]A"};
  RefreshMacroList(page_);
  EXPECT_TRUE(macroList_.lines.empty());
  EXPECT_EQ(nameEdit_.text, "name");
  EXPECT_EQ(eventList_.lines, std::vector<std::string>{"[↓]A"});
}

TEST_F(EventListTest, SelectMacroFollowsTheListAndIgnoresNoSelection) {
  Macros(3);
  RefreshMacroList(page_);
  macroList_.Select(1);
  SelectMacro(page_);
  EXPECT_EQ(page_.CurrentMacro, 1);
  EXPECT_EQ(nameEdit_.text, "m1");
  EXPECT_EQ(eventList_.lines.size(), 3u);
  macroList_.Select(-1);
  SelectMacro(page_);
  EXPECT_EQ(page_.CurrentMacro, 1);
  EXPECT_EQ(eventList_.lines.size(), 3u);
}

TEST_F(EventListTest, NothingHappensWhileThePageIsClosed) {
  Macros(2);
  page_.MacroPage.Controls = nullptr;
  RefreshMacroList(page_);
  ShowMacroEvents(page_, 1);
  AppendEventLines(page_, 1, 0, false);
  EXPECT_TRUE(macroList_.lines.empty());
  EXPECT_TRUE(eventList_.lines.empty());
  EXPECT_EQ(repaints_, 0);
}

}  // namespace
}  // namespace korvane
