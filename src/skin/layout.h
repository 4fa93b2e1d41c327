// The layout model: every clickable or drawn element of the windows is a numbered item read from
// the skin's INI files once at start-up. Item numbers are the INI key numbers; what each one means
// is in layout_items.h.
//
// The tables are one value, SkinLayout, read once at start-up into the window's own (held in
// ui/window_state.h's WindowState) and read by the window thread (W) only; a test reads a fresh
// one. A few items show texts that change (the status line, the record button, the two counters):
// painting draws those from texts it takes for each paint and leaves the tables as the skin gives
// them.
//
//   name            holds                                   writers                  readers
//   MainLayout      skin_main.ini [BUTTONPOS] 0..79         LoadSkinLayout           W (painting,
//   FunctionTexts   skin_main.ini [FUN_STRING] 1..54        LoadSkinLayout           hit tests,
//   ColorLayout     skin_color.ini [BUTTONPOS] 0..11        LoadSkinLayout           the lists,
//   AdvanceLayout   skin_advance.ini [BUTTONPOS] 0..19      LoadSkinLayout           the controls,
//   ControlLayouts  skin_advance.ini [EDIT], [MACRODISPLAY] LoadSkinLayout           the bus's
//   ControlRects    ControlLayouts as rectangles            CompleteSkinLayout       profile names)
//   WarningLayout   LBWarning.ini [BUTTONPOS] 0..2          CompleteSkinLayout
//
// Every table starts empty (all items 0 x 0, no texts).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvane {

// One entry of a [BUTTONPOS] section. It covers left x .. x + width and top y .. y + height, the
// right and bottom edges excluded; an item of size 0 x 0 is never hit.
struct LayoutItem {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string text;

  // Works in 64 bits, so that no value a skin file holds can overflow.
  bool Contains(std::int32_t px, std::int32_t py) const;
};

constexpr int MainItemCount = 80;
constexpr int ColorItemCount = 12;
constexpr int AdvanceItemCount = 20;
constexpr int WarningItemCount = 3;
constexpr int FunctionTextCount = 55;  // entry k names function code k; entry 0 stays empty

// The macro page's four standard controls, in the order of ControlLayouts and ControlRects.
enum ControlIndex { RepeatCountEditIndex = 0, MacroNameEditIndex, MacroListIndex, EventListIndex };
constexpr int ControlCount = 4;
constexpr int RepeatCountEditId = 10004;
constexpr int MacroNameEditId = 10000;
constexpr int MacroListId = 10001;
constexpr int EventListId = 10002;
constexpr std::array<int, ControlCount> ControlIds = {RepeatCountEditId, MacroNameEditId, MacroListId,
                                                      EventListId};

// The controls' boxes as skin_advance.ini gives them ([EDIT] 3 and 4, [MACRODISPLAY] 1 and 2; the
// text is not used) and the same boxes as rectangles, right and bottom edges excluded.
struct ControlRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct SkinLayout {
  std::array<LayoutItem, MainItemCount> MainLayout;
  std::array<LayoutItem, ColorItemCount> ColorLayout;
  std::array<LayoutItem, AdvanceItemCount> AdvanceLayout;
  std::array<LayoutItem, WarningItemCount> WarningLayout;
  std::array<std::string, FunctionTextCount> FunctionTexts;
  std::array<LayoutItem, ControlCount> ControlLayouts;
  std::array<ControlRect, ControlCount> ControlRects;
};

// Start-up reading, before the settings are loaded, in this order: skin_main.ini [BUTTONPOS] 0..79
// into MainLayout, skin_main.ini [FUN_STRING] 1..54 (the first field) into FunctionTexts,
// skin_color.ini [BUTTONPOS] 0..11, skin_advance.ini [BUTTONPOS] 0..19, then skin_advance.ini
// [EDIT] 3 and 4 and [MACRODISPLAY] 1 and 2 into ControlLayouts, all of skin. All files are in
// SkinDirectory. A missing file has already run HandleMissingSkinFile when this returns false;
// start-up must stop.
bool LoadSkinLayout(SkinLayout& skin);

// Start-up reading after the settings are loaded: ControlRects from ControlLayouts, then
// LBWarning.ini [BUTTONPOS] 0..2 into WarningLayout. False as for LoadSkinLayout.
bool CompleteSkinLayout(SkinLayout& skin);

}  // namespace korvane
