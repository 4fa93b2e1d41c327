/*
 * Drives the macro page through fake controls: a test fills an edit box or selects a list line,
 * calls a handler such as AddMacro or DeleteMacro, and compares the table, the lists, the messages
 * and Macro.dat with what is expected. The list selection, the page's CurrentMacro and the global
 * MacroTable with MacroCount have to stay in step, so many tests plant stale values first to see
 * them replaced or left alone. To prove that something was saved, tests clear the table and load
 * the file again.
 */
#include "macro/macro_page.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_controls.h"
#include "macro/macro_file.h"
#include "macro/macro_table.h"

namespace korvane {
namespace {

class MacroPageTest : public MacroPageFixture {
 protected:
  void SetUp() override {
    MacroPageFixture::SetUp();
    OpenPage();
  }

  // AddMacro takes the name from the edit box, not from an argument, so this is typing and
  // pressing the button in one.
  void Add(const std::string& name) {
    nameEdit_.text = name;
    AddMacro(page_);
  }

  // Three macros A, B, C, each with its own events and repeat setting.
  void AddThree() {
    for (const char* name : {"A", "B", "C"}) Add(name);
    for (int i = 0; i < 3; ++i) {
      // These settings go straight into the table after the adds, so Macro.dat does not hold them
      // until something saves again.
      MacroTable[i].SetRepeatMode(1);
      MacroTable[i].SetRepeatCount(static_cast<std::uint16_t>(10 + i));
      MacroTable[i].SetEventCount(static_cast<std::uint8_t>(i + 1));
      // Just the first event is filled. B counts two, so its second one is blank and the event
      // list shows it as "不可录制".
      MacroTable[i].SetEvent(0, static_cast<std::uint8_t>('A' + i), KeyDownAction, 40);
    }
  }
};

TEST_F(MacroPageTest, AddMacroListsANewNameAndSelectsIt) {
  eventList_.lines = {"[↓]A"};
  // Left over in the slot the new macro will take: it must start with no events rather than
  // inherit nine.
  MacroTable[0].SetEventCount(9);
  // The counts under the list of the macro shown before.
  page_.DownLineCount = 5;
  page_.UpLineCount = 4;
  Add("连点");
  EXPECT_EQ(MacroCount, 1);
  EXPECT_EQ(page_.CurrentMacro, 0);
  EXPECT_EQ(MacroTable[0].Name(), u"连点");
  EXPECT_EQ(MacroTable[0].EventCount(), 0);
  EXPECT_EQ(macroList_.lines, std::vector<std::string>{"连点"});
  EXPECT_EQ(macroList_.selection, 0);
  EXPECT_TRUE(eventList_.lines.empty());
  EXPECT_EQ(page_.DownLineCount, 0);
  EXPECT_EQ(page_.UpLineCount, 0);
  EXPECT_EQ(macroList_.focusCount, 1);
}

// The user is told why nothing was added, the name as it is stored.
TEST_F(MacroPageTest, AnExistingNameSelectsThatMacroAddsNothingAndSaysWhy) {
  AddThree();
  ASSERT_TRUE(messages_.empty());
  Add("B");
  EXPECT_EQ(MacroCount, 3);
  EXPECT_EQ(page_.CurrentMacro, 1);
  EXPECT_EQ(macroList_.selection, 1);
  EXPECT_EQ(macroList_.lines.size(), 3u);
  EXPECT_EQ(MacroTable[1].EventCount(), 2);  // untouched
  EXPECT_EQ(messages_, std::vector<std::string>{"已有名为“B”的宏，未新建宏。"});

  messages_.clear();
  Add("b");  // names compare case-sensitively
  EXPECT_EQ(MacroCount, 4);
  EXPECT_EQ(macroList_.selection, 3);
  EXPECT_TRUE(messages_.empty());

  Add("abcdefghijklmnopqrs");
  // Cut to 19 characters this equals the name just added, so it is a duplicate, and the message
  // quotes the cut form.
  Add("abcdefghijklmnopqrsXYZ");
  EXPECT_EQ(MacroCount, 5);
  EXPECT_EQ(messages_, std::vector<std::string>{"已有名为“abcdefghijklmnopqrs”的宏，未新建宏。"});
}

TEST_F(MacroPageTest, AnEmptyNameOrAThirteenthMacroAddsNothing) {
  Add("");
  EXPECT_EQ(MacroCount, 0);
  EXPECT_TRUE(macroList_.lines.empty());
  for (int i = 0; i < 12; ++i) Add("m" + std::to_string(i));
  ASSERT_EQ(MacroCount, 12);
  EXPECT_TRUE(messages_.empty());
  // Moved off the last line, so a refused add that changed the selection would show.
  macroList_.selection = 4;
  Add("m12");
  EXPECT_EQ(MacroCount, 12);
  EXPECT_EQ(macroList_.lines.size(), 12u);
  EXPECT_EQ(macroList_.selection, 4);
  // One empty name, twelve adds and one refusal: 1 + 12 + 1 = 14.
  EXPECT_EQ(macroList_.focusCount, 14);  // the focus moves even when nothing is added
  // A full table says so.
  EXPECT_EQ(messages_, std::vector<std::string>{"已有 12 个宏，宏已满，未新建宏。"});
}

// The name field holds 19 code units; the list shows the name as stored, and typing the long
// name again finds it.
TEST_F(MacroPageTest, ALongNameIsCutToWhatTheRecordHolds) {
  Add("abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(MacroTable[0].Name(), u"abcdefghijklmnopqrs");
  EXPECT_EQ(macroList_.lines, std::vector<std::string>{"abcdefghijklmnopqrs"});
  // Nineteen two-byte units fill bytes 0 to 37; the twentieth, bytes 38 and 39, must stay the
  // terminating NUL.
  EXPECT_EQ(MacroTable[0].Byte(38), 0);
  EXPECT_EQ(MacroTable[0].Byte(39), 0);
  Add("abcdefghijklmnopqrsXYZ");
  EXPECT_EQ(MacroCount, 1);

  // A character outside the BMP is never cut in half.
  Add("123456789012345678\xF0\x9F\x98\x80");
  // Eighteen digits and a surrogate pair make 20 units. Keeping 19 would leave half the pair, so
  // the name ends after 18.
  EXPECT_EQ(MacroTable[1].Name(), u"123456789012345678");
}

TEST_F(MacroPageTest, FindMacroByNameLooksOnlyAtMacrosInUse) {
  AddThree();
  MacroTable[5].SetName(u"hidden");
  EXPECT_EQ(FindMacroByName(u"C"), 2);
  // Not found is reported as MacroCount, here 3, and not as -1, so the result must be compared
  // with the count before it is used as the index of a macro.
  EXPECT_EQ(FindMacroByName(u"c"), 3);
  EXPECT_EQ(FindMacroByName(u"hidden"), 3);
}

TEST_F(MacroPageTest, DeletingTheFirstOfThreeMovesTheOthersDown) {
  AddThree();
  macroList_.Select(0);
  DeleteMacro(driver_, page_);
  EXPECT_EQ(MacroCount, 2);
  EXPECT_EQ(macroList_.lines, (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(macroList_.selection, 0);
  EXPECT_EQ(page_.CurrentMacro, 0);
  EXPECT_EQ(nameEdit_.text, "B");
  EXPECT_EQ(MacroTable[0].Name(), u"B");
  // The count 11 and the code B come from the old slot 1: the whole record moves, not just the
  // name.
  EXPECT_EQ(MacroTable[0].RepeatCount(), 11);
  EXPECT_EQ(MacroTable[0].EventCode(0), 'B');
  EXPECT_EQ(MacroTable[1].Name(), u"C");
  EXPECT_EQ(MacroTable[1].EventCount(), 3);
  // The old last slot gets a fresh header; its name and events stay.
  EXPECT_EQ(MacroTable[2].RepeatMode(), 0);
  EXPECT_EQ(MacroTable[2].RepeatCount(), 1);
  EXPECT_EQ(MacroTable[2].EventCount(), 0);
  EXPECT_EQ(MacroTable[2].Name(), u"C");
  EXPECT_EQ(MacroTable[2].EventCode(0), 'C');
  // The new macro 0 (B, two events) is shown.
  EXPECT_EQ(eventList_.lines, (std::vector<std::string>{"[↓]B", "    40ms", "不可录制"}));
}

TEST_F(MacroPageTest, DeletingALaterMacroSelectsTheOneBefore) {
  AddThree();
  macroList_.Select(2);
  DeleteMacro(driver_, page_);
  EXPECT_EQ(macroList_.lines, (std::vector<std::string>{"A", "B"}));
  // Slot 2 no longer exists, so the selection goes to 2 - 1 = 1; when slot 0 is deleted it stays
  // at 0.
  EXPECT_EQ(macroList_.selection, 1);
  EXPECT_EQ(page_.CurrentMacro, 1);
  EXPECT_EQ(nameEdit_.text, "B");
  EXPECT_EQ(MacroTable[1].Name(), u"B");
  EXPECT_EQ(eventList_.lines, (std::vector<std::string>{"[↓]B", "    40ms", "不可录制"}));
}

TEST_F(MacroPageTest, DeletingTheOnlyMacroEmptiesTheBoxes) {
  Add("A");
  // Both boxes get stale text, so the checks below see them reset and not merely untouched.
  countEdit_.text = "7";
  eventList_.lines = {"stale"};
  DeleteMacro(driver_, page_);
  EXPECT_EQ(MacroCount, 0);
  EXPECT_TRUE(macroList_.lines.empty());
  EXPECT_EQ(nameEdit_.text, "");
  EXPECT_EQ(countEdit_.text, "1");
  // The emptied slot 0 has repeat mode 0, in which the count box shows 1 and cannot be edited.
  EXPECT_FALSE(countEdit_.enabled);
  EXPECT_TRUE(eventList_.lines.empty());  // refilled from the emptied slot 0
}

TEST_F(MacroPageTest, DeleteNeedsASelectedMacroAndNoRecording) {
  AddThree();
  // None of the three refused deletes may refill the event list, so this line must survive to the
  // end.
  eventList_.lines = {"stale"};
  macroList_.selection = -1;
  DeleteMacro(driver_, page_);
  EXPECT_EQ(MacroCount, 3);
  macroList_.Select(1);
  // The selection is valid here, so the running recorder alone has to stop the delete.
  page_.MacroPageRecorder.Start(1);
  DeleteMacro(driver_, page_);
  EXPECT_EQ(MacroCount, 3);
  EXPECT_EQ(macroList_.lines.size(), 3u);
  // A list line that names no macro in the table.
  page_.MacroPageRecorder.Reset();
  macroList_.Append("stray");
  // Index 3 equals MacroCount, one past the last macro, although the list has a line there.
  macroList_.Select(3);
  DeleteMacro(driver_, page_);
  EXPECT_EQ(MacroCount, 3);
  EXPECT_EQ(macroList_.lines.size(), 4u);
  EXPECT_EQ(eventList_.lines, std::vector<std::string>{"stale"});  // no macro was shown
}

// What is typed, what the record keeps and what the box shows afterwards; the last two can differ,
// as "12ab" shows.
struct RepeatRow {
  const char* typed;
  std::uint16_t stored;
  const char* shown;
};

class RepeatCountTest : public MacroPageTest, public testing::WithParamInterface<RepeatRow> {};

TEST_P(RepeatCountTest, IsClampedStoredAndSaved) {
  Add("A");
  Add("B");
  // Adding B left B selected, so this also shows that the count goes to CurrentMacro and not to
  // the selected list line.
  page_.CurrentMacro = 0;  // stored whatever the repeat mode
  countEdit_.text = GetParam().typed;
  SetRepeatCount(page_);
  EXPECT_EQ(countEdit_.text, GetParam().shown);
  EXPECT_EQ(MacroTable[0].RepeatCount(), GetParam().stored);
  ResetMacroState();
  LoadMacroFile(page_, MacroFilePath);
  EXPECT_EQ(MacroCount, 2);
  EXPECT_EQ(MacroTable[0].RepeatCount(), GetParam().stored);
}

// The leading number is held within 1 to 65535, the range of the 16-bit field without 0. The box
// is rewritten when the value had to change: "abc" gives no number and becomes "1", but "12ab"
// reads as 12, is in range and stays as typed. The eleven-digit row must end at the upper limit
// instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Texts, RepeatCountTest,
    testing::Values(RepeatRow{"0", 1, "1"}, RepeatRow{"-5", 1, "1"}, RepeatRow{"abc", 1, "1"},
                    RepeatRow{"", 1, "1"}, RepeatRow{"7", 7, "7"}, RepeatRow{"12ab", 12, "12ab"},
                    RepeatRow{"65535", 65535, "65535"}, RepeatRow{"65536", 65535, "65535"},
                    RepeatRow{"99999999999", 65535, "65535"}));

TEST_F(MacroPageTest, ToggleRepeatModeShowsTheCountOnlyWhileRepeating) {
  Add("A");
  MacroTable[0].SetRepeatCount(5);
  ToggleRepeatMode(page_);
  EXPECT_EQ(MacroTable[0].RepeatMode(), 1);
  EXPECT_EQ(countEdit_.text, "5");
  EXPECT_TRUE(countEdit_.enabled);
  ToggleRepeatMode(page_);
  EXPECT_EQ(MacroTable[0].RepeatMode(), 0);
  // The 1 is for display: the record keeps its 5, ready for when repeating is switched on again.
  EXPECT_EQ(countEdit_.text, "1");
  EXPECT_FALSE(countEdit_.enabled);
  EXPECT_EQ(MacroTable[0].RepeatCount(), 5);
  EXPECT_EQ(repaints_, 2);

  MacroTable[0].SetRepeatMode(2);  // as a file may hold it
  ToggleRepeatMode(page_);
  // A mode of 2 counts as repeating too, so the toggle switches it off instead of setting 1.
  EXPECT_EQ(MacroTable[0].RepeatMode(), 0);
}

TEST_F(MacroPageTest, ImportLoadsShowsAndWritesTheChosenFileAtOnce) {
  // The hook takes the place of the file dialog: a path is a choice, an empty optional a cancel.
  BindHooks({.chooseImportFile = [] { return std::filesystem::path(FIXTURE_DIR) / "example_macro.dat"; }});
  ImportMacros(page_);
  EXPECT_EQ(MacroCount, 1);
  EXPECT_EQ(MacroTable[0].Name(), u"A");
  EXPECT_EQ(macroList_.lines, std::vector<std::string>{"A"});
  EXPECT_EQ(macroList_.selection, 0);
  // The 30 ms after the last event get no line; the list shows the delay between the two events.
  EXPECT_EQ(eventList_.lines, (std::vector<std::string>{"[↓]A", "    120ms", "[↑]A"}));
  EXPECT_EQ(repaints_, 3);  // one for each event line, one after the import
  // The imported macros are in Macro.dat: a program ended now loses none of them.
  ResetMacroState();
  LoadMacroFile(page_, MacroFilePath);
  EXPECT_EQ(MacroCount, 1);
  EXPECT_EQ(MacroTable[0].Name(), u"A");

  BindHooks({.chooseImportFile = [] { return std::optional<std::filesystem::path>(); }});
  // Put out of step with the list on purpose: a cancelled import that still loaded or redrew
  // something would change the count, the list or the repaints.
  MacroCount = 0;
  ImportMacros(page_);
  EXPECT_EQ(MacroCount, 0);
  EXPECT_EQ(macroList_.lines, std::vector<std::string>{"A"});
  EXPECT_EQ(repaints_, 3);
}

TEST_F(MacroPageTest, AFileThatIsNoMacroFileReplacesNothing) {
  AddThree();
  const std::string kept = ReadFile(MacroFilePath);
  const std::filesystem::path picture = dir_ / "photo.jpg";
  std::ofstream(picture, std::ios::binary) << "\xff\xd8\xff\xe0 not macros";
  BindHooks({.chooseImportFile = [picture] { return picture; }});
  // The file has to be judged before it is loaded, since a load replaces MacroCount and the
  // records and the old macros would be lost.
  ImportMacros(page_);
  EXPECT_EQ(MacroCount, 3);
  EXPECT_EQ(ReadFile(MacroFilePath), kept);
  EXPECT_EQ(messages_, std::vector<std::string>{picture.string() + " 不是宏文件，宏未作任何更改。"});
}

TEST_F(MacroPageTest, ExportSavesToTheChosenFile) {
  AddThree();
  const std::string kept = ReadFile(MacroFilePath);
  BindHooks({.chooseExportFile = [this] { return dir_ / "out.dat"; }});
  ExportMacros();
  ResetMacroState();
  LoadMacroFile(page_, dir_ / "out.dat");
  EXPECT_EQ(MacroCount, 3);
  // The 12 was set in the table after the last add, so the export writes what is in memory and
  // does not copy Macro.dat.
  EXPECT_EQ(MacroTable[2].RepeatCount(), 12);
  EXPECT_EQ(ReadFile(MacroFilePath), kept);  // Macro.dat is not the export's
}

TEST_F(MacroPageTest, RestoreDefaultsLoadsShowsAndSavesTheDefaultFile) {
  std::filesystem::copy_file(std::filesystem::path(FIXTURE_DIR) / "example_macro.dat",
                             SkinDirectory / "defMacro.dat");
  AddThree();
  RestoreDefaultMacros(page_);
  EXPECT_EQ(MacroCount, 1);
  EXPECT_EQ(macroList_.lines, std::vector<std::string>{"A"});
  EXPECT_EQ(eventList_.lines.size(), 3u);
  EXPECT_EQ(repaints_, 3);
  // The lines of the three macros saved before stay behind "macroNum" 1, ignored.
  const std::string saved = ReadFile(MacroFilePath);
  const std::string defaults = ReadFile(SkinDirectory / "defMacro.dat");
  EXPECT_EQ(saved.substr(0, defaults.size()), defaults);
  ResetMacroState();
  LoadMacroFile(page_, MacroFilePath);
  EXPECT_EQ(MacroCount, 1);
  EXPECT_EQ(MacroTable[0].Name(), u"A");
}

TEST_F(MacroPageTest, RestoreDefaultsWithTheMacroPageClosedOnlyLoadsAndSaves) {
  std::filesystem::copy_file(std::filesystem::path(FIXTURE_DIR) / "example_macro.dat",
                             SkinDirectory / "defMacro.dat");
  // Null controls mean that the page is closed; the defaults must reach the table and the file
  // without touching a control.
  page_.MacroPage.Controls = nullptr;
  RestoreDefaultMacros(page_);
  EXPECT_EQ(MacroCount, 1);
  EXPECT_TRUE(macroList_.lines.empty());
  EXPECT_EQ(repaints_, 0);
  EXPECT_TRUE(std::filesystem::exists(MacroFilePath));
}

TEST_F(MacroPageTest, RestoreDefaultsWithoutTheDefaultFileSavesNoMacros) {
  AddThree();
  RestoreDefaultMacros(page_);
  EXPECT_EQ(messages_, std::vector<std::string>{"找不到配置文件"});
  EXPECT_EQ(MacroCount, 0);
  const std::string none = "[Macros]\r\nmacroNum=0\r\n";
  // The failed load leaves a count of 0, and that count is then saved. Lines of the three earlier
  // macros may follow it, so just the start of the file is compared.
  EXPECT_EQ(ReadFile(MacroFilePath).substr(0, none.size()), none);
}

}  // namespace
}  // namespace korvane
