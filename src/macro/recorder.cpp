/*
 * Runs the recording of one macro slot from first key to stop. Toggle either calls Start and then
 * clears the slot and the page, or hands over to End. In between, RecordKeyMessage drops repeats
 * and unmatched releases and writes the rest to MacroTable and the page. The event total stays in
 * eventCount_ until End stores it.
 */
#include "macro/recorder.h"

#include <algorithm>
#include <limits>

#include "device/window_hooks.h"
#include "device/window_thread_only.h"
#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_record.h"
#include "macro/macro_state.h"
#include "macro/macro_table.h"

namespace korvane {

void MacroRecorder::Check() { AssertWindowThread(); }

bool MacroRecorder::Recording() const {
  Check();
  return recording_;
}

int MacroRecorder::Slot() const {
  Check();
  return slot_;
}

int MacroRecorder::EventCount() const {
  Check();
  return eventCount_;
}

bool MacroRecorder::KeyboardTaken() const {
  Check();
  return keyboardTaken_;
}

KeyMessage MacroRecorder::LastKind() const {
  Check();
  return lastKind_;
}

std::uint32_t MacroRecorder::LastCode() const {
  Check();
  return lastCode_;
}

void MacroRecorder::BindKeyboardCapture(KeyboardCaptureBinding capture) {
  Check();
  capture_ = std::move(capture);
}

void MacroRecorder::InstallKeyboardHook() {
  if (keyboardTaken_) return;
  // Without a window to bind one, nothing is there to take the keys from.
  keyboardTaken_ = capture_.install ? capture_.install() : true;
}

void MacroRecorder::Start(int slot) {
  Check();
  recording_ = true;
  heldKeyCount_ = 0;
  heldKeys_ = {};
  InstallKeyboardHook();
  slot_ = slot;
  eventCount_ = 0;
}

void MacroRecorder::Toggle() {
  Check();
  MacroPageControls* c = page_.MacroPage.Controls;
  if (!c) return;
  c->EventList.Focus();
  if (c->MacroList.Count() == 0) return;
  const int s = std::clamp(c->MacroList.Selection(), 0, MacroSlotCount - 1);
  // End works on slot_, the slot the recording began with, so a selection moved meanwhile changes
  // nothing.
  if (recording_) return End();
  Start(s);
  // RecordKeyMessage tests DownLineCount against the limit of 108 presses, so each recording
  // started here must begin with it at 0.
  page_.UpLineCount = 0;
  page_.DownLineCount = 0;

  MacroRecord& macro = MacroTable[s];
  CopyMacroRecord(macro, BlankMacroRecord);
  macro.SetName(Utf16FromUtf8(c->MacroList.Line(s)));
  page_.CurrentMacro = s;
  macro.SetRepeatMode(0);
  macro.SetRepeatCount(1);

  c->RepeatCountEdit.SetText("1");
  c->RepeatCountEdit.SetEnabled(false);
  c->EventList.Clear();
  // Item 4 reads "停止" while recording, "录制" otherwise.
  RequestRepaint();
}

void MacroRecorder::End() {
  Check();
  if (!recording_) return;
  recording_ = false;
  // eventCount_ stops at 216, so it fits in 8 bits. It is stored before MacroTableChanged
  // announces the table as changed.
  if (IsMacroSlot(slot_)) MacroTable[slot_].SetEventCount(static_cast<std::uint8_t>(eventCount_));
  RemoveKeyboardHook();
  MacroTableChanged(page_);
  RequestRepaint();
}

// Removes code from the held keys: false when its press was not recorded in this recording.
bool MacroRecorder::ReleaseHeldKey(std::uint8_t code) {
  auto held = heldKeys_.begin();
  auto end = held + heldKeyCount_;
  auto it = std::find(held, end, code);
  if (it == end) return false;
  // Closes the gap, keeping the held keys in order at the front: with 65, 66, 67 held, releasing
  // 66 leaves 65, 67 and a count of 2. A code held twice loses only its oldest entry.
  std::copy(it + 1, heldKeys_.end(), it);
  heldKeys_.back() = 0;
  --heldKeyCount_;
  return true;
}

void MacroRecorder::RecordKeyMessage(KeyMessage kind, std::uint32_t code, std::uint32_t time) {
  Check();
  const bool down = IsKeyDown(kind);
  const bool repeat = kind == lastKind_ && code == lastCode_;
  if (!repeat && eventCount_ < MaxRecordedEvents && IsMacroSlot(slot_)) {
    // A refused press does not count as the last message: its release is refused too, and a
    // second press of the same key is judged afresh.
    if (down && page_.DownLineCount >= MaxRecordedPresses) return;
    const int k = eventCount_;
    const auto byte = static_cast<std::uint8_t>(code & 0xFF);
    std::uint8_t action = KeyDownAction;
    if (down) {
      if (heldKeyCount_ < HeldKeySlots) heldKeys_[static_cast<std::size_t>(heldKeyCount_++)] = byte;
    } else {
      if (!ReleaseHeldKey(byte)) return;
      action = KeyUpAction;
    }
    MacroRecord& macro = MacroTable[slot_];
    // Needed for the first event too, although its result goes unused there: it sets the time the
    // next pause is counted from.
    const std::uint16_t d = MsSinceLastEvent(time);
    // A pause belongs to the event before it. A press at 1000 enters as event 0 with delay 0; its
    // release at 1080 becomes event 1 with the provisional 30 and sets event 0's delay to 80.
    if (k > 0) {
      macro.SetEvent(k, byte, action, LastRecordedDelay);
      macro.SetDelay(k - 1, d);
    } else {
      macro.SetEvent(k, byte, action, 0);
    }
    AppendEventLines(page_, slot_, k, recording_);
    ++eventCount_;
  }
  lastKind_ = kind;
  lastCode_ = code;
}

std::uint16_t MacroRecorder::MsSinceLastEvent(std::uint32_t time) {
  // Unsigned: a clock that wrapped since the last message still gives the pause.
  const std::uint32_t d = time - lastEventTime_;
  lastEventTime_ = time;
  // Capped before narrowing: a pause of 70000 ms gives 65535, where the bare cast would leave
  // 4464.
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(d, std::numeric_limits<std::uint16_t>::max()));
}

void MacroRecorder::RemoveKeyboardHook() {
  Check();
  if (!keyboardTaken_) return;
  if (capture_.remove) capture_.remove();
  keyboardTaken_ = false;
}

void MacroRecorder::Reset() {
  Check();
  recording_ = false;
  slot_ = 0;
  eventCount_ = 0;
  heldKeys_ = {};
  heldKeyCount_ = 0;
  lastKind_ = {};
  lastCode_ = 0;
  lastEventTime_ = 0;
  keyboardTaken_ = false;
  capture_ = {};
}

}  // namespace korvane
