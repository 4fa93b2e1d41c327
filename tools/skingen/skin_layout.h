// The one description of the shipped skin: every item's rectangle, text and look. The INI files
// and every picture are made from it, so the pictures and the rectangles always agree.
#pragma once

#include <array>
#include <vector>

#include <QRect>
#include <QSize>
#include <QString>

#include "skin/layout.h"

namespace skingen {

// How an item is drawn in each of the three pictures of its page.
enum class Look {
  None,           // nothing of its own: a text, or a rectangle that another item draws
  Status,         // the status line's field
  Tab,            // page tab
  MinimiseIcon,   // window buttons drawn as icons
  HideIcon,
  CloseIcon,
  Button,         // plain push button
  WarningButton,  // a push button whose text is always red
  PrimaryButton,  // the accent button (apply)
  Segment,        // one cell of a segmented control; arg: 0 first, 1 middle, 2 last
  FunctionField,  // a button's function, a drop-down field
  Toggle,         // on/off switch: down = on
  LevelSelect,    // DPI level selector and its marker; arg: level
  SliderStop,     // one of the five DPI stops
  Scale,          // the DPI values under a slider (hover only)
  Radio,          // a choice of a group; down = chosen
  MouseBadge,     // numbered button on the mouse picture; arg: button
  Check,          // a switch button with a check box; down = on
  Record,         // record / stop
  Counter,        // a small read-only chip
  InfoCard,       // a hover-only card holding texts
  ModeTile,       // LED mode; arg: mode
  Readout,        // a value shown in a chip
  Swatch,         // the LED preview
};

struct SkinItem {
  int number;
  QRect rect;
  QString text;  // Chinese; the English skin's text is EnglishText(text)
  Look look = Look::None;
  int arg = 0;
  bool hugsText = false;  // a title: its width follows its text in each language
};

// A [BUTTONPOS] table: every key from 0 to count - 1 is written; keys without an item are empty.
struct SkinTable {
  const char* file;
  int count;
  std::vector<SkinItem> items;
};

constexpr QSize WindowSize(800, 520);
constexpr int WindowCornerRadius = 16;

const SkinTable& MainItems();
const SkinTable& ColorItems();
const SkinTable& AdvanceItems();
const SkinTable& WarningItems();

// The macro page's controls: [EDIT] 3 RepeatCountEdit, [EDIT] 4 MacroNameEdit,
// [MACRODISPLAY] 1 MacroList, [MACRODISPLAY] 2 EventList.
struct ControlBoxes {
  QRect repeatCountEdit, macroNameEdit, macroList, eventList;
};
const ControlBoxes& MacroControls();

// DPI slider: the stop of step s sits at position (s + 4) % 5 from the left, so the slider reads
// 1200, 1600, 2000, 2400, 3200 from left to right (step 0 is the highest DPI).
int StopPosition(int step);
extern const std::array<const char*, 5> DpiStopLabels;  // by position

// Pop-ups: the first list has MenuRowCount rows, the second up to SubMenuMaskRowCount (function
// catalogue); the window shows width x (rows x height + 1) of each picture.
constexpr QSize MenuRow(194, 28);
constexpr QSize SubMenuRow(170, 28);
constexpr QSize WarningSize(320, 150);

}  // namespace skingen
