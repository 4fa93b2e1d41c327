// The macro subsystem's process-wide state. Threads: window (W), executor (E).
//
//   name              type                      writers               readers          reset
//   MacroTable        MacroRecord [0..12]       W (record, edit,      W, E (playback)  all bytes 0
//                     (every byte an atomic)    load, delete)
//   BlankMacroRecord  MacroTable[12]            never                 W (recording)    all bytes 0
//   MacroCount        atomic int16              W                     W, E             0
//
// The macro page's own state (the selected macro, the event list's line and counts, the recorder,
// the messages' language, the page's controls) belongs to the window: MacroPageState,
// macro_page.h, with its register.
//
// What the last right-click on the event list saw belongs to the window's message filter that
// takes the click (EventMenuRecord, event_editing.h).
//
// Macro i is the button function 41 + i, so a button names a slot; a delete moves the buttons'
// bindings along with the macros (profile/macro_bindings.h).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "device/window_thread_only.h"
#include "macro/macro_record.h"
#include "macro/recorder.h"

namespace korvane {

constexpr int MacroSlotCount = 12;
constexpr int BlankMacroSlot = 12;

// Slots 0..11 hold macros; slot 12, BlankMacroRecord, stays all zero and is copied over a macro
// when a recording starts. Slots at or above MacroCount keep what they last held, unlisted.
extern std::array<MacroRecord, MacroSlotCount + 1> MacroTable;
extern MacroRecord& BlankMacroRecord;

// Macros in use: slots 0..MacroCount-1, never more than 12.
extern std::atomic<std::int16_t> MacroCount;
// How the macro file's messages reach the user's language (MacroPageState's MacroTextTranslation).
using MacroTextTranslator = std::function<std::string(const char* text)>;

// The macro page's state, the window's (macro_page.h).
struct MacroPageState;

// Puts every name above back to its start-up value. No executor may be playing.
void ResetMacroState();

}  // namespace korvane
