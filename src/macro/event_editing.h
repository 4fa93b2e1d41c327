// Editing a macro's events by hand on the macro page: the event list's context menu inserts
// mouse-button presses and releases before or after an event, deletes an event, and opens an
// in-place editor on a delay line whose text becomes the delay when the edit ends.
//
// The right-click step (from the window's message filter, on a right-button release while the
// macro page is shown and no recording runs) notes in the filter's EventMenuRecord which line and
// macro the commands work on:
//
//   line          = (h * s - r.top + p.y) / h   (0 when h is 0)   r the list's screen rectangle,
//                                                                 s its scroll position in lines,
//                                                                 p the pointer, h a line's height
//   EventListLine = line; that line selected (none when it is outside the list)
//   lineCount     = the list's lines
//   the menu      only when p lies in r and line < lineCount (or the list is empty)
//   listLine      = the selected line after the menu closed, event = listLine / 2
//   macro         = the selected macro, 11 for a line beyond 11, -1 for none
//
// The chosen command arrives after the step, with that record. Every command does nothing while
// the page's recorder records and nothing while the record's macro is -1 (no macro selected: no
// slot to change). Every change of a macro writes Macro.dat at once (an insert, a delete, an edit
// that stores a new delay). Window thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "macro/macro_record.h"
#include "macro/macro_state.h"

namespace korvane {

constexpr int ModifyDelayCommand = 32780;
constexpr int DeleteEventCommand = 32781;

// The twelve insert commands: before or after the menu's event, which button, press or release.
struct InsertCommand {
  int id;
  bool after;
  std::uint8_t code;
  std::uint8_t action;
};

inline constexpr std::array<InsertCommand, 12> InsertCommands = {{
    {32802, false, MouseLeftCode, KeyDownAction},   {32803, false, MouseLeftCode, KeyUpAction},
    {32804, false, MouseRightCode, KeyDownAction},  {32805, false, MouseRightCode, KeyUpAction},
    {32806, false, MouseMiddleCode, KeyDownAction}, {32807, false, MouseMiddleCode, KeyUpAction},
    {32809, true, MouseLeftCode, KeyDownAction},    {32810, true, MouseLeftCode, KeyUpAction},
    {32811, true, MouseRightCode, KeyDownAction},   {32812, true, MouseRightCode, KeyUpAction},
    {32813, true, MouseMiddleCode, KeyDownAction},  {32814, true, MouseMiddleCode, KeyUpAction},
}};

// A macro reaches at most 254 events by inserting (a record holds 255, a recording 216).
constexpr int MaxInsertedEvents = 254;
inline constexpr char OverflowMessage[] = "Overflow!!!";
// The delay of an inserted event.
constexpr std::uint16_t InsertedEventDelay = 30;

// Where a right-button release happened, against EventList: its client rectangle's top in screen
// coordinates, its first shown line, its line height, the pointer's screen y, and whether the
// pointer lies in the rectangle.
struct EventListClick {
  int top = 0;
  int scroll = 0;
  int lineHeight = 0;
  int y = 0;
  bool inside = false;
};

// What the last right-click on the event list (or Ctrl+A on a delay line) saw, for the commands
// that follow it: the list's lines, its selected line after the menu closed (-1 for none), the
// selected macro (-1 for none, 11 for a line beyond 11) and the event of the selected line. Kept by
// the window's message filter, which takes the click; a fresh record names no macro.
struct EventMenuRecord {
  std::int32_t lineCount = 0;
  std::int32_t listLine = -1;
  std::int32_t macro = -1;
  std::int32_t event = 0;
};

// The line the click names (any value: above, below or beyond the list).
int ClickedLine(const EventListClick& click);

// The right-click step; showMenu opens the event menu and returns when it has closed.
void RightClickStep(MacroPageState& page, EventMenuRecord& menu, const EventListClick& click,
                    const std::function<void()>& showMenu);

// A command chosen in the event menu; other ids are not the event menu's and do nothing.
void EventMenuCommand(MacroPageState& page, const EventMenuRecord& menu, int id);

// Inserts (code, action) with delay 30 as event pos of slot i (pos past the events appends) and
// moves EventListLine two lines on. At 254 events: "Overflow!!!" and no change.
void InsertMouseEvent(MacroPageState& page, int i, int pos, std::uint8_t code, std::uint8_t action);

// Command 32781: the record's event of its macro removed (the last one when the event lies
// beyond), EventListLine two lines back (not below 0), the list refilled.
void DeleteEvent(MacroPageState& page, const EventMenuRecord& menu);

// Command 32780: on a delay line (odd EventListLine) the event list's editor opens on it.
void ModifyDelay(MacroPageState& page, const EventMenuRecord& menu);

// Ctrl+A on the event list, which opens its editor on the selected line without the menu: on a
// delay line the step notes that line and the selected macro in menu as a right-click would, and answers
// true (the editor may open); anywhere else (an event line, no selection, no macro, a recording)
// false, and the key is to do nothing.
bool KeyboardEditStep(MacroPageState& page, EventMenuRecord& menu);

// After every end of an edit: line EventListLine's text, up to a first "ms", gives the delay of
// the record's event of its macro (EditedDelayValue); the list is refilled, so the line shows the
// delay as stored, and Macro.dat is written when the delay changed.
void ApplyEditedDelay(MacroPageState& page, const EventMenuRecord& menu);

// The delay a line's text gives, read as a decimal number after leading blanks (an optional sign,
// the digits up to the first non-digit): "12ms34" 12, 70000 and more 65535, the most a delay
// holds. None for a negative number or no number at all ("-5", "abc"): the old delay stays.
std::optional<std::uint16_t> EditedDelayValue(std::string_view text);

}  // namespace korvane
