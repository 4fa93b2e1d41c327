// The macro page's two lists filled from the macro table: MacroList with the macro names and
// EventList with the events of the selected macro, one line an event and one line a delay:
//
//   line 0   [↓]A          event 0
//   line 1       120ms     the pause after event 0
//   line 2   [↑]A          event 1
//   line 3       95ms      the pause after event 1
//   line 4   [↓]B          event 2
//   ...
//   line 2n-2              event n-1 (its own pause is not shown)
//
// So event k is on line 2k and line l belongs to event l / 2. Everything here runs on the window
// thread and works on MacroPage.Controls; without them (the macro page is not shown) it does
// nothing.
#pragma once

#include <cstdint>
#include <string>

#include "macro/macro_state.h"

namespace korvane {

// "    %dms": four blanks, the delay, "ms".
std::string DelayLineText(std::uint16_t delay);

// MacroList refilled with the names of macros 0..MacroCount-1; then, when there are macros, the
// line of CurrentMacro (the last one when CurrentMacro lies beyond) selected and shown. Without
// macros the other controls keep what they show.
void RefreshMacroList(MacroPageState& page);

// The selection of MacroList becomes CurrentMacro: its name goes into MacroNameEdit and its events
// into EventList. Nothing without a selection. Also what a user's selection change runs.
void SelectMacro(MacroPageState& page);

// EventList refilled with the events of slot index and the key counters cleared and recounted;
// RepeatCountEdit shows the repeat count, enabled, while the macro repeats (repeatMode exactly 1),
// else "1", disabled. A macro without events leaves RepeatCountEdit as it is.
void ShowMacroEvents(MacroPageState& page, int index);

// Appends the lines of event k of slot index: the delay line of event k - 1 first when k > 0,
// then the event line, counted in DownLineCount or UpLineCount (counted also without the page's
// controls, which a recording on another page needs for its press limit). Then asks for a repaint (the
// counters are drawn under the list) and selects the last line with selectLast (a recording
// appends), else line EventListLine.
void AppendEventLines(MacroPageState& page, int index, int k, bool selectLast);

}  // namespace korvane
