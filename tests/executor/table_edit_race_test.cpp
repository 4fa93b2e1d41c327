// The executor plays from the macro table while the window thread edits, reloads and saves it.
// Run under ThreadSanitizer, this shows that every byte they share is shared safely.
#include <gtest/gtest.h>

#include "support/fake_controls.h"
#include "executor_fixture.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"

namespace korvane {
namespace {

using TableEditRaceTest = ExecutorFixture;

TEST_F(TableEditRaceTest, PlayingWhileTheTableIsEditedIsSafe) {
  SetMacro(0, 0, 1, {{'A', KeyDownAction, 1}, {'A', KeyUpAction, 1}, {MouseLeftCode, KeyDownAction, 0}});
  SetMacro(1, 1, 3, {{'B', KeyDownAction, 0}, {'B', KeyUpAction, 1}});
  SaveMacroFile(MacroFilePath);
  InMouse().ButtonFunction[1] = 41;
  InMouse().ButtonFunction[2] = 42;
  InMouse().MacroMode = 1;

  FakeEdit name, count;
  FakeList macros, events;
  MacroPageControls controls{name, count, macros, events};
  MacroPageState page;
  page.MacroPage.Controls = &controls;
  for (int round = 0; round < 40; ++round) {
    PressButton(1 + round % 2);
    name.text = "m" + std::to_string(round);
    AddMacro(page);
    MacroTable[round % 3].SetEvent(round % 5, static_cast<std::uint8_t>('C' + round % 20), KeyDownAction, 1);
    MacroTable[round % 3].SetEventCount(static_cast<std::uint8_t>(1 + round % 6));
    macros.Select(0);
    DeleteMacro(driver_, page);
    if (round % 10 == 0) LoadMacroFile(page, MacroFilePath);
    if (round % 10 == 5) SaveMacroFile(dir_ / "copy.dat");
    Report(0);  // release: ends the hold-mode macro
    ASSERT_TRUE(WaitIdle());
  }
  EXPECT_FALSE(injector_.Calls().empty());
}

}  // namespace
}  // namespace korvane
