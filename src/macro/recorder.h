// The macro recorder: while a recording runs, every key the desktop reports goes to the program
// alone and becomes an event of the recorded macro, with the pause to the next key as its delay.
//
//   macro-page item 4   MacroRecorder::Toggle: start (the macro's slot cleared, keys taken from
//                       the desktop) or stop (eventCount set, keys given back)
//   each key message    MacroRecorder::RecordKeyMessage, from the window's message filter
//
// Limits of one recording: 216 events; 108 presses (from the 109th press on presses are refused
// while releases of held keys are still recorded); 9 keys held at once. A press while nine
// recorded keys are held is recorded, but its key is not remembered as held, so its release is
// not recorded (as for a key held before the recording started).
//
// The slot's eventCount stays 0 until the stop, so the executor plays nothing of a macro being
// recorded. The stop writes Macro.dat at once. Window thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace korvane {

// The kinds of key message, numbered as the desktop messages of the macro format's home: a key
// pressed or released, and the same while Alt is held (the system-key kinds).
enum KeyMessage : std::uint32_t {
  KeyDownMessage = 0x0100,
  KeyUpMessage = 0x0101,
  SysKeyDownMessage = 0x0104,
  SysKeyUpMessage = 0x0105,
};

constexpr int MaxRecordedEvents = 216;
constexpr int MaxRecordedPresses = 108;
// The delay of the last event of a recording with two or more events.
constexpr std::uint16_t LastRecordedDelay = 30;

constexpr bool IsKeyDown(KeyMessage kind) { return kind == KeyDownMessage || kind == SysKeyDownMessage; }

// Whether the desktop's keys are being taken (installed by a recording's start, removed by its
// stop or by the window's end), and how: bound by the window, unbound in tests that do not watch
// it. install answers whether the keys are now taken.
struct KeyboardCaptureBinding {
  std::function<bool()> install;
  std::function<void()> remove;
};

struct MacroPageState;

// One recorder's state: whether it records and into which slot, the events written so far (at
// most 216), the keys whose press it recorded and whose release it has not seen yet (oldest
// first), the last key message that passed the duplicate test (kept from one recording to the
// next), the time of the last recorded message, and whether it holds the desktop's keys. The
// macro page has one, MacroPageRecorder (macro_page.h), which acts on its page's controls, selected
// macro and line counts; every member runs on the window thread
// and debug builds stop any other.
class MacroRecorder {
 public:
  static constexpr int HeldKeySlots = 9;

  explicit MacroRecorder(MacroPageState& page) : page_(page) {}
  MacroRecorder(const MacroRecorder&) = delete;
  MacroRecorder& operator=(const MacroRecorder&) = delete;

  bool Recording() const;
  // The slot being recorded (0 before the first recording).
  int Slot() const;
  int EventCount() const;
  bool KeyboardTaken() const;
  KeyMessage LastKind() const;
  std::uint32_t LastCode() const;

  void BindKeyboardCapture(KeyboardCaptureBinding capture);

  // Item 4. Without macros nothing happens. A start records into the selected macro (the first
  // one without a selection): its slot is cleared and gets the list's name, it plays once, and the
  // event list and the repeat count ("1", disabled) are cleared for it. The focus goes to the
  // event list.
  void Toggle();

  // A recording into slot begins: no events yet, no keys held, the desktop's keys taken. Toggle
  // does this after clearing the slot and the page's controls; alone it changes neither (a page
  // drawn as while recording).
  void Start(int slot);

  // The stop of a recording (nothing when none runs): eventCount stored, the keys given back,
  // Macro.dat written, the page repainted. Also when the window goes away during a recording
  // (hidden, minimised, closed): the desktop ends the window's keyboard grab then, and keys typed
  // meanwhile would reach other programs, so the recording ends with what it has.
  void End();

  // One key message while recording: kind, key code, and the key event's own time in ms (any
  // clock that counts milliseconds and wraps at 2^32). A message of the same kind and code as the
  // last one is the key's auto-repeat and records nothing.
  void RecordKeyMessage(KeyMessage kind, std::uint32_t code, std::uint32_t time);

  // The desktop's keys given back, if they were taken; the recording itself goes on. For the
  // window's end, which must never leave the keyboard taken.
  void RemoveKeyboardHook();

  // Back to start-up: no recording, nothing held or remembered, the capture unbound. Keys still
  // taken are not given back (the caller's window is gone).
  void Reset();

 private:
  static void Check();
  void InstallKeyboardHook();
  bool ReleaseHeldKey(std::uint8_t code);
  // The ms from the last recorded message to time (0..65535; larger pauses are 65535); time
  // becomes the last one.
  std::uint16_t MsSinceLastEvent(std::uint32_t time);

  MacroPageState& page_;
  bool recording_ = false;
  std::int32_t slot_ = 0;
  std::int32_t eventCount_ = 0;
  std::array<std::uint8_t, HeldKeySlots> heldKeys_{};
  std::int32_t heldKeyCount_ = 0;
  KeyMessage lastKind_{};
  std::uint32_t lastCode_ = 0;
  std::uint32_t lastEventTime_ = 0;
  bool keyboardTaken_ = false;
  KeyboardCaptureBinding capture_;
};

}  // namespace korvane
