// The macro subsystem's process-wide state. Threads: window (W), executor (E).
//
//   name              type                      writers               readers          reset
//   MacroTable        MacroRecord [0..12]       W (record, edit,      W, E (playback)  all bytes 0
//                     (every byte an atomic)    load, delete)
//   BlankMacroRecord  MacroTable[12]            never                 W (recording)    all bytes 0
//   MacroCount        atomic int16              W                     W, E             0
//   CurrentMacro      int32 (W only)            W                     W                0
//   EventListLine     int32 (W only)            W                     W                0
//   MacroPageRecorder MacroRecorder (W only;    W (item 4, the        W                not recording,
//                     recorder.h: the           window's key                           nothing held,
//                     recording, held and last  messages, its end)                     capture unbound
//                     keys, the keyboard taken)
//   MacroTextTranslation function (W only)      W (the window binds)  W (messages)     unbound
//   DownLineCount     int32 (W only)            W (the event list)    W (painting)     0
//   UpLineCount       int32 (W only)            W (the event list)    W (painting)     0
//   MacroPage         MacroPageBinding          W (binds its          W                unbound
//                     (macro_page.h, beside     controls)
//                     its type)
//
// "W only" names check their thread: debug builds stop any thread but the window's that touches
// them (device/window_thread_only.h). What the last right-click on the event list saw belongs to
// the window's message filter that takes the click (EventMenuRecord, event_editing.h).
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
// The macro selected in the macro list.
extern WindowThreadOnly<std::int32_t> CurrentMacro;

// The line EventList selects after every refill (and the line the event editing works on).
extern WindowThreadOnly<std::int32_t> EventListLine;

// The macro page's recorder; while it records, deleting and the event editing are refused.
extern MacroRecorder MacroPageRecorder;

// The user's language for the macro file's messages, which name files and so are translated
// before the names go in: bound by the window, unbound (the text as written) in tests.
using MacroTextTranslator = std::function<std::string(const char* text)>;
extern WindowThreadOnly<MacroTextTranslator> MacroTextTranslation;

// The event list's counts of key-down and key-up lines, kept by the list as it fills and shown
// under it.
extern WindowThreadOnly<std::int32_t> DownLineCount;
extern WindowThreadOnly<std::int32_t> UpLineCount;

// Puts every name above except MacroPage back to its start-up value. No executor may be playing.
void ResetMacroState();

}  // namespace korvane
