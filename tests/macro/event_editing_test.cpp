#include "macro/event_editing.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "support/fake_controls.h"
#include "support/macro_event.h"

namespace korvane {
namespace {

constexpr int ListTop = 300;
constexpr int LineHeight = 16;

// The five events of macro 0: presses of A..E with delays 100..140.
const std::vector<Event> FiveEvents = {{'A', 1, 100}, {'B', 1, 110}, {'C', 1, 120}, {'D', 1, 130}, {'E', 1, 140}};

class EventEditingTest : public MacroPageFixture {
 protected:
  void SetUp() override {
    MacroPageFixture::SetUp();
    OpenPage();
    page_.MacroPage.BeginEventEdit = [this] { ++edits_; };
    Fill(FiveEvents);
  }

  void Fill(const std::vector<Event>& events) {
    MacroTable[0].SetName(u"M");
    MacroTable[0].SetEventCount(static_cast<std::uint8_t>(events.size()));
    for (std::size_t k = 0; k < events.size(); ++k)
      MacroTable[0].SetEvent(static_cast<int>(k), events[k].code, events[k].action, events[k].delay);
    MacroCount = 1;
    RefreshMacroList(page_);
  }

  // Reads the macro table and not the list, so a test sees what was stored apart from what is
  // shown.
  static std::vector<Event> Events() {
    std::vector<Event> events;
    for (int k = 0; k < MacroTable[0].EventCount(); ++k)
      events.push_back({MacroTable[0].EventCode(k), MacroTable[0].EventAction(k), MacroTable[0].Delay(k)});
    return events;
  }

  // A right-button release over line `line` of the list (not scrolled), the menu noted as shown.
  void RightClick(int line, bool inside = true) {
    RightClickStep(page_, menu_, {ListTop, 0, LineHeight, ListTop + line * LineHeight + 5, inside},
                   [this] { ++menus_; });
  }

  void Choose(int line, int command) {
    RightClick(line);
    EventMenuCommand(page_, menu_, command);
  }

  // The record the window's message filter keeps.
  EventMenuRecord menu_;
  int menus_ = 0;
  int edits_ = 0;
};

TEST(ClickedLineTest, CountsLinesFromTheListsTopAndScrollPosition) {
  struct Case {
    EventListClick click;
    int line;
  };
  for (const Case& c : std::vector<Case>{
           {{100, 0, 16, 100, true}, 0},
           {{100, 0, 16, 131, true}, 1},
           {{100, 0, 16, 132, true}, 2},
           {{100, 3, 16, 100, true}, 3},
           {{100, 0, 0, 180, true}, 0},
           // Above the list: truncated toward zero.
           {{100, 0, 16, 50, false}, -3},
           {{100, 0, 16, 90, false}, 0},
       })
    EXPECT_EQ(ClickedLine(c.click), c.line) << c.click.y << " scroll " << c.click.scroll;
}

TEST_F(EventEditingTest, TheRightClickNotesLineMacroAndEventAndOpensTheMenuOnALine) {
  RightClick(3);
  EXPECT_EQ(menus_, 1);
  EXPECT_EQ(page_.EventListLine, 3);
  EXPECT_EQ(eventList_.selection, 3);
  EXPECT_EQ(menu_.lineCount, 9);
  EXPECT_EQ(menu_.listLine, 3);
  EXPECT_EQ(menu_.macro, 0);
  EXPECT_EQ(menu_.event, 1);
  // Below the last line and outside the list: no menu, but the values follow.
  RightClick(9);
  RightClick(2, false);
  EXPECT_EQ(menus_, 1);
  EXPECT_EQ(page_.EventListLine, 2);
  RightClick(9);
  EXPECT_EQ(eventList_.selection, -1);
  EXPECT_EQ(menu_.listLine, -1);
  EXPECT_EQ(menu_.event, 0);
}

TEST_F(EventEditingTest, AMacroLineBeyond11CountsAs11AndNoSelectionAs_1) {
  macroList_.lines.resize(13);
  macroList_.selection = 12;
  RightClick(0);
  EXPECT_EQ(menu_.macro, 11);
  macroList_.selection = -1;
  RightClick(0);
  EXPECT_EQ(menu_.macro, -1);
  // Without a selected macro no command changes anything.
  EventMenuCommand(page_, menu_, 32802);
  EventMenuCommand(page_, menu_, DeleteEventCommand);
  EventMenuCommand(page_, menu_, ModifyDelayCommand);
  EXPECT_EQ(Events(), FiveEvents);
  EXPECT_EQ(edits_, 0);
}

struct Command {
  const char* name;
  int line;
  int command;
  std::vector<Event> events;
  // Expected both in the EventListLine global and as the list's own selection.
  int selected;
};

class MenuCommandTest : public EventEditingTest, public testing::WithParamInterface<Command> {};

TEST_P(MenuCommandTest, OnAFiveEventMacro) {
  Choose(GetParam().line, GetParam().command);
  EXPECT_EQ(Events(), GetParam().events);
  EXPECT_EQ(page_.EventListLine, GetParam().selected);
  EXPECT_EQ(eventList_.selection, GetParam().selected);
  EXPECT_EQ(eventList_.Count(), 2 * static_cast<int>(GetParam().events.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MenuCommandTest,
    testing::Values(
        Command{"LeftPressBeforeEventLine4",
                4,
                32802,
                {{'A', 1, 100}, {'B', 1, 110}, {240, 1, 30}, {'C', 1, 120}, {'D', 1, 130}, {'E', 1, 140}},
                6},
        Command{"LeftPressAfterEventLine4",
                4,
                32809,
                {{'A', 1, 100}, {'B', 1, 110}, {'C', 1, 120}, {240, 1, 30}, {'D', 1, 130}, {'E', 1, 140}},
                6},
        Command{"MiddleReleaseBeforeTheFirstEvent",
                0,
                32807,
                {{242, 2, 30}, {'A', 1, 100}, {'B', 1, 110}, {'C', 1, 120}, {'D', 1, 130}, {'E', 1, 140}},
                2},
        Command{"RightReleaseAfterTheLastEvent",
                8,
                32812,
                {{'A', 1, 100}, {'B', 1, 110}, {'C', 1, 120}, {'D', 1, 130}, {'E', 1, 140}, {241, 2, 30}},
                10},
        Command{"RightPressAfterDelayLine5",
                5,
                32811,
                {{'A', 1, 100}, {'B', 1, 110}, {'C', 1, 120}, {241, 1, 30}, {'D', 1, 130}, {'E', 1, 140}},
                7},
        Command{"LeftReleaseBeforeDelayLine1",
                1,
                32803,
                {{240, 2, 30}, {'A', 1, 100}, {'B', 1, 110}, {'C', 1, 120}, {'D', 1, 130}, {'E', 1, 140}},
                3},
        Command{"RightPressBeforeEventLine2",
                2,
                32804,
                {{'A', 1, 100}, {241, 1, 30}, {'B', 1, 110}, {'C', 1, 120}, {'D', 1, 130}, {'E', 1, 140}},
                4},
        Command{"RightReleaseBeforeTheLastEvent",
                8,
                32805,
                {{'A', 1, 100}, {'B', 1, 110}, {'C', 1, 120}, {'D', 1, 130}, {241, 2, 30}, {'E', 1, 140}},
                10},
        Command{"MiddlePressBeforeEventLine6",
                6,
                32806,
                {{'A', 1, 100}, {'B', 1, 110}, {'C', 1, 120}, {242, 1, 30}, {'D', 1, 130}, {'E', 1, 140}},
                8},
        Command{"LeftReleaseAfterTheFirstEvent",
                0,
                32810,
                {{'A', 1, 100}, {240, 2, 30}, {'B', 1, 110}, {'C', 1, 120}, {'D', 1, 130}, {'E', 1, 140}},
                2},
        Command{"MiddleReleaseAfterDelayLine7",
                7,
                32814,
                {{'A', 1, 100}, {'B', 1, 110}, {'C', 1, 120}, {'D', 1, 130}, {242, 2, 30}, {'E', 1, 140}},
                9},
        Command{"DeleteOnDelayLine3", 3, DeleteEventCommand,
                {{'A', 1, 100}, {'C', 1, 120}, {'D', 1, 130}, {'E', 1, 140}}, 1},
        Command{"DeleteTheLastEvent", 8, DeleteEventCommand,
                {{'A', 1, 100}, {'B', 1, 110}, {'C', 1, 120}, {'D', 1, 130}}, 6},
        Command{"DeleteTheFirstEvent", 0, DeleteEventCommand,
                {{'B', 1, 110}, {'C', 1, 120}, {'D', 1, 130}, {'E', 1, 140}}, 0},
        Command{"AnUnknownCommand", 4, 32808, FiveEvents, 4}),
    [](const testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

TEST_F(EventEditingTest, AddAfterOnAnEmptyListInsertsEvent0AndSelectsLine0) {
  Fill({});
  ASSERT_TRUE(eventList_.lines.empty());
  page_.EventListLine = 8;
  Choose(0, 32813);
  EXPECT_EQ(menus_, 1);
  EXPECT_EQ(Events(), (std::vector<Event>{{242, 1, 30}}));
  EXPECT_EQ(page_.EventListLine, 0);
  EXPECT_EQ(eventList_.lines, std::vector<std::string>{"[↓]Middle_Key"});
  EXPECT_EQ(eventList_.selection, 0);
}

TEST_F(EventEditingTest, DeletingTheOnlyEventLeavesAnEmptyList) {
  Fill({{'A', 1, 0}});
  Choose(0, DeleteEventCommand);
  EXPECT_EQ(MacroTable[0].EventCount(), 0);
  EXPECT_TRUE(eventList_.lines.empty());
  EXPECT_EQ(page_.EventListLine, 0);
  // Once more on the empty list: the count stays 0.
  Choose(0, DeleteEventCommand);
  EXPECT_EQ(MacroTable[0].EventCount(), 0);
}

TEST_F(EventEditingTest, A253EventMacroTakesExactlyOneMoreInsert) {
  Fill(std::vector<Event>(253, {'A', 1, 5}));
  Choose(0, 32802);
  EXPECT_EQ(MacroTable[0].EventCount(), 254);
  EXPECT_EQ(MacroTable[0].EventCode(0), MouseLeftCode);
  EXPECT_TRUE(messages_.empty());
  Choose(0, 32809);
  EXPECT_EQ(MacroTable[0].EventCount(), 254);
  EXPECT_EQ(MacroTable[0].EventCode(1), 'A');
  EXPECT_EQ(messages_, std::vector<std::string>{"Overflow!!!"});
  EXPECT_EQ(page_.EventListLine, 0);
}

TEST_F(EventEditingTest, NothingWhileRecording) {
  RightClick(3);
  page_.MacroPageRecorder.Start(0);
  for (const InsertCommand& command : InsertCommands) EventMenuCommand(page_, menu_, command.id);
  EventMenuCommand(page_, menu_, DeleteEventCommand);
  EventMenuCommand(page_, menu_, ModifyDelayCommand);
  EXPECT_EQ(Events(), FiveEvents);
  EXPECT_EQ(page_.EventListLine, 3);
  EXPECT_EQ(edits_, 0);
}

TEST_F(EventEditingTest, ModifyDelayOpensTheEditorOnDelayLinesOnly) {
  struct Case {
    int line;
    int edits;
  };
  for (const Case& c : std::vector<Case>{{3, 1}, {4, 0}, {0, 0}, {7, 1}, {8, 0}}) {
    edits_ = 0;
    Choose(c.line, ModifyDelayCommand);
    EXPECT_EQ(edits_, c.edits) << "line " << c.line;
  }
  Fill({});
  edits_ = 0;
  Choose(0, ModifyDelayCommand);
  page_.EventListLine = 1;
  EventMenuCommand(page_, menu_, ModifyDelayCommand);
  EXPECT_EQ(edits_, 0);
}

// A delay holds 0..65535 ms. The edited line's number is stored when it fits, a larger one as
// 65535; a negative number or none keeps the old delay. The line then shows what was stored, and
// Macro.dat holds it at once.
TEST_F(EventEditingTest, AnEditedDelayLineStoresItsNumberWithinTheDelaysRangeAndShowsIt) {
  struct Case {
    const char* text;
    std::uint16_t delay;  // event 1's delay afterwards (it was 110)
  };
  for (const Case& c : std::vector<Case>{{"250", 250},
                                         {"    120ms", 120},
                                         {"12ms34", 12},
                                         {"1000 ms", 1000},
                                         {"+7", 7},
                                         {"0", 0},
                                         {"-0", 0},
                                         {"65535", 65535},
                                         {"65536", 65535},
                                         {"70000", 65535},
                                         {"99999999", 65535},
                                         {"99999999999999999999", 65535},
                                         {"-5", 110},
                                         {"-99999999", 110},
                                         {"abc-", 110},
                                         {"abc", 110},
                                         {"", 110},
                                         {"   ", 110},
                                         {"-", 110},
                                         {"ms500", 110}}) {
    MacroTable[0].SetDelay(1, 110);
    ASSERT_TRUE(MacroTableChanged(page_));
    RightClick(3);
    eventList_.lines[3] = c.text;
    ApplyEditedDelay(page_, menu_);
    EXPECT_EQ(MacroTable[0].Delay(1), c.delay) << c.text;
    EXPECT_EQ(eventList_.lines[3], "    " + std::to_string(c.delay) + "ms") << c.text;
    EXPECT_EQ(eventList_.selection, 3) << c.text;
    // Event 1 of macro "M" (code 66, a press) in Macro.dat: its delay low byte, then high byte.
    std::string group = "066001";
    AppendThreeDigits(group, static_cast<std::uint8_t>(c.delay & 0xFF));
    AppendThreeDigits(group, static_cast<std::uint8_t>(c.delay >> 8));
    EXPECT_NE(ReadFile(MacroFilePath).find(group), std::string::npos) << c.text;
  }
  EXPECT_TRUE(messages_.empty());
}

// Ctrl+A opens the editor on the selected line without a right-click: on a delay line the edit
// is the selected macro's, also before any right-click (no macro noted yet).
TEST_F(EventEditingTest, CtrlAOnADelayLineEditsThatDelayOfTheSelectedMacro) {
  ASSERT_EQ(menu_.macro, -1);
  eventList_.Select(5);
  ASSERT_TRUE(KeyboardEditStep(page_, menu_));
  eventList_.lines[5] = "250";
  ApplyEditedDelay(page_, menu_);
  EXPECT_EQ(MacroTable[0].Delay(2), 250);
  EXPECT_EQ(eventList_.lines[5], "    250ms");
  EXPECT_NE(ReadFile(MacroFilePath).find("067001250000"), std::string::npos);

  struct Case {
    const char* what;
    int line;
    int macro;
    bool recording;
  };
  const Case refused[] = {
      {"an event line", 4, 0, false}, {"no line", -1, 0, false}, {"no macro", 3, -1, false}, {"recording", 3, 0, true}};
  for (const Case& c : refused) {
    eventList_.Select(c.line);
    macroList_.Select(c.macro);
    c.recording ? page_.MacroPageRecorder.Start(0) : page_.MacroPageRecorder.Reset();
    EXPECT_FALSE(KeyboardEditStep(page_, menu_)) << c.what;
  }
}

}  // namespace
}  // namespace korvane
