#include "macro/recorder.h"

#include <algorithm>
#include <limits>

#include "device/window_hooks.h"
#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_record.h"
#include "macro/macro_table.h"

namespace korvane {
namespace {

void InstallKeyboardHook() {
  if (KeyboardHook) return;
  // Without a window to bind one, nothing is there to take the keys from.
  KeyboardHook = KeyboardCapture.install ? KeyboardCapture.install() : true;
}

void StartRecording(MacroPageControls& c, int s) {
  HeldKeyCount = 0;
  HeldKeys = {};
  InstallKeyboardHook();
  RecordingMacro = s;
  UpLineCount = 0;
  DownLineCount = 0;
  RecordedEventCount = 0;

  MacroRecord& macro = MacroTable[s];
  CopyMacroRecord(macro, BlankMacroRecord);
  macro.SetName(Utf16FromUtf8(c.MacroList.Line(s)));
  CurrentMacro = s;
  macro.SetRepeatMode(0);
  macro.SetRepeatCount(1);

  c.RepeatCountEdit.SetText("1");
  c.RepeatCountEdit.SetEnabled(false);
  c.EventList.Clear();
}

// Removes code from the held keys: false when its press was not recorded in this recording.
bool ReleaseHeldKey(std::uint8_t code) {
  auto held = HeldKeys.begin();
  auto end = held + HeldKeyCount;
  auto it = std::find(held, end, code);
  if (it == end) return false;
  std::copy(it + 1, HeldKeys.end(), it);
  HeldKeys.back() = 0;
  --HeldKeyCount;
  return true;
}

}  // namespace

void ToggleRecording() {
  MacroPageControls* c = MacroPage.Controls;
  if (!c) return;
  c->EventList.Focus();
  if (c->MacroList.Count() == 0) return;
  const int s = std::clamp(c->MacroList.Selection(), 0, MacroSlotCount - 1);
  if (Recording) return EndRecording();
  Recording = true;
  StartRecording(*c, s);
  // Item 4 reads "停止" while recording, "录制" otherwise.
  RequestRepaint();
}

void EndRecording() {
  if (!Recording) return;
  Recording = false;
  if (IsMacroSlot(RecordingMacro))
    MacroTable[RecordingMacro].SetEventCount(static_cast<std::uint8_t>(RecordedEventCount));
  RemoveKeyboardHook();
  MacroTableChanged();
  RequestRepaint();
}

void RecordKeyMessage(KeyMessage kind, std::uint32_t code, std::uint32_t time) {
  const bool down = IsKeyDown(kind);
  const bool repeat = kind == LastKeyMessage && code == LastKeyCode;
  if (!repeat && RecordedEventCount < MaxRecordedEvents && IsMacroSlot(RecordingMacro)) {
    // A refused press does not count as the last message: its release is refused too, and a
    // second press of the same key is judged afresh.
    if (down && DownLineCount >= MaxRecordedPresses) return;
    const int k = RecordedEventCount;
    const auto byte = static_cast<std::uint8_t>(code & 0xFF);
    std::uint8_t action = KeyDownAction;
    if (down) {
      if (HeldKeyCount < HeldKeySlots) HeldKeys[static_cast<std::size_t>(HeldKeyCount++)] = byte;
    } else {
      if (!ReleaseHeldKey(byte)) return;
      action = KeyUpAction;
    }
    MacroRecord& macro = MacroTable[RecordingMacro];
    const std::uint16_t d = MsSinceLastEvent(time);
    if (k > 0) {
      macro.SetEvent(k, byte, action, LastRecordedDelay);
      macro.SetDelay(k - 1, d);
    } else {
      macro.SetEvent(k, byte, action, 0);
    }
    AppendEventLines(RecordingMacro, k);
    ++RecordedEventCount;
  }
  LastKeyMessage = kind;
  LastKeyCode = code;
}

std::uint16_t MsSinceLastEvent(std::uint32_t time) {
  // Unsigned: a clock that wrapped since the last message still gives the pause.
  const std::uint32_t d = time - LastEventTime;
  LastEventTime = time;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(d, std::numeric_limits<std::uint16_t>::max()));
}

void RemoveKeyboardHook() {
  if (!KeyboardHook) return;
  if (KeyboardCapture.remove) KeyboardCapture.remove();
  KeyboardHook = false;
}

}  // namespace korvane
