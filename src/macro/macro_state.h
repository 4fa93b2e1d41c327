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
//   RecordingMacro    int32                     W (the recorder)      W                0
//   RecordedEventCount int32                    W (the recorder)      W                0
//   HeldKeys          uint8 [9]                 W (the recorder)      W                all 0
//   HeldKeyCount      int32                     W (the recorder)      W                0
//   LastKeyMessage    uint32 (KeyMessage)       W (the recorder)      W                0
//   LastKeyCode       uint32                    W (the recorder)      W                0
//   LastEventTime     uint32                    W (the recorder)      W                0
//   KeyboardHook      bool                      W (the recorder)      W                false
//   KeyboardCapture   KeyboardCaptureBinding    W (the window binds)  W                unbound
//   MacroTextTranslation function                W (the window binds)  W (messages)     unbound
//   MenuLineCount     int32                     W (right-click step)  W (event edits)  0
//   MenuListLine      int32                     W (right-click step)  W                -1
//   MenuMacro         int32                     W (right-click step)  W (event edits)  -1
//   MenuEvent         int32                     W (right-click step)  W (event edits)  0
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
#include <functional>
#include <string>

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

// The recording: the slot it writes, the events written so far (at most 216), and the codes of
// the keys whose press it recorded and whose release it has not seen yet, oldest first.
extern std::int32_t RecordingMacro;
extern std::int32_t RecordedEventCount;
constexpr int HeldKeySlots = 9;
extern std::array<std::uint8_t, HeldKeySlots> HeldKeys;
extern std::int32_t HeldKeyCount;
// Kind and code of the last key message that passed the duplicate test, kept from one recording
// to the next; and the time of the last recorded message (the key event's own time, in ms).
extern std::uint32_t LastKeyMessage;
extern std::uint32_t LastKeyCode;
extern std::uint32_t LastEventTime;

// Whether the desktop's keys are being taken (installed by a recording's start, removed by its
// stop or by the window's end), and how: bound by the window, unbound in tests that do not watch
// it. install answers whether the keys are now taken.
struct KeyboardCaptureBinding {
  std::function<bool()> install;
  std::function<void()> remove;
};
extern bool KeyboardHook;
extern KeyboardCaptureBinding KeyboardCapture;

// The user's language for the macro file's messages, which name files and so are translated
// before the names go in: bound by the window, unbound (the text as written) in tests.
extern std::function<std::string(const char* text)> MacroTextTranslation;

// What the last right-click on the macro page saw, for the event-list commands that follow it:
// the lines of EventList, its selected line after the menu closed (-1 for none), the selected
// macro (-1 for none, 11 for a line beyond 11) and the event of the selected line.
extern std::int32_t MenuLineCount;
extern std::int32_t MenuListLine;
extern std::int32_t MenuMacro;
extern std::int32_t MenuEvent;

// The event list's counts of key-down and key-up lines, kept by the list as it fills and shown
// under it.
extern std::int32_t DownLineCount;
extern std::int32_t UpLineCount;

// Puts every name above except MacroPage back to its start-up value. No executor may be playing.
void ResetMacroState();

}  // namespace korvane
