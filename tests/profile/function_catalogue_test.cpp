/*
 * Checks the tables that tie function codes to mouse reports, host actions, names and the pop-up
 * lists. One suite compares DeviceCodeFor with a table written out by hand; the others walk
 * Functions and FunctionCategories and check that their fields agree with one another. A new row
 * that breaks such a rule fails with its code in the message. The tests only read the tables, so
 * they need no fixture and no order.
 */
#include "profile/function_catalogue.h"

#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "macro/macro_state.h"
#include "platform/virtual_keys.h"

namespace korvane {
namespace {

// Device code 31 is shared by many functions. Among them the direction sets apart 6 (2), 17 (1)
// and 18 (-1); it is 0 in every other row.
struct CatalogueRow {
  FunctionCode function;
  bool hasCode;
  int code;
  int direction;
};

// Every code from -1 to 54, with what the download sends for it.
const CatalogueRow Catalogue[] = {
    {-1, false, 0, 0}, {0, true, 0, 0},   {1, true, 1, 0},   {2, true, 2, 0},   {3, true, 3, 0},
    {4, true, 4, 0},   {5, true, 5, 0},   {6, true, 31, 2},  {7, false, 0, 0},  {8, false, 0, 0},
    {9, false, 0, 0},  {10, false, 0, 0}, {11, true, 7, 0},  {12, true, 8, 0},  {13, true, 9, 0},
    {14, true, 10, 0}, {15, true, 11, 0}, {16, true, 12, 0}, {17, true, 31, 1}, {18, true, 31, -1},
    {19, true, 31, 0}, {20, false, 0, 0}, {21, true, 13, 0}, {22, true, 14, 0}, {23, true, 15, 0},
    {24, true, 16, 0}, {25, true, 17, 0}, {26, true, 31, 0}, {27, true, 31, 0}, {28, true, 31, 0},
    {29, true, 31, 0}, {30, true, 31, 0}, {31, true, 31, 0}, {32, true, 31, 0}, {33, true, 31, 0},
    {34, true, 31, 0}, {35, true, 31, 0}, {36, true, 31, 0}, {37, true, 31, 0}, {38, true, 31, 0},
    {39, true, 31, 0}, {40, true, 31, 0}, {41, true, 31, 0}, {42, true, 31, 0}, {43, true, 31, 0},
    {44, true, 31, 0}, {45, true, 31, 0}, {46, true, 31, 0}, {47, true, 31, 0}, {48, true, 31, 0},
    {49, true, 31, 0}, {50, true, 31, 0}, {51, true, 31, 0}, {52, true, 31, 0}, {53, false, 0, 0},
    {54, false, 0, 0},
};

void PrintTo(const CatalogueRow& row, std::ostream* os) { *os << "function " << row.function; }

class CatalogueTest : public testing::TestWithParam<CatalogueRow> {};

TEST_P(CatalogueTest, MapsFunctionToDeviceCode) {
  const CatalogueRow& row = GetParam();
  DeviceMapping m = DeviceCodeFor(row.function);
  EXPECT_EQ(m.hasCode, row.hasCode);
  // Without a code the code field has no meaning and is not compared, but the direction must still
  // be 0 as in the table.
  if (row.hasCode) {
    EXPECT_EQ(m.code, row.code);
  }
  EXPECT_EQ(m.direction, row.direction);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, CatalogueTest, testing::ValuesIn(Catalogue),
                         [](const testing::TestParamInfo<CatalogueRow>& info) {
                           // googletest allows only letters, digits and underscores in a test
                           // name, so -1 becomes "Minus1".
                           int f = info.param.function;
                           return f < 0 ? "Minus" + std::to_string(-f) : "Code" + std::to_string(f);
                         });

TEST(Catalogue, FarOutsideTheTableHasNoCode) {
  // 256 cut down to a byte would be 0, which does have a code, so this also catches a look-up that
  // narrows its argument.
  for (FunctionCode f : {100, 255, 256, -31, 2147483647})
    EXPECT_FALSE(DeviceCodeFor(f).hasCode) << f;
}

// --- The rows themselves ------------------------------------------------------------------------

bool Offered(const FunctionRow& f) { return f.menuRow != 0 && (f.code != f.menuRow || f.code <= LastDirectRow); }

TEST(FunctionRows, EachCodeHasOneRowAndIsFoundByIt) {
  std::set<FunctionCode> codes;
  for (const FunctionRow& f : Functions) {
    EXPECT_TRUE(codes.insert(f.code).second) << "two rows for " << f.code;
    // Compares addresses: the look-up must return the table's own row, not a copy or another row
    // with equal fields.
    EXPECT_EQ(FunctionRowOf(f.code), &f) << f.code;
  }
  // One below the first code, one past the last, and the largest int: each must give null instead
  // of reading outside the table.
  for (FunctionCode f : {-1, static_cast<FunctionCode>(Functions.size()), 2147483647})
    EXPECT_EQ(FunctionRowOf(f), nullptr) << f;
}

// A host action is only ever reached through a press the mouse reports, and an offered function
// the mouse reports must do something.
TEST(FunctionRows, HostActionsAndTheHostDeviceCodeGoTogether) {
  for (const FunctionRow& f : Functions) {
    if (f.action != HostAction::None) {
      EXPECT_EQ(f.device, HostFunctionCode) << "the mouse never reports " << f.code;
    }
    // Offered leaves out rows without a menu row, and those past LastDirectRow whose code equals
    // their menu row. Such rows may therefore lack an action.
    if (Offered(f) && f.device == HostFunctionCode) {
      EXPECT_NE(f.action, HostAction::None) << "offered, reported and then nothing: " << f.code;
    }
    // Comparing the two conditions checks both ways: a DPI action needs a step, and a step on any
    // other action is an error.
    EXPECT_EQ(f.action == HostAction::StepDpi, f.dpiStep != 0) << f.code;
  }
}

TEST(FunctionRows, KeyActionsNameKeysTheInjectorsCanSend) {
  for (const FunctionRow& f : Functions) {
    // Only these two actions send keys, so the keys of other rows are not checked.
    if (f.action != HostAction::PressKey && f.action != HostAction::KeyChord) continue;
    // A result of 0 means the key has no counterpart. Both forms are needed, because one injector
    // takes evdev codes and another takes keysyms.
    EXPECT_NE(VirtualKeyToEvdev(f.keys.key), 0) << f.code;
    EXPECT_NE(VirtualKeyToKeysym(f.keys.key), 0u) << f.code;
    if (f.action == HostAction::KeyChord) {
      EXPECT_NE(VirtualKeyToEvdev(f.keys.modifier), 0) << f.code;
      EXPECT_NE(VirtualKeyToScanCode(f.keys.key), 0) << "a chord's key carries its scan code: " << f.code;
    }
  }
}

TEST(FunctionRows, MacroRowsAreTheMacroSlotsInOrder) {
  int macros = 0;
  for (const FunctionRow& f : Functions) {
    if (f.action != HostAction::PlayMacro) continue;
    // The counter rises only on macro rows, so their codes must follow one another in table order
    // without a gap.
    EXPECT_EQ(f.code, FirstMacroFunction + macros) << "macro i is code 41 + i";
    ++macros;
  }
  EXPECT_EQ(macros, MacroSlotCount);
  EXPECT_EQ(FirstMacroFunction + macros - 1, LastMacroFunction);
}

// The skin's [FUN_STRING] entry k is written from row k in each language: entry 0 stays empty,
// every other one has a name, and a comma would end the INI value's text field.
TEST(FunctionRows, EveryCodeButZeroHasANameInBothLanguages) {
  for (const FunctionRow& f : Functions) {
    for (std::string_view name : {f.chinese, f.english}) {
      // Equality checks both ways: code 0 must have no name, and any other code must have one.
      EXPECT_EQ(name.empty(), f.code == 0) << f.code;
      EXPECT_EQ(name.find(','), std::string_view::npos) << f.code;
    }
  }
}

// --- The pop-up's categories ---------------------------------------------------------------------

constexpr int MacroSlots = LastMacroFunction - FirstMacroFunction + 1;

TEST(PopUpCategories, EveryOfferedCodeIsOfferedOnceAndReachesTheMouse) {
  std::set<FunctionCode> offered;
  // Collects each code as the pop-up reaches it, failing on a repeat and on a code for which the
  // mouse would get no report.
  const auto offer = [&offered](FunctionCode f) {
    EXPECT_TRUE(offered.insert(f).second) << "offered twice: " << f;
    EXPECT_TRUE(DeviceCodeFor(f).hasCode) << "no report for: " << f;
  };
  // Direct rows need no second list: the row number is itself the function code.
  for (int row = 1; row <= LastDirectRow; ++row) offer(row);
  for (const FunctionCategory& c : FunctionCategories) {
    // MacroRows is a marker, not a count, so the number of macro slots takes its place.
    const int rows = c.rows == MacroRows ? MacroSlots : c.rows;
    // Entries count from 1, so entry a of a category has the code codeBase + a and codeBase itself
    // is not offered.
    for (int a = 1; a <= rows; ++a) offer(c.codeBase + a);
  }
  // Every code the program acts on is somewhere in the lists.
  for (FunctionCode f : {DpiCycleFunction, DpiUpFunction, DpiDownFunction, LedToggleFunction, VolumeMuteFunction,
                         CopyFunction, TerminalFunction, NextProfileFunction, FirstMacroFunction, LastMacroFunction})
    EXPECT_TRUE(offered.count(f)) << f;
}

TEST(PopUpCategories, CategoriesFillTheFirstListAfterTheDirectRowsAndFitTheSkinsPictures) {
  // Runs from 0 to one past the last row, so both ends outside the list are shown to give no
  // category.
  for (std::int32_t row = 0; row <= MenuRowCount + 1; ++row) {
    const bool category = row > LastDirectRow && row <= MenuRowCount;
    EXPECT_EQ(CategoryOfRow(row) != nullptr, category) << row;
    if (category) {
      EXPECT_EQ(CategoryOfRow(row)->row, row);
    }
  }
  for (const FunctionCategory& c : FunctionCategories)
    EXPECT_LE(c.rows == MacroRows ? MacroSlots : c.rows, SubMenuMaskRowCount) << c.row;
}

struct PlacementRow {
  std::int32_t category;
  int rows;
  int topRows;
};

// The second list's top in first-list rows: one above, two below, level with the first list, or
// (macros) ending level with its own row.
const PlacementRow Placements[] = {
    {7, 9, -1}, {8, 6, 2}, {9, 1, 8}, {9, 5, 4}, {9, 12, -3}, {10, 10, 0},
};

// For category 9 the top is 9 minus the number of rows: 5 rows start at 4, and 12 rows start at
// -3, above the first list. The other categories in the table are placed by a fixed offset.
TEST(PopUpCategories, SecondListsGoWhereTheirCategorySays) {
  for (const PlacementRow& p : Placements) {
    const FunctionCategory* c = CategoryOfRow(p.category);
    // Ends the test here, since the next line dereferences the pointer.
    ASSERT_NE(c, nullptr) << p.category;
    EXPECT_EQ(SubMenuTopRows(*c, p.rows), p.topRows) << p.category << " with " << p.rows << " rows";
  }
}

}  // namespace
}  // namespace korvane
