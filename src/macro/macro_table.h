// The process-wide macro table: 12 macro slots and the blank record, the number of macros in use
// and the selected one. Macro i is the button function 41 + i, so a button names a slot; a delete
// moves the buttons' bindings along with the macros (profile/macro_bindings.h).
//
// The window thread edits the table while the executor plays from it; MacroCount and every byte
// of the records are atomics (see macro_record.h). CurrentMacro is the window thread's alone.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "macro/macro_record.h"

namespace korvane {

constexpr int MacroSlotCount = 12;
constexpr int BlankMacroSlot = 12;

// Slots 0..11 hold macros; slot 12, BlankMacroRecord, stays all zero and is copied over a macro
// when a recording starts. Slots at or above MacroCount keep what they last held, unlisted.
extern std::array<MacroRecord, MacroSlotCount + 1> MacroTable;
extern MacroRecord& BlankMacroRecord;

// Macros in use: slots 0..MacroCount-1, never more than 12.
extern std::atomic<std::int16_t> MacroCount;
// The macro selected in the macro list.
extern std::int32_t CurrentMacro;

// Whether i names one of the 12 macro slots (in use or not).
constexpr bool IsMacroSlot(std::int32_t i) { return i >= 0 && i < MacroSlotCount; }

// The first slot 0..MacroCount-1 whose name equals name exactly (case-sensitive); MacroCount when
// none does.
int FindMacroByName(std::u16string_view name);

// Puts the table, MacroCount and CurrentMacro back to their start-up values (all zero).
void ResetMacroState();

}  // namespace korvane
