// The function catalogue: what every number a button can hold (its FunctionCode) means, one row a
// code (Functions below, in code order):
//
//   column   meaning
//   code     the FunctionCode, config.ini's K1..K7 value; row k is code k, 0..54
//   device   the DeviceCode the download sends for a button holding it, or NotSent: no report is
//            sent for such a button. HostFunctionCode (31) makes the mouse report presses of that
//            button to us instead of acting on them; 1..17 the mouse performs itself
//   dpiStep  the DpiCycleDirection the download gives the button: 2 next enabled level wrapping,
//            1 up and -1 down without wrap, 0 none
//   menuRow  where the function pop-up offers it: the first list's row 1..10. A code equal to its
//            menuRow is that row of the first list (1..6 assign their code, 7..10 are no function
//            but name the categories); any other code is an entry of that category's second list,
//            the codes of a category one after the other in its entries 1..n. 0: not offered
//   chinese  the name the Chinese skin gives it (skin_main.ini [FUN_STRING]), which the window and
//   english  the pop-ups show; the English skin's name
//   action   what the executor does when the mouse reports a press of a button holding it (None:
//            the mouse acts itself, or nothing happens)
//   keys     the keys of PressKey and KeyChord
//
// Codes above 54 and negative ones have no row: nothing is sent and nothing happens.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/virtual_keys.h"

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

constexpr int NotSent = -1;           // the device column of a code the download sends no report for
constexpr int FunctionRowCount = 55;  // codes 0..54

// What the executor does for a press the mouse reported.
enum class HostAction : std::uint8_t {
  None,
  StepDpi,    // the DPI level by the button's DpiCycleDirection, which the download set from dpiStep
  ToggleLed,  // LED mode 3 (off) and back
  PressKey,   // keys.key pressed and never released
  KeyChord,   // keys.modifier + keys.key, keys.pauseMs between the key's press and release
  OpenComputerFolder,
  LockScreen,
  StartCalculator,
  StartTerminal,
  NextProfile,  // the next of the five profiles, loaded and downloaded
  PlayMacro,    // macro code - FirstMacroFunction, when it exists
};

struct FunctionKeys {
  std::uint8_t modifier = 0;
  std::uint8_t key = 0;
  int pauseMs = 0;
};

struct FunctionRow {
  FunctionCode code = 0;
  int device = NotSent;
  std::int32_t dpiStep = 0;
  std::int32_t menuRow = 0;
  std::string_view chinese;
  std::string_view english;
  HostAction action = HostAction::None;
  FunctionKeys keys = {};
};

// How long a Ctrl shortcut holds its key down.
constexpr int ChordPauseMs = 20;

namespace function_rows {
constexpr int Host = HostFunctionCode;
constexpr FunctionKeys Ctrl(char key) { return {VkControl, static_cast<std::uint8_t>(key), ChordPauseMs}; }
}  // namespace function_rows

// The names are the skin's: the English ones a gamer knows, short enough for the window's function
// fields.
inline constexpr std::array<FunctionRow, FunctionRowCount> Functions = [] {
  using namespace function_rows;
  return std::array<FunctionRow, FunctionRowCount>{{
      // code, device, dpiStep, menuRow, chinese, english, action, keys
      {0, 0, 0, 0, "", ""},  // a missing or zero key
      {1, 1, 0, 1, "左键", "Left click"},
      {2, 2, 0, 2, "右键", "Right click"},
      {3, 3, 0, 3, "中键", "Middle click"},
      {4, 4, 0, 4, "后退", "Back"},
      {5, 5, 0, 5, "前进", "Forward"},
      {6, Host, DpiCycleWrap, 6, "DPI 循环", "DPI cycle", HostAction::StepDpi},
      {7, NotSent, 0, 7, "鼠标功能", "Mouse"},
      {8, NotSent, 0, 8, "多媒体", "Media"},
      {9, NotSent, 0, 9, "宏", "Macro"},
      {10, NotSent, 0, 10, "快捷功能", "Shortcuts"},
      {11, 7, 0, 7, "双击", "Double click"},
      {12, 8, 0, 7, "三连击", "Triple click"},
      {13, 9, 0, 7, "向上滚动", "Scroll up"},
      {14, 10, 0, 7, "向下滚动", "Scroll down"},
      {15, 11, 0, 7, "向左滚动", "Scroll left"},
      {16, 12, 0, 7, "向右滚动", "Scroll right"},
      {17, Host, DpiCycleUp, 7, "DPI 增加", "DPI up", HostAction::StepDpi},
      {18, Host, DpiCycleDown, 7, "DPI 减小", "DPI down", HostAction::StepDpi},
      {19, Host, 0, 7, "灯光开关", "LED on/off", HostAction::ToggleLed},
      {20, NotSent, 0, 0, "无", "None"},
      {21, 13, 0, 8, "播放/暂停", "Media: Play/Pause"},
      {22, 14, 0, 8, "下一曲", "Media: Next"},
      {23, 15, 0, 8, "上一曲", "Media: Previous"},
      {24, 16, 0, 8, "音量增加", "Volume up"},
      {25, 17, 0, 8, "音量减小", "Volume down"},
      {26, Host, 0, 8, "静音", "Mute", HostAction::PressKey, {0, VkVolumeMute, 0}},
      // Reported to us, and nothing is done: kept as the mouse has always been told.
      {27, Host, 0, 0, "无", "None"},
      {28, Host, 0, 0, "无", "None"},
      {29, Host, 0, 0, "无", "None"},
      {30, Host, 0, 0, "无", "None"},
      {31, Host, 0, 10, "复制", "Copy", HostAction::KeyChord, Ctrl('C')},
      {32, Host, 0, 10, "粘贴", "Paste", HostAction::KeyChord, Ctrl('V')},
      {33, Host, 0, 10, "全选", "Select all", HostAction::KeyChord, Ctrl('A')},
      {34, Host, 0, 10, "撤销", "Undo", HostAction::KeyChord, Ctrl('Z')},
      {35, Host, 0, 10, "关闭窗口", "Close window", HostAction::KeyChord, {VkMenu, VkF4, 0}},
      {36, Host, 0, 10, "计算机", "File manager", HostAction::OpenComputerFolder},
      {37, Host, 0, 10, "锁定电脑", "Lock screen", HostAction::LockScreen},
      {38, Host, 0, 10, "计算器", "Calculator", HostAction::StartCalculator},
      {39, Host, 0, 10, "终端", "Terminal", HostAction::StartTerminal},
      {40, Host, 0, 10, "切换配置", "Next profile", HostAction::NextProfile},
      // The window and the pop-up show a macro's own name; these name the slots in the skin.
      {41, Host, 0, 9, "宏 1", "Macro 1", HostAction::PlayMacro},
      {42, Host, 0, 9, "宏 2", "Macro 2", HostAction::PlayMacro},
      {43, Host, 0, 9, "宏 3", "Macro 3", HostAction::PlayMacro},
      {44, Host, 0, 9, "宏 4", "Macro 4", HostAction::PlayMacro},
      {45, Host, 0, 9, "宏 5", "Macro 5", HostAction::PlayMacro},
      {46, Host, 0, 9, "宏 6", "Macro 6", HostAction::PlayMacro},
      {47, Host, 0, 9, "宏 7", "Macro 7", HostAction::PlayMacro},
      {48, Host, 0, 9, "宏 8", "Macro 8", HostAction::PlayMacro},
      {49, Host, 0, 9, "宏 9", "Macro 9", HostAction::PlayMacro},
      {50, Host, 0, 9, "宏 10", "Macro 10", HostAction::PlayMacro},
      {51, Host, 0, 9, "宏 11", "Macro 11", HostAction::PlayMacro},
      {52, Host, 0, 9, "宏 12", "Macro 12", HostAction::PlayMacro},
      {53, NotSent, 0, 0, "无", "None"},
      {54, NotSent, 0, 0, "无", "None"},
  }};
}();

// The row of a code, or null for a code without one.
constexpr const FunctionRow* FunctionRowOf(FunctionCode f) {
  return f >= 0 && f < static_cast<FunctionCode>(Functions.size()) ? &Functions[static_cast<std::size_t>(f)] : nullptr;
}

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

// A category's entries are the codes whose menuRow is its row (the macros' list has one entry for
// each macro instead).
constexpr FunctionCategory CategoryFromFunctions(std::int32_t row, int topRows, bool endsLevel) {
  FunctionCategory c{row, 0, 0, topRows, endsLevel};
  bool macros = false;
  for (const FunctionRow& f : Functions) {
    if (f.menuRow != row || f.code == row) continue;
    if (c.rows == 0) c.codeBase = f.code - 1;
    ++c.rows;
    macros = f.action == HostAction::PlayMacro;
  }
  if (macros) c.rows = MacroRows;
  return c;
}

// Row k is code k, and a category's codes follow each other, as its entries do.
constexpr bool FunctionsAreInListOrder() {
  for (std::size_t k = 0; k < Functions.size(); ++k) {
    const FunctionRow& f = Functions[k];
    if (f.code != static_cast<FunctionCode>(k)) return false;
    if (k > 0 && f.menuRow > LastDirectRow && f.code != f.menuRow && Functions[k - 1].menuRow != f.menuRow &&
        CategoryFromFunctions(f.menuRow, 0, false).codeBase != f.code - 1)
      return false;
  }
  return true;
}
static_assert(FunctionsAreInListOrder());

constexpr std::array<FunctionCategory, 4> FunctionCategories = {{
    CategoryFromFunctions(7, -1, false),  // mouse functions
    CategoryFromFunctions(8, 2, false),   // multimedia
    CategoryFromFunctions(9, 0, true),    // macros
    CategoryFromFunctions(10, 0, false),  // shortcuts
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
