// Macro.dat follows every change the user makes to the macro table (the page's actions, a
// recording, the event menu's edits), so that closing the program (or a crash) loses no macro,
// and a file that cannot be written says so.
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_controls.h"
#include "macro/event_editing.h"
#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "macro/recorder.h"
#include "platform/log.h"

namespace korvane {
namespace {

struct TableCopy {
  int count = 0;
  std::vector<std::vector<std::uint8_t>> macros;
};

TableCopy CopyOfTable() {
  TableCopy copy;
  copy.count = MacroCount;
  for (int i = 0; i < copy.count; ++i) {
    std::vector<std::uint8_t> bytes(MacroRecordSize);
    for (std::size_t b = 0; b < MacroRecordSize; ++b) bytes[b] = MacroTable[i].Byte(b);
    copy.macros.push_back(bytes);
  }
  return copy;
}

// What a restarted program would load.
TableCopy TableInMacroFile(MacroPageState& page) {
  const TableCopy kept = CopyOfTable();
  const int current = page.CurrentMacro;
  ResetMacroState();
  LoadMacroFile(page, MacroFilePath);
  TableCopy loaded = CopyOfTable();
  // Back to the table as it was, for the rest of the test.
  ResetMacroState();
  for (int i = 0; i < kept.count; ++i)
    for (std::size_t b = 0; b < MacroRecordSize; ++b) MacroTable[i].SetByte(b, kept.macros[i][b]);
  MacroCount = static_cast<std::int16_t>(kept.count);
  page.CurrentMacro = current;
  return loaded;
}

class MacroSavingTest : public MacroPageFixture {
 protected:
  void SetUp() override {
    MacroPageFixture::SetUp();
    OpenPage();
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    SetLogSink({});
    MacroPageFixture::TearDown();
  }

  void Add(const std::string& name) {
    nameEdit_.text = name;
    AddMacro(page_);
  }

  // Three macros with events of their own, as a recording leaves them, and saved.
  void RecordThree() {
    for (const char* name : {"A", "B", "C"}) Add(name);
    for (int i = 0; i < 3; ++i) {
      MacroTable[i].SetEventCount(2);
      MacroTable[i].SetEvent(0, static_cast<std::uint8_t>('A' + i), KeyDownAction, 40);
      MacroTable[i].SetEvent(1, static_cast<std::uint8_t>('A' + i), KeyUpAction, 25);
    }
    ASSERT_TRUE(MacroTableChanged(page_));
  }

  // Z typed into macro B, the recording ended by stop.
  void RecordIntoB(void (MacroRecorder::*stop)()) {
    macroList_.Select(1);
    page_.MacroPageRecorder.Toggle();
    page_.MacroPageRecorder.RecordKeyMessage(KeyDownMessage, 'Z', 1000);
    page_.MacroPageRecorder.RecordKeyMessage(KeyUpMessage, 'Z', 1040);
    (page_.MacroPageRecorder.*stop)();
    ASSERT_FALSE(page_.MacroPageRecorder.Recording());
    ASSERT_EQ(MacroTable[1].EventCount(), 2);
  }

  std::vector<std::string> log_;
};

struct UserAction {
  const char* what;
  std::function<void()> run;
};

TEST_F(MacroSavingTest, EveryChangeOfTheTableIsInMacroDatAtOnce) {
  const UserAction actions[] = {
      {"create", [this] { Add("D"); }},
      {"delete the first",
       [this] {
         macroList_.Select(0);
         DeleteMacro(driver_, page_);
       }},
      {"delete the last",
       [this] {
         macroList_.Select(2);
         DeleteMacro(driver_, page_);
       }},
      {"delete the only one left",
       [this] {
         for (int n = 0; n < 3; ++n) {
           macroList_.Select(0);
           DeleteMacro(driver_, page_);
         }
       }},
      {"repeat mode", [this] { ToggleRepeatMode(page_); }},
      {"repeat count",
       [this] {
         countEdit_.text = "9";
         SetRepeatCount(page_);
       }},
      {"the stop of a recording", [this] { RecordIntoB(&MacroRecorder::Toggle); }},
      {"a recording ended by the window going", [this] { RecordIntoB(&MacroRecorder::End); }},
      {"an event inserted", [this] { EventMenuCommand(page_, {.macro = 1, .event = 1}, 32811); }},
      {"an event deleted", [this] { EventMenuCommand(page_, {.macro = 1, .event = 0}, DeleteEventCommand); }},
      {"a delay edit kept",
       [this] {
         ShowMacroEvents(page_, 1);
         page_.EventListLine = 1;
         eventList_.lines[1] = "333";
         ApplyEditedDelay(page_, {.macro = 1, .event = 0});
       }},
  };
  for (const UserAction& action : actions) {
    SCOPED_TRACE(action.what);
    ResetMacroState();
    macroList_.Clear();
    std::filesystem::remove(MacroFilePath);
    RecordThree();
    page_.CurrentMacro = 1;
    action.run();
    const TableCopy memory = CopyOfTable();
    const TableCopy file = TableInMacroFile(page_);
    EXPECT_EQ(file.count, memory.count);
    EXPECT_EQ(file.macros, memory.macros);
  }
  EXPECT_TRUE(log_.empty());
}

// A discarded edit ends with the old text, and a kept one ends twice: the same delay stored again
// writes nothing.
TEST_F(MacroSavingTest, ADelayEditThatChangesNothingWritesNothing) {
  RecordThree();
  std::filesystem::remove(MacroFilePath);
  ShowMacroEvents(page_, 1);
  page_.EventListLine = 1;
  ApplyEditedDelay(page_, {.macro = 1, .event = 0});
  EXPECT_FALSE(std::filesystem::exists(MacroFilePath));
}

TEST_F(MacroSavingTest, SelectingAnExistingNameWritesNothing) {
  RecordThree();
  std::filesystem::remove(MacroFilePath);
  Add("B");
  EXPECT_FALSE(std::filesystem::exists(MacroFilePath));
}

TEST_F(MacroSavingTest, AMacroDatThatCannotBeWrittenIsLoggedAndReported) {
  SetAppDirectory(dir_ / "gone");
  Add("A");  // the table changes all the same
  EXPECT_EQ(MacroCount, 1);
  ASSERT_EQ(log_.size(), 1u);
  // The write stops at the writers' lock of Macro.dat's folder: the folder is missing.
  EXPECT_EQ(log_[0], "system: cannot lock " + (dir_ / "gone").string() + ": No such file or directory (errno 2)");
  // The user is told too, in the user's language, with the file's name.
  // The user is told too, in the user's language, with the file's name and the system's reason.
  const std::string reason = std::strerror(ENOENT);
  EXPECT_EQ(messages_, std::vector<std::string>{"无法保存宏到 " + MacroFilePath.string() + "：" + reason + "。"});
  page_.MacroTextTranslation = [](const char*) { return std::string("Could not save the macros to %1: %2."); };

  EXPECT_FALSE(MacroTableChanged(page_));
  EXPECT_EQ(log_.size(), 2u);
  EXPECT_EQ(messages_.back(), "Could not save the macros to " + MacroFilePath.string() + ": " + reason + ".");
  EXPECT_FALSE(SaveMacroFile(dir_ / "gone" / "export.dat"));
  EXPECT_EQ(log_.size(), 3u);
  EXPECT_EQ(messages_.size(), 2u);
}

}  // namespace
}  // namespace korvane
