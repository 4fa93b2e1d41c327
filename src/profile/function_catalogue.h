// The function catalogue: what every number a button can hold (its FunctionCode) means.
//
//   FunctionCode   offered by (first pop-up row / entry)   DeviceCode sent    host action on a press
//   0              not offered                              0                  none
//   1..5           rows 1..5                                1..5               none (the mouse acts)
//   6              row 6                                    31                 next enabled DPI level, wrapping
//   11..16         row 7, entries 1..6                      7..12              none
//   17 / 18        row 7, entries 7 / 8                     31                 DPI level up / down, no wrap
//   19             row 7, entry 9                           31                 LED toggle
//   21..25         row 8, entries 1..5                      13..17             none
//   26             row 8, entry 6                           31                 volume mute
//   27..30         not offered                              31                 none
//   31..40         row 10, entries 1..10                    31                 shortcuts, shell actions, next profile
//   41..52         row 9, entries 1..n (one per macro)      31                 play macro code - 41
//   7..10, 20, >52, negative                                no report sent     none
//
// DeviceCode 31 (HostFunctionCode) makes the mouse report presses of that button to us instead of
// acting on them.
//
// The function pop-up offers them in a first list of ten rows: rows 1..6 hold function code = row,
// rows 7..10 are categories, each with a second list (FunctionCategories). Every list row shows
// the skin's text of its code (FunctionTexts); a category row shows the text of its own row number.
#pragma once

#include <array>
#include <cstdint>

namespace korvane {

using FunctionCode = std::int32_t;
using DeviceCode = std::uint8_t;

constexpr DeviceCode HostFunctionCode = 31;

// Function codes the program itself gives a meaning to.
constexpr FunctionCode LeftClickFunction = 1;
constexpr FunctionCode DpiCycleFunction = 6;
constexpr FunctionCode DpiUpFunction = 17;
constexpr FunctionCode DpiDownFunction = 18;
constexpr FunctionCode LedToggleFunction = 19;
constexpr FunctionCode VolumeMuteFunction = 26;
constexpr FunctionCode CopyFunction = 31;
constexpr FunctionCode PasteFunction = 32;
constexpr FunctionCode SelectAllFunction = 33;
constexpr FunctionCode UndoFunction = 34;
constexpr FunctionCode CloseWindowFunction = 35;
constexpr FunctionCode ComputerFolderFunction = 36;
constexpr FunctionCode LockFunction = 37;
constexpr FunctionCode CalculatorFunction = 38;
constexpr FunctionCode TerminalFunction = 39;
constexpr FunctionCode NextProfileFunction = 40;
constexpr FunctionCode FirstMacroFunction = 41;  // macro i is 41 + i
constexpr FunctionCode LastMacroFunction = 52;

// DpiCycleDirection values.
constexpr std::int32_t DpiCycleWrap = 2;
constexpr std::int32_t DpiCycleUp = 1;
constexpr std::int32_t DpiCycleDown = -1;

constexpr int MenuRowCount = 10;         // rows of the first list
constexpr int LastDirectRow = 6;         // rows 1..6 hold their own function code
constexpr int SubMenuMaskRowCount = 12;  // rows the skin's second-list pictures hold: the longest list
constexpr int MacroRows = -1;            // a category with one row for each macro (MacroCount)

// A category row of the first list and its second list. Entry a (from 1) of the second list holds
// function code codeBase + a. The second list's top lies topRows rows of the first list below the
// first list's top; a list that endsLevel is placed instead so that its last entry is level with
// its category row.
struct FunctionCategory {
  std::int32_t row;
  int rows;  // or MacroRows
  FunctionCode codeBase;
  int topRows;
  bool endsLevel;
};

constexpr std::array<FunctionCategory, 4> FunctionCategories = {{
    {7, 9, 10, -1, false},                            // mouse functions, 11..19
    {8, 6, 20, 2, false},                             // multimedia, 21..26
    {9, MacroRows, FirstMacroFunction - 1, 0, true},  // macros, 41..
    {10, 10, CopyFunction - 1, 0, false},             // shortcuts, 31..40
}};
constexpr std::int32_t FirstCategoryRow = FunctionCategories.front().row;

// The category of a first-list row, or null for rows 1..6 and anything else.
constexpr const FunctionCategory* CategoryOfRow(std::int32_t row) {
  for (const FunctionCategory& c : FunctionCategories)
    if (c.row == row) return &c;
  return nullptr;
}

// The second list's top, in rows of the first list from the first list's top, for a list of
// `rows` entries.
constexpr int SubMenuTopRows(const FunctionCategory& c, int rows) { return c.endsLevel ? c.row - rows : c.topRows; }

struct DeviceMapping {
  bool hasCode = false;        // false: the download sends no report for such a button
  DeviceCode code = 0;
  std::int32_t direction = 0;  // the DpiCycleDirection of the function
};

DeviceMapping DeviceCodeFor(FunctionCode f);

}  // namespace korvane
