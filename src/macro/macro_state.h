// The macro subsystem's process-wide state. Threads: window (W), executor (E).
//
//   name              type                      writers               readers          reset
//   MacroTable        MacroRecord [0..12]       W (record, edit,      W, E (playback)  all bytes 0
//                     (every byte an atomic)    load, delete)
//   BlankMacroRecord  MacroTable[12]            never                 W (recording)    all bytes 0
//   MacroCount        atomic int16              W                     W, E             0
//   CurrentMacro      int32                     W                     W                0
//   EventListLine     int32                     W                     W                0
//   Recording         bool                      W (the recorder)      W                false
//   DownLineCount     int32                     W (the event list)    W (painting)     0
//   UpLineCount       int32                     W (the event list)    W (painting)     0
//   MacroPage         MacroPageBinding          W (binds its          W                unbound
//                     (macro_page.h, beside     controls)
//                     its type)
//
// Macro i is the button function 41 + i, so a button names a slot; a delete moves the buttons'
// bindings along with the macros (profile/macro_bindings.h).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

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

// The line EventList selects after every refill (and the line the event editing works on).
extern std::int32_t EventListLine;

// A recording is in progress (set by the recorder); deleting is refused meanwhile.
extern bool Recording;

// The event list's counts of key-down and key-up lines, kept by the list as it fills and shown
// under it.
extern std::int32_t DownLineCount;
extern std::int32_t UpLineCount;

// Puts every name above except MacroPage back to its start-up value. No executor may be playing.
void ResetMacroState();

}  // namespace korvane
