// Deleting a macro moves the macros after it down one slot; the buttons bound to macros follow
// them, in memory and in every profile of config.ini, so none plays another macro.
#include "profile/macro_bindings.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "device/profile_switch.h"
#include "support/fake_controls.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "profile/profile.h"

namespace korvane {
namespace {

struct FollowRow {
  FunctionCode bound;
  int deleted;
  int count;
  FunctionCode after;
};

TEST(MacroBindings, EachBindingFollowsItsMacro) {
  const FollowRow rows[] = {
      {41, 1, 3, 41},  // before the deleted one
      {42, 1, 3, 0},   // the deleted one: no function
      {43, 1, 3, 42},  // after it: one slot down
      {44, 1, 3, 44},  // named no macro before, names none after
      {52, 11, 12, 0},
      {52, 0, 12, 51},
      {41, 0, 1, 0},
      {1, 0, 3, 1},    // not a macro
      {40, 0, 3, 40},
      {53, 0, 12, 53},
      {-1, 0, 3, -1},
      {std::numeric_limits<FunctionCode>::min(), 0, 12, std::numeric_limits<FunctionCode>::min()},
      {42, 3, 3, 42},  // no such macro deleted
      {42, -1, 3, 42},
  };
  for (const FollowRow& r : rows)
    EXPECT_EQ(FunctionAfterMacroDelete(r.bound, r.deleted, r.count), r.after)
        << "bound to " << r.bound << ", macro " << r.deleted << " of " << r.count << " deleted";
}

class MacroDeleteBindingsTest : public MacroPageFixture {
 protected:
  void SetUp() override {
    MacroPageFixture::SetUp();
    OpenPage();
    for (const char* name : {"A", "B", "C"}) {
      nameEdit_.text = name;
      AddMacro(page_);
    }
  }

  void SetButtons(std::array<FunctionCode, ButtonCount + 1> codes) {
    for (int b = 1; b <= ButtonCount; ++b) CurrentProfile.ButtonFunction[b] = codes[b];
  }
  std::array<FunctionCode, ButtonCount + 1> Buttons() const {
    std::array<FunctionCode, ButtonCount + 1> codes{};
    for (int b = 1; b <= ButtonCount; ++b) codes[b] = CurrentProfile.ButtonFunction[b];
    return codes;
  }

  void DeleteB() {
    macroList_.Select(1);
    DeleteMacro(driver_, page_);
    ASSERT_EQ(MacroCount, 2);
  }
};

// Macros A, B, C are 41, 42, 43; B is deleted, so C becomes 42.
TEST_F(MacroDeleteBindingsTest, EveryProfileSectionRewritesOnlyItsMacroKeys) {
  CurrentProfileNumber = 9;
  WriteFile(ConfigFilePath,
            "; edited by hand\r\n"
            "[Init]\r\nCurConfig=9\r\n"
            "[Config1]\r\nK1=1\r\nK2=41\r\nK3=42\r\nK4=43\r\nK5=44\r\nK6=6\r\nK7=19\r\nDPI_LEVEL=42\r\n"
            "[Config2]\r\nK1=1\r\nK2=43\r\n"
            "[Config6]\r\nk2=43\r\nK1=1\r\n"
            "[Config9]\r\nK1=1\r\nK3=42\r\n"
            "[Config8]\r\nK1=1\r\nK3=43\r\n"
            "[CfgReset2]\r\nK1=1\r\nK2=43\r\n");
  DeleteB();
  EXPECT_EQ(ReadFile(ConfigFilePath),
            "; edited by hand\r\n"
            "[Init]\r\nCurConfig=9\r\n"
            "[Config1]\r\nK1=1\r\nK2=41\r\nK3=0\r\nK4=42\r\nK5=44\r\nK6=6\r\nK7=19\r\nDPI_LEVEL=42\r\n"
            "[Config2]\r\nK1=1\r\nK2=42\r\n"
            "[Config6]\r\nk2=42\r\nK1=1\r\n"
            "[Config9]\r\nK1=1\r\nK3=0\r\n"  // the current profile's section, wherever it lies
            "[Config8]\r\nK1=1\r\nK3=43\r\n"  // a section no profile number names
            "[CfgReset2]\r\nK1=1\r\nK2=43\r\n");  // the factory presets are never written
}

// Both profiles in memory follow: the window's copy, and the one in the mouse that the executor
// plays from.
TEST_F(MacroDeleteBindingsTest, TheProfilesInMemoryFollowAndStillPlayTheSameMacros) {
  SetButtons({0, 43, 1, 42, 41, 52, 0, 6});
  driver_.MouseProfile.Record(2, CurrentProfile);
  DeleteB();
  for (const Profile* profile : {static_cast<const Profile*>(&CurrentProfile), &driver_.MouseProfile.InMouse()}) {
    SCOPED_TRACE(profile == &CurrentProfile ? "the window's copy" : "the profile in the mouse");
    std::array<FunctionCode, ButtonCount + 1> codes{};
    for (int b = 1; b <= ButtonCount; ++b) codes[b] = profile->ButtonFunction[b];
    EXPECT_EQ(codes, (std::array<FunctionCode, ButtonCount + 1>{0, 42, 1, 0, 41, 52, 0, 6}));
    EXPECT_EQ(MacroTable[profile->ButtonFunction[1] - FirstMacroFunction].Name(), u"C");
    EXPECT_EQ(MacroTable[profile->ButtonFunction[4] - FirstMacroFunction].Name(), u"A");
  }
  EXPECT_FALSE(std::filesystem::exists(ConfigFilePath));  // nothing to rewrite, nothing created
}

// A profile without any left click (only a hand-edited or imported one can be so) gets one on
// the first button that lost its macro; other buttons keep what they do.
TEST_F(MacroDeleteBindingsTest, AProfileWithoutALeftClickGetsOneOnTheFreedButton) {
  SetButtons({0, 2, 42, 3, 42, 43, 6, 19});
  WriteFile(ConfigFilePath, "[Config3]\nK1=42\nK2=2\nK7=42\n[Config4]\nK1=2\nK2=0\n");
  DeleteB();
  EXPECT_EQ(Buttons(), (std::array<FunctionCode, ButtonCount + 1>{0, 2, 1, 3, 0, 42, 6, 19}));
  EXPECT_EQ(ReadFile(ConfigFilePath), "[Config3]\nK1=1\nK2=2\nK7=0\n[Config4]\nK1=2\nK2=0\n");
}

TEST_F(MacroDeleteBindingsTest, DeletingTheLastMacroLeavesTheOthersBound) {
  SetButtons({0, 1, 41, 42, 43, 0, 0, 0});
  macroList_.Select(2);
  DeleteMacro(driver_, page_);
  EXPECT_EQ(Buttons(), (std::array<FunctionCode, ButtonCount + 1>{0, 1, 41, 42, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace korvane
