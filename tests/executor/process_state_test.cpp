#include "executor/process_state.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "device/emulated_mouse.h"
#include "device/window_hooks.h"
#include "macro/macro_page.h"
#include "macro/macro_state.h"
#include "profile/profile_state.h"

namespace korvane {
namespace {

EmulatedMouse Mouse;
// Never set back to zero: the row that uses it compares the count before and after a request, so
// an earlier total does no harm.
int Repaints = 0;

// One process-wide name: how a run leaves it changed, and whether it holds its start-up value.
struct StateRow {
  // Also the source of the test's name, so two rows must still differ once their punctuation and
  // spaces have become underscores.
  std::string name;
  // Has to leave the state where atStart returns false, or the test fails before it reaches the
  // reset it is meant to check.
  std::function<void()> dirty;
  // Called up to three times per test, so a predicate that probes by acting must undo what it did,
  // as the keyboard capture row does with Reset.
  std::function<bool()> atStart;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const StateRow& row, std::ostream* os) { *os << row.name; }

class ProcessStateTest : public testing::TestWithParam<StateRow> {
 protected:
  // A failed ASSERT leaves the test body before its last reset, so the reset here keeps a changed
  // value from reaching the next test.
  void TearDown() override { ResetProcessState(); }
};

TEST_P(ProcessStateTest, ComesBackToItsStartUpValue) {
  ResetProcessState();
  ASSERT_TRUE(GetParam().atStart()) << "not at its start-up value before the test";
  GetParam().dirty();
  // Without this check, a row whose change had no effect would pass even if the reset skipped that
  // state.
  ASSERT_FALSE(GetParam().atStart()) << "the test did not change it";
  ResetProcessState();
  EXPECT_TRUE(GetParam().atStart());
}

const StateRow Rows[] = {
    // profile
    {"CurrentProfile", [] { CurrentProfile.ButtonFunction[7] = 19, CurrentProfile.LedMode = 2; },
     [] { return CurrentProfile.ButtonFunction[7] == 0 && CurrentProfile.LedMode == 0; }},
    {"CurrentProfileNumber", [] { CurrentProfileNumber = 3; }, [] { return CurrentProfileNumber == 0; }},
    // macro
    {"MacroTable", [] { MacroTable[11].SetByte(1063, 9); }, [] { return MacroTable[11].Byte(1063) == 0; }},
    {"BlankMacroRecord", [] { BlankMacroRecord.SetByte(0, 1); }, [] { return BlankMacroRecord.Byte(0) == 0; }},
    {"MacroCount", [] { MacroCount = 12; }, [] { return MacroCount == 0; }},
    // device
    {"window hooks",
     [] {
       WindowHooks hooks;
       hooks.requestRepaint = [] { ++Repaints; };
       BindWindowHooks(hooks);
     },
     [] {
       const int before = Repaints;
       RequestRepaint();
       return Repaints == before;
     }},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite. For example, "DeviceLink handles" becomes DeviceLink_handles, and "workers'
// stop signal" becomes workers__stop_signal, with one underscore for the apostrophe and one for
// the space.
INSTANTIATE_TEST_SUITE_P(EveryName, ProcessStateTest, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<StateRow>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace korvane
