// Editing a macro's events by hand on the macro page: the event list's context menu inserts
// mouse-button presses and releases before or after an event, deletes an event, and opens an
// in-place editor on a delay line whose text becomes the delay when the edit ends.
//
// The right-click step (from the window's message filter, on a right-button release while the
// macro page is shown and no recording runs) notes which line and macro the commands work on:
//
//   line          = (h * s - r.top + p.y) / h   (0 when h is 0)   r the list's screen rectangle,
//                                                                 s its scroll position in lines,
//                                                                 p the pointer, h a line's height
//   EventListLine = line; that line selected (none when it is outside the list)
//   MenuLineCount = the list's lines
//   the menu      only when p lies in r and line < MenuLineCount (or the list is empty)
//   MenuListLine  = the selected line after the menu closed, MenuEvent = MenuListLine / 2
//   MenuMacro     = the selected macro, 11 for a line beyond 11, -1 for none
//
// The chosen command arrives after the step, with these values. Every command does nothing while
// a recording runs and nothing while MenuMacro is -1 (no macro selected: no slot to change).
// Every change of a macro writes Macro.dat at once (an insert, a delete, an edit that stores a
// new delay). Window thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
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

// The line the click names (any value: above, below or beyond the list).
int ClickedLine(const EventListClick& click);

// The right-click step; showMenu opens the event menu and returns when it has closed.
void RightClickStep(const EventListClick& click, const std::function<void()>& showMenu);

// A command chosen in the event menu; other ids are not the event menu's and do nothing.
void EventMenuCommand(int id);

// Inserts (code, action) with delay 30 as event pos of slot i (pos past the events appends) and
// moves EventListLine two lines on. At 254 events: "Overflow!!!" and no change.
void InsertMouseEvent(int i, int pos, std::uint8_t code, std::uint8_t action);

// Command 32781: event MenuEvent of MenuMacro removed (the last one when MenuEvent lies beyond),
// EventListLine two lines back (not below 0), the list refilled.
void DeleteEvent();

// Command 32780: on a delay line (odd EventListLine) the event list's editor opens on it.
void ModifyDelay();

// Ctrl+A on the event list, which opens its editor on the selected line without the menu: on a
// delay line the step notes that line and the selected macro as a right-click would, and answers
// true (the editor may open); anywhere else (an event line, no selection, no macro, a recording)
// false, and the key is to do nothing.
bool KeyboardEditStep();

// After every end of an edit: line EventListLine's text, up to a first "ms", read as a decimal
// number (0 when none), becomes the delay of MenuEvent of MenuMacro, modulo 65536; the list is
// refilled, and Macro.dat written when the delay changed.
void ApplyEditedDelay();

// The delay a line's text gives: "12ms34" 12, "abc" 0, 70000 4464.
std::uint16_t EditedDelayValue(std::string_view text);

}  // namespace korvane
