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
#pragma once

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

struct DeviceMapping {
  bool hasCode = false;        // false: the download sends no report for such a button
  DeviceCode code = 0;
  std::int32_t direction = 0;  // the DpiCycleDirection of the function
};

DeviceMapping DeviceCodeFor(FunctionCode f);

}  // namespace korvane
